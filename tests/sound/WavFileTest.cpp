/*
 * Writes short stereo clips through WavFile into a fresh temporary folder and checks the bytes and
 * folder entries that result. A complete run is open, append and finish; the tests also cover a
 * run ended by abort, one ended by the destructor and two calls to open that fail. Header fields
 * and samples are decoded by hand from little-endian bytes, so the expected values don't lean on
 * the writer's own arithmetic.
 */
#include "sound/WavFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace starbloom::sound {
namespace {

namespace fs = std::filesystem;

class WavFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "wavfile-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and m_dir can take it only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<unsigned char> bytesOf(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
    std::size_t entries()
    {
        // Counts direct children only, so a temporary file left beside the target raises the
        // number.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }

    fs::path m_dir;
};

TEST_F(WavFileTest, WritesA24BitStereoFileOnlyAtFinish)
{
    const fs::path path = m_dir / "track.wav";
    WavFile wav;
    std::string error;
    ASSERT_TRUE(wav.open(path.string(), 48000, 2, error)) << error;
    const float samples[] = { 0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -0.25f };
    ASSERT_TRUE(wav.append(samples, 3, error)) << error;
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(wav.finish(error)) << error;
    EXPECT_EQ(entries(), 1u);

    const auto bytes = bytesOf(path);
    // Three frames of two channels at 3 bytes a sample give 18 data bytes after the 44-byte
    // header.
    ASSERT_EQ(bytes.size(), 44u + 18u);
    auto u32 = [&](std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16
            | static_cast<unsigned>(bytes[at + 3]) << 24;
    };
    auto s24 = [&](std::size_t sample) {
        const std::size_t at = 44 + 3 * sample;
        // Values from 0x800000 up have the sign bit set: 0xE00000 is 14680064, and minus 16777216
        // that gives -2097152.
        const int v = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
        return v >= 0x800000 ? v - 0x1000000 : v;
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 62 - 8 = 54.
    EXPECT_EQ(u32(4), 36u + 18u);
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(bytes[22], 2);
    EXPECT_EQ(bytes[34], 24);
    EXPECT_EQ(u32(40), 18u);
    EXPECT_EQ(s24(0), 0);
    EXPECT_EQ(s24(1), 8388607);
    // The scale is 8388607 both ways, so -1.0 stops one short of the lowest 24-bit value. 0.5
    // gives 4194303.5, which rounds to 4194304.
    EXPECT_EQ(s24(2), -8388607);
    EXPECT_EQ(s24(3), 4194304);
    EXPECT_EQ(s24(4), 8388607); // clamped
    EXPECT_EQ(s24(5), -2097152);
}

TEST_F(WavFileTest, AbortLeavesNothingAndKeepsAnOldFile)
{
    const fs::path path = m_dir / "track.wav";
    std::ofstream(path) << "old";
    {
        WavFile wav;
        std::string error;
        ASSERT_TRUE(wav.open(path.string(), 48000, 2, error));
        const float samples[] = { 0.1f, 0.1f };
        ASSERT_TRUE(wav.append(samples, 1, error));
        wav.abort();
    }
    {
        // Goes out of scope with neither finish nor abort, so here the destructor has to leave the
        // old file alone.
        WavFile unfinished;
        std::string error;
        ASSERT_TRUE(unfinished.open(path.string(), 48000, 2, error));
    }
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(bytesOf(path).size(), 3u);
}

TEST_F(WavFileTest, AMissingFolderFailsWithAReason)
{
    WavFile wav;
    std::string error;
    EXPECT_FALSE(wav.open((m_dir / "no" / "track.wav").string(), 48000, 2, error));
    EXPECT_NE(error.find("track.wav"), std::string::npos);
    // A path that names an existing folder has to fail as well, without adding anything to it.
    EXPECT_FALSE(wav.open(m_dir.string(), 48000, 2, error));
    EXPECT_EQ(entries(), 0u);
}

} // namespace
} // namespace starbloom::sound
