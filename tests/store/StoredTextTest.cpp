/*
 * Checks the StoredText readers against one rule: a number at the start of the text counts, and
 * whatever follows it is ignored. One table drives the float and integer readers together, and a
 * last check covers the double reader.
 */
#include "store/StoredText.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

TEST(StoredTextTest, EveryReaderTakesTheLeadingNumber)
{
    struct Case {
        const char* text;
        float asFloat;
        // Cut towards zero, so -2.5 gives -2. The exponent counts too: "1e3x" gives 1000, not 1.
        qint64 asInteger;
    };
    const std::vector<Case> cases {
        { "7abc", 7.0F, 7 },
        { "1abc", 1.0F, 1 },
        { "  +3.5 ", 3.5F, 3 },
        { "-2.5x", -2.5F, -2 },
        { ".5", 0.5F, 0 },
        { "0.9", 0.9F, 0 },
        { "1e3x", 1000.0F, 1000 },
        { "1e", 1.0F, 1 },
        { "", 0.0F, 0 },
        { "abc", 0.0F, 0 },
        { ".", 0.0F, 0 },
        { "-", 0.0F, 0 },
        { "+-1", 0.0F, 0 },
        { "0x10", 0.0F, 0 },
        { "inf", 0.0F, 0 },
        { "-nan", 0.0F, 0 },
        // Beyond the range: the largest value of the sign.
        { "1e39", kFloatMax, kInt64Max },
        { "-1e39", -kFloatMax, std::numeric_limits<qint64>::min() },
        { "1e999", kFloatMax, kInt64Max },
        { "9223372036854775808", 9223372036854775808.0F, kInt64Max },
        { "1e-999", 0.0F, 0 },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(StoredText::leadingFloat(text), c.asFloat) << c.text;
        EXPECT_EQ(StoredText::leadingInteger(text), c.asInteger) << c.text;
    }
    // 1e39 is beyond a float but not a double, so this reader must return it unclamped.
    EXPECT_EQ(StoredText::leadingNumber(QStringLiteral("1e39")), 1e39);
}

} // namespace
