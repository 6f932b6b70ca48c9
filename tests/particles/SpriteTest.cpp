#include "particles/Sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace starbloom::particles {
namespace {

TEST(Sprite, StoresPremultipliedTexelsFromEitherInput)
{
    // 2 x 1 texels in rows of 12 bytes (4 bytes of padding).
    const std::vector<std::uint8_t> bytes = { 255, 102, 0, 51, 10, 20, 30, 255, 9, 9, 9, 9 };
    const auto straight = Sprite::fromRgba8(2, 1, bytes.data(), 12);
    const auto premultiplied = Sprite::fromPremultipliedRgba8(2, 1, bytes.data(), 12);
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(premultiplied, nullptr);
    EXPECT_EQ(straight->width(), 2);
    EXPECT_EQ(straight->height(), 1);

    const Color s = straight->texel(0, 0);
    EXPECT_FLOAT_EQ(s.a, 0.2f);
    EXPECT_FLOAT_EQ(s.r, 0.2f);
    EXPECT_FLOAT_EQ(s.g, 0.4f * 0.2f);
    EXPECT_FLOAT_EQ(s.b, 0.0f);
    // Premultiplied bytes are taken as they are, but colour never exceeds alpha.
    const Color p = premultiplied->texel(0, 0);
    EXPECT_FLOAT_EQ(p.a, 0.2f);
    EXPECT_FLOAT_EQ(p.r, 0.2f);
    EXPECT_FLOAT_EQ(p.g, 0.2f);
    EXPECT_EQ(straight->texel(1, 0), premultiplied->texel(1, 0));
    EXPECT_EQ(straight->texel(2, 0), (Color { 0, 0, 0, 0 }));
    EXPECT_EQ(straight->texel(-1, 0), (Color { 0, 0, 0, 0 }));
    EXPECT_FLOAT_EQ(straight->maxAlpha(), 1.0f);
}

TEST(Sprite, RejectsMissingOrEmptyImages)
{
    const std::uint8_t pixel[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(Sprite::fromRgba8(0, 1, pixel), nullptr);
    EXPECT_EQ(Sprite::fromRgba8(1, -1, pixel), nullptr);
    EXPECT_EQ(Sprite::fromRgba8(1, 1, nullptr), nullptr);
    EXPECT_EQ(Sprite::fromPremultipliedRgba8(1, 1, nullptr), nullptr);
}

} // namespace
} // namespace starbloom::particles
