/*
 * Checks how the render command's arguments become RenderOptions, and how those options settle the
 * output kind, the frame range and the encoder settings. parseArguments returns an action with
 * either options or an error, so the tests look at the action before they read the options. The
 * remaining tests cover the pieces it builds on: exact frame rates, the output kind taken from a
 * path, and numbered file names for image sequences.
 */
#include "render/RenderOptions.h"

#include "render/FramePattern.h"

#include <gtest/gtest.h>

#include <QString>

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
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(r.options.rate, (FrameRate { 30, 1 }));
    // Ten seconds at the default 30 frames a second.
    EXPECT_EQ(r.options.frameCount(), 300);
    EXPECT_FALSE(r.options.seedGiven);
    EXPECT_FALSE(r.options.highlights.has_value());
    EXPECT_EQ(r.options.outputKind, OutputKind::Mpeg4);

    // Mixes "--name=value" with "--name value", which must mean the same. The seed is the largest
    // 64-bit unsigned value, so reading it through a signed or floating type would fail, and the
    // upper-case extension must still pick QuickTime.
    r = parseArguments(
        { "--size=641x481", "--fps", "24", "--seconds=2.5", "--seed", "18446744073709551615",
            "--start", "3", "--background", "navy", "--threads=1", "-o", "clip.MOV" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    EXPECT_EQ(r.options.width, 641);
    EXPECT_EQ(r.options.height, 481);
    // 2.5 s * 24 = 60 frames. The start below is 3 s * 24 = frame 72, a whole frame, so nothing is
    // rounded.
    EXPECT_EQ(r.options.frameCount(), 60);
    EXPECT_EQ(r.options.seed, 18446744073709551615ULL);
    EXPECT_TRUE(r.options.seedGiven);
    EXPECT_EQ(r.options.startFrame, 72);
    EXPECT_FALSE(r.options.startRounded());
    EXPECT_EQ(r.options.threads, 1);
    EXPECT_EQ(r.options.outputKind, OutputKind::QuickTime);
    EXPECT_FLOAT_EQ(r.options.background.b, 128.0f / 255.0f);
    EXPECT_EQ(r.options.background.r, 0.0f);
    EXPECT_EQ(parseArguments({ "--highlights", "off", "a.mp4" }).options.highlights,
        starbloom::particles::Highlights::Clip);
    EXPECT_EQ(parseArguments({ "--highlights=soft", "a.mp4" }).options.highlights,
        starbloom::particles::Highlights::Soft);

    // Help wins even though a rate of 0 would be an error by itself.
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
    // A path with no extension counts as a folder of PNG frames, with or without the slash at its
    // end.
    for (const Case& c :
        { Case { "a.m4v", OutputKind::Mpeg4 }, Case { "a.mp4", OutputKind::Mpeg4 },
            Case { "a.mov", OutputKind::QuickTime }, Case { "x/a.webm", OutputKind::WebM },
            Case { "frames/", OutputKind::PngSequence }, Case { "frames", OutputKind::PngSequence },
            Case { "f/shot_%04d.png", OutputKind::PngSequence } }) {
        std::string why;
        EXPECT_EQ(outputKindOf(c.path, &why), c.kind) << c.path << ": " << why;
    }
    EXPECT_EQ(outputKindOf("-", nullptr), OutputKind::StandardOutput);
    EXPECT_EQ(outputKindOf("hdr/f_%04d.exr", nullptr), OutputKind::ExrSequence);
    // One object is changed step by step, so earlier settings stay in force. The HQ profile takes
    // alpha away from QuickTime and is still set for the standard output checks, where the pipe
    // format decides instead.
    RenderOptions o;
    o.outputKind = OutputKind::WebM;
    EXPECT_TRUE(carriesAlpha(o));
    o.outputKind = OutputKind::Mpeg4;
    EXPECT_FALSE(carriesAlpha(o));
    o.outputKind = OutputKind::QuickTime;
    EXPECT_TRUE(carriesAlpha(o));
    o.proResProfile = ProResProfile::Hq;
    EXPECT_FALSE(carriesAlpha(o));
    o.outputKind = OutputKind::StandardOutput;
    EXPECT_FALSE(carriesAlpha(o));
    o.pipeFormat = PipeFormat::Nut;
    EXPECT_TRUE(carriesAlpha(o));
}

TEST(FrameRate, EditorsRatesAreExactFractions)
{
    struct Case {
        const char* text;
        FrameRate rate;
    };
    // The usual decimal names map to fractions over 1001, so 23.976 is 24000/1001 and not
    // 23976/1000. Fractions are stored in lowest terms, as 48/2 becomes 24/1.
    for (const Case& c : { Case { "23.976", { 24000, 1001 } }, Case { "29.97", { 30000, 1001 } },
             Case { "59.94", { 60000, 1001 } }, Case { "24000/1001", { 24000, 1001 } },
             Case { "119.88", { 120000, 1001 } }, Case { "48/2", { 24, 1 } },
             Case { "25", { 25, 1 } } }) {
        EXPECT_EQ(FrameRate::parse(c.text, 240), c.rate) << c.text;
    }
    // 241 is just over the limit of 240 passed in, and 1/2 is refused as less than one frame a
    // second. "2e1" would be 20 as a floating-point number, but exponents are not accepted, nor is
    // text after the fraction.
    for (const char* bad :
        { "0", "241", "23.5", "30.1", "1/2", "24/0", "-24", "nan", "", "2e1", "30000/1001x" }) {
        EXPECT_FALSE(FrameRate::parse(bad, 240)) << bad;
    }
    const FrameRate ntsc { 24000, 1001 };
    EXPECT_EQ(ntsc.text(), "23.976");
    EXPECT_EQ((FrameRate { 30000, 1001 }).text(), "29.97");
    // Frame k at k * 1001 / 24000 s: frame 24000 is at 1001 s exactly.
    EXPECT_EQ(ntsc.timeOf(24000), 1001.0);
    EXPECT_EQ(ntsc.timeOf(3), 3003.0 / 24000.0);
    // 4 s * 24000 / 1001 = 95.9 frames, so the nearest is 96.
    EXPECT_EQ(ntsc.nearestFrame(4.0), 96);
}

TEST(RenderOptions, StartIsRoundedToAWholeFrameAndFramesPickAPiece)
{
    ParseResult r = parseArguments({ "--fps", "23.976", "--start", "4", "a.mp4" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    // Frame 96 lies at 96 * 1001 / 24000 = 4.004 s, not at the 4 s asked for, which is why
    // startRounded() is true.
    EXPECT_EQ(r.options.startFrame, 96);
    EXPECT_TRUE(r.options.startRounded());

    // Both ends of the range count, so 100-199 is 100 frames. The start is kept apart from the
    // range: 2 s at the default 30 frames a second is frame 60.
    r = parseArguments({ "--frames", "100-199", "--start", "2", "a_%05d.png" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    EXPECT_EQ(r.options.firstFrame(), 100);
    EXPECT_EQ(r.options.frameCount(), 100);
    EXPECT_EQ(r.options.startFrame, 60);
}

// The expected values are spelled out because the same command must encode alike everywhere; a
// default taken from the processor or the installed encoder would break that.
TEST(RenderOptions, EncodingSettingsDoNotDependOnTheMachine)
{
    ParseResult r = parseArguments({ "a.mp4" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    VideoWriterOptions video = r.options.videoOptions();
    EXPECT_EQ(video.codec, VideoCodec::H264);
    EXPECT_EQ(video.preset, QStringLiteral("medium"));
    EXPECT_EQ(video.crf, 18);
    EXPECT_EQ(r.options.encodingSummary(), "H.264 8-bit yuv420p, CRF 18, preset medium");

    r = parseArguments(
        { "--codec", "hevc", "--depth", "10", "--crf", "22", "--preset", "slow", "a.m4v" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    video = r.options.videoOptions();
    EXPECT_EQ(video.codec, VideoCodec::Hevc);
    EXPECT_EQ(video.bitDepth, 10);
    EXPECT_EQ(video.crf, 22);
    EXPECT_EQ(video.preset, QStringLiteral("slow"));

    r = parseArguments({ "--prores", "hq", "a.mov" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    EXPECT_EQ(r.options.videoOptions().proResProfile, ProResProfile::Hq);
    EXPECT_EQ(r.options.encodingSummary(), "ProRes 422 HQ yuv422p10le");

    // Transparency to standard output is accepted here because NUT carries alpha; the list of bad
    // arguments has the same request without the pipe format.
    r = parseArguments({ "--pipe-format", "nut", "--transparent", "-o", "-" });
    ASSERT_EQ(r.action, ParseResult::Action::Render) << r.error;
    EXPECT_EQ(r.options.videoOptions().codec, VideoCodec::RawNut);
}

TEST(RenderOptions, BadArgumentsAreRefusedWithOneLine)
{
    // Many cases are good options in bad company. CRF 52 is refused for MP4 but 64 is the value
    // tried for WebM, as the limit depends on the codec; "--backdrop-dim 20" fails for want of a
    // backdrop. In "--highlights a.mp4" the file name is taken as the option's value. The empty
    // list has no output, and the last case ends before the value of --fps.
    const std::vector<Args> cases = {
        { "--size", "0x0", "a.mp4" },
        { "--size", "9000x9000", "a.mp4" },
        { "--size", "15x100", "a.mp4" },
        { "--size", "640", "a.mp4" },
        { "--size", "640x480x2", "a.mp4" },
        { "--fps", "0", "a.mp4" },
        { "--fps", "241", "a.mp4" },
        { "--fps", "29.5", "a.mp4" },
        { "--shutter", "400", "a.mp4" },
        { "--depth", "16", "a_%03d.exr" },
        { "a.exr" },
        { "--shutter", "-1", "a.mp4" },
        { "--frames", "10-5", "a.mp4" },
        { "--frames", "-5", "a.mp4" },
        { "--frames", "3", "a.mp4" },
        { "--frames", "1-2", "--seconds", "3", "a.mp4" },
        { "--crf", "52", "a.mp4" },
        { "--crf", "64", "a.webm" },
        { "--crf", "18", "a.mov" },
        { "--preset", "quick", "a.mp4" },
        { "--preset", "slow", "a.webm" },
        { "--prores", "hq", "a.mp4" },
        { "--prores", "huge", "a.mov" },
        { "--prores", "hq", "--transparent", "a.mov" },
        { "--codec", "hevc", "a.mov" },
        { "--codec", "av1", "a.mp4" },
        { "--depth", "10", "a.mov" },
        { "--depth", "16", "a.mp4" },
        { "--depth", "12", "frames/" },
        { "--pipe-format", "nut", "a.mp4" },
        { "--transparent", "-" },
        { "-n", "-" },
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
        { "--backdrop", "x.png", "--transparent", "a.mov" },
        { "--backdrop", "", "a.mp4" },
        { "--backdrop", "x.png", "--backdrop-fit", "stretch", "a.mp4" },
        { "--backdrop", "x.png", "--backdrop-dim", "101", "a.mp4" },
        { "--backdrop", "x.png", "--backdrop-dim", "-1", "a.mp4" },
        { "--backdrop-fit", "fit", "a.mp4" },
        { "--backdrop-dim", "20", "a.mp4" },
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
        // Joined to identify the failing case, since the loop has no other label for it.
        std::string joined;
        for (const auto& a : args) {
            joined += a + " ";
        }
        const ParseResult r = parseArguments(args);
        EXPECT_EQ(r.action, ParseResult::Action::Error) << joined;
        EXPECT_FALSE(r.error.empty()) << joined;
        // The message must fit on one line, so it may not contain a line break anywhere, even at
        // the end.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined;
    }
}

// The number is padded to the width given but not cut to it, so frame 123456 keeps its six digits
// under %05d. "%%" stands for one percent sign, and a pattern without a folder reports ".".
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

    // Slashes at the end are dropped from the folder, and the names inside follow frame_%05d.png.
    EXPECT_EQ(FramePattern::inFolder("frames//").fileName(0), "frame_00000.png");
    EXPECT_EQ(FramePattern::inFolder("frames//").folder(), "frames");
}

} // namespace
} // namespace starbloom::render
