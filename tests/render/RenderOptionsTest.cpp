#include "render/RenderOptions.h"

#include "render/FramePattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace starbloom::render {
namespace {

using Args = std::vector<std::string>;

TEST(RenderOptions, DefaultsAndGnuStyleValues)
{
    ParseResult r = parseArguments({ "out.mp4" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    EXPECT_EQ(r.options.width, 1920);
    EXPECT_EQ(r.options.height, 1080);
    EXPECT_EQ(r.options.fps, 30);
    EXPECT_EQ(r.options.frameCount(), 300);
    EXPECT_FALSE(r.options.seedGiven);
    EXPECT_EQ(r.options.outputKind, OutputKind::H264Mp4);
    EXPECT_FALSE(r.options.highlights.has_value());

    r = parseArguments(
        { "--size=641x481", "--fps", "24", "--seconds=2.5", "--seed", "18446744073709551615",
            "--start", "3", "--background", "navy", "--threads=1", "-o", "clip.MOV" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    EXPECT_EQ(r.options.width, 641);
    EXPECT_EQ(r.options.height, 481);
    EXPECT_EQ(r.options.frameCount(), 60);
    EXPECT_EQ(r.options.seed, 18446744073709551615ULL);
    EXPECT_TRUE(r.options.seedGiven);
    EXPECT_EQ(r.options.startSeconds, 3.0);
    EXPECT_EQ(r.options.threads, 1);
    EXPECT_EQ(r.options.outputKind, OutputKind::ProRes4444Mov);
    EXPECT_FLOAT_EQ(r.options.background.b, 128.0f / 255.0f);
    EXPECT_EQ(r.options.background.r, 0.0f);
    EXPECT_EQ(parseArguments({ "--highlights", "off", "a.mp4" }).options.highlights,
        starbloom::particles::Highlights::Clip);
    EXPECT_EQ(parseArguments({ "--highlights=soft", "a.mp4" }).options.highlights,
        starbloom::particles::Highlights::Soft);

    EXPECT_EQ(parseArguments({ "--help", "--fps", "0" }).action, ParseResult::Action::Help);
    EXPECT_EQ(parseArguments({ "--version" }).action, ParseResult::Action::Version);
    // The look can be printed without an output.
    EXPECT_EQ(parseArguments({ "--print-look" }).action, ParseResult::Action::Render);
}

TEST(RenderOptions, OutputKindFollowsTheExtension)
{
    struct Case {
        const char* path;
        OutputKind kind;
    };
    for (const Case& c :
        { Case { "a.m4v", OutputKind::H264Mp4 }, Case { "a.mp4", OutputKind::H264Mp4 },
            Case { "a.mov", OutputKind::ProRes4444Mov }, Case { "x/a.webm", OutputKind::Vp9Webm },
            Case { "frames/", OutputKind::PngSequence }, Case { "frames", OutputKind::PngSequence },
            Case { "f/shot_%04d.png", OutputKind::PngSequence } }) {
        std::string why;
        EXPECT_EQ(outputKindOf(c.path, &why), c.kind) << c.path << ": " << why;
    }
    EXPECT_TRUE(carriesAlpha(OutputKind::Vp9Webm));
    EXPECT_FALSE(carriesAlpha(OutputKind::H264Mp4));
}

TEST(RenderOptions, BadArgumentsAreRefusedWithOneLine)
{
    const std::vector<Args> cases = {
        { "--size", "0x0", "a.mp4" },
        { "--size", "9000x9000", "a.mp4" },
        { "--size", "15x100", "a.mp4" },
        { "--size", "640", "a.mp4" },
        { "--size", "640x480x2", "a.mp4" },
        { "--fps", "0", "a.mp4" },
        { "--fps", "241", "a.mp4" },
        { "--fps", "29.97", "a.mp4" },
        { "--seconds", "0", "a.mp4" },
        { "--seconds", "-1", "a.mp4" },
        { "--seconds", "nan", "a.mp4" },
        { "--start", "-2", "a.mp4" },
        { "--seed", "-1", "a.mp4" },
        { "--seed", "12x", "a.mp4" },
        { "--threads", "-1", "a.mp4" },
        { "--highlights", "on", "a.mp4" },
        { "--highlights", "a.mp4" },
        { "--background", "notacolour", "a.mp4" },
        { "--background", "red", "--transparent", "a.mov" },
        { "--transparent", "a.mp4" },
        { "--transparent", "a.m4v" },
        { "--settings", "--look", "x.look", "a.mp4" },
        { "a.avi" },
        { "a.png" },
        { "a_%05d_%05d.png" },
        { "a_%5d.png" },
        { "a%/b_%05d.png" },
        {},
        { "a.mp4", "b.mp4" },
        { "--frobnicate", "a.mp4" },
        { "--transparent=yes", "a.mov" },
        { "a.mp4", "--fps" },
    };
    for (const Args& args : cases) {
        std::string joined;
        for (const auto& a : args) {
            joined += a + " ";
        }
        const ParseResult r = parseArguments(args);
        EXPECT_EQ(r.action, ParseResult::Action::Error) << joined;
        EXPECT_FALSE(r.error.empty()) << joined;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined;
    }
}

TEST(FramePattern, NumbersFramesAsPrintfWould)
{
    auto pattern = FramePattern::parse("out/shot_%05d.png", nullptr);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->folder(), "out");
    EXPECT_EQ(pattern->fileName(7), "shot_00007.png");
    EXPECT_EQ(pattern->fileName(123456), "shot_123456.png");

    pattern = FramePattern::parse("100%%_%d.png", nullptr);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->folder(), ".");
    EXPECT_EQ(pattern->fileName(3), "100%_3.png");

    EXPECT_EQ(FramePattern::inFolder("frames//").fileName(0), "frame_00000.png");
    EXPECT_EQ(FramePattern::inFolder("frames//").folder(), "frames");
}

} // namespace
} // namespace starbloom::render
