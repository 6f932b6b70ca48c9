#include "render/RenderOptions.h"

#include "render/FramePattern.h"

#include <QColor>
#include <QFileInfo>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace starbloom::render {

namespace {

bool parseInt(const std::string& text, long long& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, out);
    return result.ec == std::errc {} && result.ptr == end && !text.empty();
}

bool parseSeconds(const std::string& text, double& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, out, std::chars_format::fixed);
    return result.ec == std::errc {} && result.ptr == end && !text.empty() && std::isfinite(out);
}

bool parseSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    long long w = 0;
    long long h = 0;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) {
        return false;
    }
    if (w < kMinSide || h < kMinSide || w > kMaxWidth || h > kMaxHeight) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::string lowerExtension(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string ext = path.substr(dot);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ext;
}

ParseResult failure(std::string why)
{
    ParseResult result;
    result.action = ParseResult::Action::Error;
    result.error = std::move(why);
    return result;
}

} // namespace

bool carriesAlpha(OutputKind kind)
{
    return kind != OutputKind::H264Mp4;
}

long long RenderOptions::frameCount() const
{
    return std::max(1LL, std::llround(seconds * fps));
}

std::optional<OutputKind> outputKindOf(const std::string& path, std::string* error)
{
    auto fail = [error](std::string why) -> std::optional<OutputKind> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    if (path.empty()) {
        return fail("the output path is empty");
    }
    const std::string ext = lowerExtension(path);
    if (path.back() == '/' || QFileInfo(QString::fromStdString(path)).isDir() || ext.empty()) {
        return OutputKind::PngSequence;
    }
    if (ext == ".m4v" || ext == ".mp4") {
        return OutputKind::H264Mp4;
    }
    if (ext == ".mov") {
        return OutputKind::ProRes4444Mov;
    }
    if (ext == ".webm") {
        return OutputKind::Vp9Webm;
    }
    if (ext == ".png") {
        std::string why;
        if (!FramePattern::parse(path, &why)) {
            return fail(why);
        }
        return OutputKind::PngSequence;
    }
    return fail("unknown output type '" + ext
        + "': use .mp4, .m4v, .mov, .webm, a folder or a name_%05d.png pattern");
}

ParseResult parseArguments(const std::vector<std::string>& arguments)
{
    ParseResult result;
    RenderOptions& o = result.options;
    bool backgroundGiven = false;
    bool haveOutput = false;
    bool settingsGiven = false;
    bool lookGiven = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        if (arg == "--") {
            for (++i; i < arguments.size(); ++i) {
                if (haveOutput) {
                    return failure("more than one output path ('" + o.output + "' and '"
                        + arguments[i] + "')");
                }
                o.output = arguments[i];
                haveOutput = true;
            }
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            if (haveOutput) {
                return failure("more than one output path ('" + o.output + "' and '" + arg + "')");
            }
            o.output = arg;
            haveOutput = true;
            continue;
        }
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                return false;
            }
            out = arguments[++i];
            return true;
        };
        auto flag = [&]() { return !inlineValue.has_value(); };

        std::string v;
        if (arg == "-h" || arg == "--help") {
            result.action = ParseResult::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = ParseResult::Action::Version;
            return result;
        }
        if (arg == "--transparent" || arg == "--settings" || arg == "--print-look"
            || arg == "--quiet" || arg == "-q") {
            if (!flag()) {
                return failure(arg + " takes no value");
            }
            if (arg == "--transparent") {
                o.transparent = true;
            } else if (arg == "--settings") {
                settingsGiven = true;
                o.lookSource = LookSource::StoredSettings;
            } else if (arg == "--print-look") {
                o.printLook = true;
            } else {
                o.quiet = true;
            }
            continue;
        }
        const bool known = arg == "--size" || arg == "--fps" || arg == "--seconds"
            || arg == "--seed" || arg == "--start" || arg == "--look" || arg == "--background"
            || arg == "--threads" || arg == "--highlights" || arg == "--output" || arg == "-o";
        if (!known) {
            return failure("unknown option '" + arg + "' (see --help)");
        }
        if (!value(v)) {
            return failure(arg + " needs a value (see --help)");
        }
        if (arg == "--size") {
            if (!parseSize(v, o.width, o.height)) {
                return failure("--size '" + v + "' is not a size WxH from "
                    + std::to_string(kMinSide) + "x" + std::to_string(kMinSide) + " to "
                    + std::to_string(kMaxWidth) + "x" + std::to_string(kMaxHeight));
            }
        } else if (arg == "--fps") {
            long long fps = 0;
            if (!parseInt(v, fps) || fps < 1 || fps > kMaxFps) {
                return failure("--fps '" + v
                    + "' is not a whole number of frames per second from "
                      "1 to "
                    + std::to_string(kMaxFps));
            }
            o.fps = static_cast<int>(fps);
        } else if (arg == "--seconds") {
            if (!parseSeconds(v, o.seconds) || !(o.seconds > 0) || o.seconds > kMaxSeconds) {
                return failure("--seconds '" + v + "' is not a length in seconds above 0 and up to "
                    + std::to_string(static_cast<int>(kMaxSeconds)));
            }
        } else if (arg == "--start") {
            if (!parseSeconds(v, o.startSeconds) || o.startSeconds < 0
                || o.startSeconds > kMaxSeconds) {
                return failure("--start '" + v + "' is not a time in seconds from 0 to "
                    + std::to_string(static_cast<int>(kMaxSeconds)));
            }
        } else if (arg == "--seed") {
            const char* begin = v.data();
            const char* end = begin + v.size();
            const auto parsed = std::from_chars(begin, end, o.seed);
            if (v.empty() || parsed.ec != std::errc {} || parsed.ptr != end) {
                return failure("--seed '" + v
                    + "' is not a whole number from 0 to "
                      "18446744073709551615");
            }
            o.seedGiven = true;
        } else if (arg == "--look") {
            lookGiven = true;
            o.lookSource = LookSource::LookFile;
            o.lookFile = v;
        } else if (arg == "--background") {
            const QColor colour(QString::fromStdString(v));
            if (v.empty() || !colour.isValid()) {
                return failure(
                    "--background '" + v + "' is not a colour (#rrggbb or a name such as navy)");
            }
            const QColor rgb = colour.toRgb();
            o.background = particles::Color { static_cast<float>(rgb.redF()),
                static_cast<float>(rgb.greenF()), static_cast<float>(rgb.blueF()), 1.0f };
            backgroundGiven = true;
        } else if (arg == "--threads") {
            long long threads = 0;
            if (!parseInt(v, threads) || threads < 0 || threads > 1024) {
                return failure("--threads '" + v
                    + "' is not a thread count from 0 (every core) "
                      "to 1024");
            }
            o.threads = static_cast<int>(threads);
        } else if (arg == "--highlights") {
            if (v == "soft") {
                o.highlights = particles::Highlights::Soft;
            } else if (v == "off") {
                o.highlights = particles::Highlights::Clip;
            } else {
                return failure("--highlights '" + v + "' is neither soft nor off");
            }
        } else {
            if (haveOutput) {
                return failure("more than one output path ('" + o.output + "' and '" + v + "')");
            }
            o.output = v;
            haveOutput = true;
        }
    }

    if (settingsGiven && lookGiven) {
        return failure("--settings and --look both give the look: choose one");
    }
    if (o.transparent && backgroundGiven) {
        return failure("--transparent and --background exclude each other");
    }
    if (o.printLook) {
        result.action = ParseResult::Action::Render;
        return result;
    }
    if (!haveOutput) {
        return failure("no output path: name a .mp4, .m4v, .mov or .webm file, a folder or a "
                       "name_%05d.png pattern (see --help)");
    }
    std::string why;
    const auto kind = outputKindOf(o.output, &why);
    if (!kind) {
        return failure(why);
    }
    o.outputKind = *kind;
    if (o.transparent && !carriesAlpha(o.outputKind)) {
        return failure("--transparent needs an output with alpha (.mov, .webm or PNG); H.264 in "
                       "'"
            + o.output + "' has none");
    }
    result.action = ParseResult::Action::Render;
    return result;
}

std::string helpText()
{
    return R"(Usage: starbloom-render [OPTION]... OUTPUT
Renders the fireworks display offline, frame by frame, into a movie or a PNG sequence.

OUTPUT by its extension:
  NAME.mp4, NAME.m4v    H.264 (BT.709), opaque; an odd width or height gains one
                        pixel, a copy of the edge, as H.264 needs even sizes
  NAME.mov              ProRes 4444 with alpha
  NAME.webm             VP9 with alpha
  FOLDER, FOLDER/       PNG sequence frame_00000.png, frame_00001.png, ... in the folder
  NAME_%05d.png         PNG sequence with that numbering (%d or %0Nd, N from 1 to 9)

Frames:
      --size WxH        frame size in pixels, 16x16 to 7680x4320 (default 1920x1080)
      --fps N           whole frames per second, 1 to 240 (default 30)
      --seconds S       length of the footage (default 10)
      --start S         skip the first S seconds so the sky is already busy (default 0)
      --seed N          random seed; the same seed, look, size and rate give the same
                        frames (default: drawn at random and printed)
Look:
      --settings        the slider positions Starbloom has stored (Value10 ... Value23)
      --look FILE       the slider positions from a look file
      --print-look      write the look (as a look file) to standard output and stop
                        (default: the starting display)
      --background COLOUR  #rrggbb or a colour name (default black)
      --transparent     transparent background: PNG, .mov or .webm only; the light carries
                        its own alpha, so over black it gives the opaque picture back
      --highlights soft|off  bright overlaps roll off softly towards white, or are cut
                        flat at full intensity (default soft; with --settings the stored
                        preference)
Running:
      --threads N       renderer threads, 0 for every core (default 0)
  -o, --output PATH     the output, instead of naming it as the last argument
  -q, --quiet           no progress and no seed line on standard error
  -h, --help            this text
      --version         the version

The scene scales with the frame: the live display's 640 x 480 point stage is scaled to fit
the frame, launching from the bottom centre, so any size shows the same composition.

Exit status: 0 done, 1 rendering or writing failed (nothing is left behind), 2 bad
arguments (nothing was done), 130 interrupted (the partial output is removed).
)";
}

} // namespace starbloom::render
