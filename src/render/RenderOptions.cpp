/*
 * Turns command-line arguments into a RenderOptions value, or into one error line, and derives
 * frame counts, encoder settings and a summary from it. parseArguments() sends each option to a
 * small handler that checks and stores one value and notes in Given that it was present. Checks
 * that involve several options wait until the loop is over, so the order of the arguments does not
 * matter to them. checkCombinations() then works out the start frame and the output kind, on which
 * carriesAlpha(), videoOptions() and encodingSummary() depend.
 */
#include "render/RenderOptions.h"

#include "render/FramePattern.h"

#include <QColor>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace starbloom::render {

namespace {

// Takes the whole text or nothing: "12x" fails because parsing stops before the end, and an
// overflowing number fails through the error code. A leading minus is accepted, a plus sign or a
// space is not. out may have been written even on failure, as with "12x", so callers use it only
// after true.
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
    // The fixed format has no exponent, so "1e3" stops at the e and is refused.
    const auto result = std::from_chars(begin, end, out, std::chars_format::fixed);
    // from_chars accepts "inf" and "nan" as numbers; isfinite() turns them away before callers
    // compare ranges, where a NaN would slip past tests such as x < 0.
    return result.ec == std::errc {} && result.ptr == end && !text.empty() && std::isfinite(out);
}

bool parseSize(const std::string& text, int& width, int& height)
{
    // "1920x1080" splits at index 4 into 1920 and 1080. A second x stays in the right half, where
    // parseInt() refuses it.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    long long w = 0;
    long long h = 0;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) {
        return false;
    }
    // The limits are tested on the long long values, so the casts to int below cannot cut anything
    // off. width and height stay untouched on every failure.
    if (w < kMinSide || h < kMinSide || w > kMaxWidth || h > kMaxHeight) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Returns the extension with its dot, in lower case for ASCII letters, or an empty string when the
// last path part has none.
std::string lowerExtension(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot in a folder name is no extension: in "v1.2/clip" the last dot comes before the slash,
    // so the result is empty.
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

// Builds a fresh result, so options parsed before the error do not reach the caller.
ParseResult failure(std::string why)
{
    ParseResult result;
    result.action = ParseResult::Action::Error;
    result.error = std::move(why);
    return result;
}

// What the command line gave, beside the values, for the checks of combinations.
struct Given {
    // A flag is needed because a value equal to its default looks the same as one never given:
    // --crf 18 for a .mov output must be refused although 18 is the default.
    bool background = false;
    bool backdrop = false;
    bool backdropChoice = false; // --backdrop-fit or --backdrop-dim
    bool output = false;
    bool settings = false;
    bool look = false;
    bool seconds = false;
    bool start = false;
    bool encoder = false; // --crf or --preset
    bool proRes = false;
    bool codec = false;
    bool depth = false;
    bool pipeFormat = false;
    bool soundDistance = false;
};

// An error line, or nullopt when the value was taken.
using Problem = std::optional<std::string>;
using ValueHandler = Problem (*)(const std::string& value, RenderOptions& o, Given& given);

Problem takeSize(const std::string& v, RenderOptions& o, Given&)
{
    // parseSize() covers both syntax and limits, so one message serves for either; it is built
    // from the same constants as the check.
    if (!parseSize(v, o.width, o.height)) {
        return "--size '" + v + "' is not a size WxH from " + std::to_string(kMinSide) + "x"
            + std::to_string(kMinSide) + " to " + std::to_string(kMaxWidth) + "x"
            + std::to_string(kMaxHeight);
    }
    return std::nullopt;
}

Problem takeFps(const std::string& v, RenderOptions& o, Given&)
{
    const auto rate = FrameRate::parse(v, kMaxFps);
    if (!rate) {
        return "--fps '" + v + "' is not a rate from 1 to " + std::to_string(kMaxFps)
            + ": a whole number, 23.976, 29.97, 59.94 or a fraction such as 24000/1001";
    }
    // Only the rate is stored here. Frame numbers that depend on it are worked out after all the
    // arguments are read, as --fps may follow --start.
    o.rate = *rate;
    return std::nullopt;
}

Problem takeSeconds(const std::string& v, RenderOptions& o, Given& given)
{
    // The value is parsed straight into the options, even one that is then refused; that does no
    // harm, as an error discards the options. Zero is refused, while a very short length passes
    // and frameCount() raises it to one frame.
    if (!parseSeconds(v, o.seconds) || !(o.seconds > 0) || o.seconds > kMaxSeconds) {
        return "--seconds '" + v + "' is not a length in seconds above 0 and up to "
            + std::to_string(static_cast<int>(kMaxSeconds));
    }
    given.seconds = true;
    return std::nullopt;
}

Problem takeStart(const std::string& v, RenderOptions& o, Given& given)
{
    // Unlike a length, a start of 0 is valid. The time is kept as asked, both for rounding to a
    // frame later and for startRounded() to compare with.
    if (!parseSeconds(v, o.startAsked) || o.startAsked < 0 || o.startAsked > kMaxSeconds) {
        return "--start '" + v + "' is not a time in seconds from 0 to "
            + std::to_string(static_cast<int>(kMaxSeconds));
    }
    given.start = true;
    return std::nullopt;
}

Problem takeFrames(const std::string& v, RenderOptions& o, Given&)
{
    // The search starts at index 1, so a leading minus counts as a sign and not as the separator:
    // "-5-10" gives -5 and 10, which the range test refuses. "100-199" splits at index 3.
    const auto dash = v.find('-', 1);
    long long first = 0;
    long long last = 0;
    // The frame count of the longest footage at the highest rate. Numbers start at 0, so the last
    // one must stay below it. The rate actually chosen is not used, since --fps may still follow.
    constexpr long long kMaxFrame = static_cast<long long>(kMaxSeconds) * kMaxFps;
    if (dash == std::string::npos || !parseInt(v.substr(0, dash), first)
        || !parseInt(v.substr(dash + 1), last) || first < 0 || last < first || last >= kMaxFrame) {
        return "--frames '" + v + "' is not a range FIRST-LAST of frame numbers from 0 (as "
            + "100-199)";
    }
    o.range = FrameRange { first, last };
    return std::nullopt;
}

Problem takeSeed(const std::string& v, RenderOptions& o, Given&)
{
    const char* begin = v.data();
    const char* end = begin + v.size();
    // Parsed directly into the seed, because parseInt() works in signed long long and would refuse
    // the upper half of the range named in the message.
    const auto parsed = std::from_chars(begin, end, o.seed);
    if (v.empty() || parsed.ec != std::errc {} || parsed.ptr != end) {
        return "--seed '" + v + "' is not a whole number from 0 to 18446744073709551615";
    }
    o.seedGiven = true;
    return std::nullopt;
}

Problem takeLook(const std::string& v, RenderOptions& o, Given& given)
{
    // --settings writes lookSource too, so the later option would win. The two flags let
    // checkCombinations() refuse the pair instead.
    given.look = true;
    o.lookSource = LookSource::LookFile;
    o.lookFile = v;
    return std::nullopt;
}

Problem takeBackground(const std::string& v, RenderOptions& o, Given& given)
{
    const QColor colour(QString::fromStdString(v));
    if (v.empty() || !colour.isValid()) {
        return "--background '" + v + "' is not a colour (#rrggbb or a name such as navy)";
    }
    // Qt also reads forms with an alpha part, such as #aarrggbb. Only red, green and blue are
    // taken over and the alpha is fixed at 1. "#ff8000" gives 1.0, about 0.502 and 0.0.
    const QColor rgb = colour.toRgb();
    o.background = particles::Color { static_cast<float>(rgb.redF()),
        static_cast<float>(rgb.greenF()), static_cast<float>(rgb.blueF()), 1.0f };
    given.background = true;
    return std::nullopt;
}

Problem takeBackdrop(const std::string& v, RenderOptions& o, Given& given)
{
    // An empty value can come from "--backdrop=" and is refused here, as an empty path would name
    // no picture.
    if (v.empty()) {
        return std::string("--backdrop needs a picture file");
    }
    o.backdrop = v;
    given.backdrop = true;
    return std::nullopt;
}

Problem takeBackdropFit(const std::string& v, RenderOptions& o, Given& given)
{
    const std::optional<BackdropFit> fit = backdropFitFromName(QString::fromStdString(v));
    if (!fit) {
        return "--backdrop-fit '" + v + "' is none of fill, fit and centre";
    }
    o.backdropFit = *fit;
    // Fit and dim share one flag because they have the same rule: both are refused without
    // --backdrop.
    given.backdropChoice = true;
    return std::nullopt;
}

Problem takeBackdropDim(const std::string& v, RenderOptions& o, Given& given)
{
    long long percent = 0;
    // The test runs on the long long, so a huge number is refused and not wrapped into the range
    // by the cast.
    if (!parseInt(v, percent) || percent < 0 || percent > 100) {
        return "--backdrop-dim '" + v + "' is not a percentage from 0 to 100";
    }
    o.backdropDim = static_cast<int>(percent);
    given.backdropChoice = true;
    return std::nullopt;
}

Problem takeThreads(const std::string& v, RenderOptions& o, Given&)
{
    long long threads = 0;
    if (!parseInt(v, threads) || threads < 0 || threads > 1024) {
        return "--threads '" + v + "' is not a thread count from 0 (every core) to 1024";
    }
    o.threads = static_cast<int>(threads);
    return std::nullopt;
}

Problem takeHighlights(const std::string& v, RenderOptions& o, Given&)
{
    // Names are compared exactly, so "Soft" is refused.
    if (v == "soft") {
        o.highlights = particles::Highlights::Soft;
    } else if (v == "off") {
        o.highlights = particles::Highlights::Clip;
    } else {
        return "--highlights '" + v + "' is neither soft nor off";
    }
    return std::nullopt;
}

Problem takeShutter(const std::string& v, RenderOptions& o, Given&)
{
    // parseSeconds() serves here as a plain decimal parser, so fractions such as 11.25 are
    // accepted. Both ends, 0 and 360, are valid.
    if (!parseSeconds(v, o.shutterDegrees) || o.shutterDegrees < 0 || o.shutterDegrees > 360) {
        return "--shutter '" + v + "' is not an angle in degrees from 0 (sharp) to 360";
    }
    return std::nullopt;
}

Problem takeCrf(const std::string& v, RenderOptions& o, Given& given)
{
    long long crf = 0;
    // The output may not be known yet, so the widest range is accepted here; checkEncoding()
    // refuses values above 51 for .mp4 and .m4v.
    if (!parseInt(v, crf) || crf < 0 || crf > 63) {
        return "--crf '" + v + "' is not a quality from 0 (lossless) to 51 (63 for .webm)";
    }
    o.crf = static_cast<int>(crf);
    given.encoder = true;
    return std::nullopt;
}

// The message in takePreset() repeats these names by hand, so a change here needs one there too.
constexpr std::array<std::string_view, 10> kPresets { "ultrafast", "superfast", "veryfast",
    "faster", "fast", "medium", "slow", "slower", "veryslow", "placebo" };

Problem takePreset(const std::string& v, RenderOptions& o, Given& given)
{
    // Checking against the list reports a wrong name at once, before any rendering starts.
    if (std::find(kPresets.begin(), kPresets.end(), v) == kPresets.end()) {
        return "--preset '" + v + "' is none of ultrafast, superfast, veryfast, faster, fast, "
            + "medium, slow, slower, veryslow, placebo";
    }
    o.preset = v;
    given.encoder = true;
    return std::nullopt;
}

Problem takeProRes(const std::string& v, RenderOptions& o, Given& given)
{
    struct Name {
        std::string_view name;
        ProResProfile profile;
    };
    static constexpr std::array<Name, 6> kNames { { { "proxy", ProResProfile::Proxy },
        { "lt", ProResProfile::Lt }, { "standard", ProResProfile::Standard },
        { "hq", ProResProfile::Hq }, { "4444", ProResProfile::P4444 },
        { "4444xq", ProResProfile::P4444Xq } } };
    // Whole names are compared, so "4444" does not match the "4444xq" entry and the order of the
    // table is free.
    for (const Name& n : kNames) {
        if (n.name == v) {
            o.proResProfile = n.profile;
            given.proRes = true;
            return std::nullopt;
        }
    }
    return "--prores '" + v + "' is none of proxy, lt, standard, hq, 4444, 4444xq";
}

Problem takeCodec(const std::string& v, RenderOptions& o, Given& given)
{
    if (v == "h264") {
        o.mpeg4Codec = Mpeg4Codec::H264;
    } else if (v == "hevc") {
        o.mpeg4Codec = Mpeg4Codec::Hevc;
    } else {
        return "--codec '" + v + "' is neither h264 nor hevc";
    }
    // Set even when the default codec is named, so that checkEncoding() can refuse --codec for
    // other kinds of output.
    given.codec = true;
    return std::nullopt;
}

Problem takeDepth(const std::string& v, RenderOptions& o, Given& given)
{
    long long depth = 0;
    // This is the union of what the outputs take. Which depth fits which output is settled in
    // checkEncoding(), once the kind is known.
    if (!parseInt(v, depth) || (depth != 8 && depth != 10 && depth != 16)) {
        return "--depth '" + v + "' is not 8, 10 (.mp4, .m4v) or 16 (PNG)";
    }
    o.depth = static_cast<int>(depth);
    given.depth = true;
    return std::nullopt;
}

Problem takePipeFormat(const std::string& v, RenderOptions& o, Given& given)
{
    if (v == "y4m") {
        o.pipeFormat = PipeFormat::Y4m;
    } else if (v == "nut") {
        o.pipeFormat = PipeFormat::Nut;
    } else {
        return "--pipe-format '" + v + "' is neither y4m nor nut";
    }
    given.pipeFormat = true;
    return std::nullopt;
}

// Ignores case in text only: suffix must be given in lower case, since its characters are compared
// as they stand. "Show.WAV" ends with ".wav".
bool endsWith(const std::string& text, std::string_view suffix)
{
    if (text.size() < suffix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = text[text.size() - suffix.size() + i];
        // tolower() needs a value in the range of unsigned char; a plain char may be negative for
        // bytes of a UTF-8 name.
        if (std::tolower(static_cast<unsigned char>(c)) != suffix[i]) {
            return false;
        }
    }
    return true;
}

Problem takeSoundOnly(const std::string& v, RenderOptions& o, Given&)
{
    // The length test refuses a bare ".wav", which has the right ending but no name before it.
    if (!endsWith(v, ".wav") || v.size() <= 4 || v.back() == '/') {
        return "--sound-only '" + v + "' is not a .wav file name";
    }
    o.soundOnly = v;
    return std::nullopt;
}

Problem takeCues(const std::string& v, RenderOptions& o, Given&)
{
    // As for the WAV name, four characters or fewer leave no room for a name before ".csv".
    if (!endsWith(v, ".csv") || v.size() <= 4) {
        return "--cues '" + v + "' is not a .csv file name";
    }
    o.cues = v;
    return std::nullopt;
}

Problem takeSoundDistance(const std::string& v, RenderOptions& o, Given& given)
{
    // Parsed into a local first, so the stored distance changes only when the value is accepted.
    // Zero is a valid distance.
    double metres = 0;
    if (!parseSeconds(v, metres) || metres < 0 || metres > kMaxSoundDistance) {
        return "--sound-distance '" + v + "' is not a distance in metres from 0 (no delay) to "
            + std::to_string(static_cast<int>(kMaxSoundDistance));
    }
    o.soundDistanceMetres = metres;
    given.soundDistance = true;
    return std::nullopt;
}

Problem takeOutput(const std::string& v, RenderOptions& o, Given& given)
{
    // Bare arguments, -o and everything after "--" all come through here, so two paths are refused
    // however they were given. The flag is tested, not the string, because an empty path counts as
    // given too.
    if (given.output) {
        return "more than one output path ('" + o.output + "' and '" + v + "')";
    }
    o.output = v;
    given.output = true;
    return std::nullopt;
}

// One row per option that takes a value. An empty shortName means the option has no short form.
struct ValueOption {
    std::string_view name;
    std::string_view shortName;
    ValueHandler take;
};

// The size must follow the number of rows: too small does not compile, while too large adds rows
// with an empty name and a null handler. Help, version and the options without a value are handled
// outside this table.
constexpr std::array<ValueOption, 24> kValueOptions { {
    { "--size", "", takeSize },
    { "--fps", "", takeFps },
    { "--seconds", "", takeSeconds },
    { "--start", "", takeStart },
    { "--frames", "", takeFrames },
    { "--seed", "", takeSeed },
    { "--look", "", takeLook },
    { "--background", "", takeBackground },
    { "--backdrop", "", takeBackdrop },
    { "--backdrop-fit", "", takeBackdropFit },
    { "--backdrop-dim", "", takeBackdropDim },
    { "--threads", "", takeThreads },
    { "--highlights", "", takeHighlights },
    { "--shutter", "", takeShutter },
    { "--crf", "", takeCrf },
    { "--preset", "", takePreset },
    { "--prores", "", takeProRes },
    { "--codec", "", takeCodec },
    { "--depth", "", takeDepth },
    { "--pipe-format", "", takePipeFormat },
    { "--output", "-o", takeOutput },
    { "--sound-only", "", takeSoundOnly },
    { "--cues", "", takeCues },
    { "--sound-distance", "", takeSoundDistance },
} };

const ValueOption* valueOption(const std::string& name)
{
    for (const ValueOption& option : kValueOptions) {
        // The empty test keeps options without a short form from matching an empty name.
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) {
            return &option;
        }
    }
    // Null tells parseArguments() that the option is unknown. Any other result points into the
    // constant table and stays valid for the whole run.
    return nullptr;
}

// Options without a value; false when the name is none of them.
bool takeFlag(const std::string& name, RenderOptions& o, Given& given)
{
    if (name == "--transparent") {
        o.transparent = true;
    } else if (name == "--settings") {
        // lookSource alone cannot show that --look was given as well, hence the extra flag.
        given.settings = true;
        o.lookSource = LookSource::StoredSettings;
    } else if (name == "--print-look") {
        o.printLook = true;
    } else if (name == "--quiet" || name == "-q") {
        o.quiet = true;
    } else if (name == "--no-clobber" || name == "-n") {
        o.noClobber = true;
    } else if (name == "--sound") {
        o.sound = true;
    } else {
        return false;
    }
    return true;
}

// The settings that only some outputs take, against the output given.
Problem checkEncoding(const RenderOptions& o, const Given& given)
{
    // Needs outputKind to be set already, which checkCombinations() does just before calling.
    const OutputKind kind = o.outputKind;
    if (given.codec && kind != OutputKind::Mpeg4) {
        return std::string("--codec is for .mp4 and .m4v outputs");
    }
    if (given.encoder && kind != OutputKind::Mpeg4 && kind != OutputKind::WebM) {
        return std::string("--crf and --preset are for .mp4, .m4v and .webm outputs");
    }
    // --crf and --preset share the encoder flag, so here a preset is told apart by its value: one
    // that differs from the default must have been asked for.
    if (given.encoder && kind == OutputKind::WebM && o.preset != RenderOptions::kDefaultPreset) {
        return std::string("--preset is for .mp4 and .m4v outputs");
    }
    // takeCrf() lets values up to 63 through for VP9; 52 to 63 end here for the other movie types.
    if (kind == OutputKind::Mpeg4 && o.crf > 51) {
        return "--crf " + std::to_string(o.crf) + " is above 51, the highest for H.264 and HEVC";
    }
    if (given.proRes && kind != OutputKind::QuickTime) {
        return std::string("--prores is for .mov outputs");
    }
    if (given.depth) {
        // Runs only when --depth was given. A kind other than these two is then refused whatever
        // the value, even 8.
        const bool fits = (kind == OutputKind::Mpeg4 && (o.depth == 8 || o.depth == 10))
            || (kind == OutputKind::PngSequence && (o.depth == 8 || o.depth == 16));
        if (!fits) {
            return "--depth " + std::to_string(o.depth)
                + " does not fit this output: 8 or 10 for .mp4 and .m4v, 8 or 16 for PNG";
        }
    }
    if (given.pipeFormat && kind != OutputKind::StandardOutput) {
        return std::string("--pipe-format is for the output '-' (standard output)");
    }
    // carriesAlpha() looks at the ProRes profile and the pipe format as well as the kind, so
    // --transparent to standard output passes with nut and fails with y4m.
    if (o.transparent && !carriesAlpha(o)) {
        return "--transparent needs an output with alpha (.mov with --prores 4444 or 4444xq, "
               ".webm, PNG or --pipe-format nut); '"
            + o.output + "' has none";
    }
    return std::nullopt;
}

// Checks what depends on more than one option, and works out the frames.
Problem checkCombinations(RenderOptions& o, const Given& given)
{
    // The flags are compared and not the stored values, because the second option has already
    // overwritten lookSource.
    if (given.settings && given.look) {
        return std::string("--settings and --look both give the look: choose one");
    }
    if (o.transparent && given.background) {
        return std::string("--transparent and --background exclude each other");
    }
    // A picture under the light leaves nothing the light's own alpha could show through.
    if (o.transparent && given.backdrop) {
        return std::string("--transparent and --backdrop exclude each other");
    }
    if (given.backdropChoice && !given.backdrop) {
        return std::string("--backdrop-fit and --backdrop-dim need --backdrop");
    }
    // A range fixes the frame count by itself, and frameCount() would ignore the seconds without
    // saying so.
    if (o.range && given.seconds) {
        return std::string("--frames and --seconds both give the length: choose one");
    }
    // Done here because the rate is final only now, and before the early returns so that those
    // paths have a start frame too.
    o.startFrame = o.rate.nearestFrame(o.startAsked);
    // Printing the look writes no pictures, so neither an output path nor the sound options are
    // checked.
    if (o.printLook) {
        return std::nullopt;
    }
    // Has to come before the --sound-only branch, which returns early. Either sound option makes
    // the distance meaningful.
    if (given.soundDistance && !o.sound && o.soundOnly.empty()) {
        return std::string("--sound-distance is for --sound and --sound-only");
    }
    if (!o.soundOnly.empty()) {
        if (given.output) {
            return std::string("--sound-only writes no pictures: drop the output path '") + o.output
                + "' or --sound-only";
        }
        if (o.sound) {
            return std::string("--sound and --sound-only: choose one");
        }
        // No pictures means no output kind to work out, so outputKind keeps its initial value on
        // this path.
        return std::nullopt;
    }
    if (!given.output) {
        return std::string("no output path: name a .mp4, .m4v, .mov or .webm file, a folder, a "
                           "name_%05d.png pattern or - (see --help)");
    }
    std::string why;
    const auto kind = outputKindOf(o.output, &why);
    // outputKindOf() fills why on each of its failures, so the text is there whenever kind is
    // empty.
    if (!kind) {
        return why;
    }
    // Stored before the checks below, which read it through the options, as does carriesAlpha()
    // inside checkEncoding().
    o.outputKind = *kind;
    if (o.noClobber && o.outputKind == OutputKind::StandardOutput) {
        return std::string("--no-clobber has nothing to keep on standard output");
    }
    if (o.sound && o.outputKind == OutputKind::StandardOutput) {
        return std::string("--sound needs a file output: a movie, or PNG frames with a WAV beside");
    }
    return checkEncoding(o, given);
}

} // namespace

// Tells whether the chosen output is able to hold alpha, not whether transparency was asked for.
// It is meaningful only once outputKind has been set.
bool carriesAlpha(const RenderOptions& options)
{
    switch (options.outputKind) {
    case OutputKind::Mpeg4:
        return false;
    case OutputKind::QuickTime:
        return proResKeepsAlpha(options.proResProfile);
    case OutputKind::WebM:
    case OutputKind::PngSequence:
    case OutputKind::ExrSequence:
        return true;
    case OutputKind::StandardOutput:
        return options.pipeFormat == PipeFormat::Nut;
    }
    return false;
}

long long RenderOptions::frameCount() const
{
    if (range) {
        // Both ends are included: 100-199 gives 199 - 100 + 1 = 100 frames.
        return range->last - range->first + 1;
    }
    // Rounds to the nearest frame: 10 seconds at 30000/1001 is about 299.7 and gives 300. 0.01
    // seconds at 30 is 0.3, which rounds to 0 and is raised to one frame.
    return std::max(1LL, std::llround(seconds * rate.perSecond()));
}

long long RenderOptions::firstFrame() const
{
    // The number counts from the start of the footage, so startFrame is not added in.
    return range ? range->first : 0;
}

bool RenderOptions::startRounded() const
{
    // An exact comparison is meant: any difference between the time asked for and the time of the
    // chosen frame counts as rounding. At 30 frames per second 0.01 seconds becomes frame 0, whose
    // time is 0, so the result is true. startFrame must have been worked out first.
    return rate.timeOf(startFrame) != startAsked;
}

// Maps the options to the movie writer's own settings. Each call builds them anew from the current
// fields, so nothing has to be kept in step.
VideoWriterOptions RenderOptions::videoOptions() const
{
    VideoWriterOptions video;
    switch (outputKind) {
    case OutputKind::Mpeg4:
        video.codec = mpeg4Codec == Mpeg4Codec::Hevc ? VideoCodec::Hevc : VideoCodec::H264;
        break;
    case OutputKind::QuickTime:
        video.codec = VideoCodec::ProRes;
        break;
    case OutputKind::WebM:
        video.codec = VideoCodec::Vp9;
        break;
    case OutputKind::StandardOutput:
        video.codec = pipeFormat == PipeFormat::Nut ? VideoCodec::RawNut : VideoCodec::Y4m;
        break;
    // Image sequences use no video codec, so the field keeps the default of VideoWriterOptions.
    case OutputKind::PngSequence:
    case OutputKind::ExrSequence:
        break;
    }
    // Offline there is no real time to keep up with: the preset is the one asked for, never
    // one picked for this machine's speed, so pieces made on different machines match.
    video.preset = QString::fromStdString(preset);
    video.crf = crf;
    // A depth of 16 belongs to PNG and becomes 8 here, so code for PNG output has to read depth
    // itself, as encodingSummary() does.
    video.bitDepth = depth == 10 ? 10 : 8;
    video.proResProfile = proResProfile;
    return video;
}

std::string RenderOptions::encodingSummary() const
{
    // Goes through videoOptions(), so the summary names the pixel format of the very settings the
    // writer would get.
    const VideoWriterOptions video = videoOptions();
    const std::string pixels = VideoWriter::pixelFormatName(video);
    switch (outputKind) {
    case OutputKind::Mpeg4:
        return std::string(mpeg4Codec == Mpeg4Codec::Hevc ? "HEVC" : "H.264") + " "
            + std::to_string(video.bitDepth) + "-bit " + pixels + ", CRF " + std::to_string(crf)
            + ", preset " + preset;
    case OutputKind::QuickTime: {
        // Indexed by the numeric value of proResProfile, so the order must match the enum; a new
        // profile needs its name at the same position.
        static constexpr std::array<const char*, 6> kNames { "Proxy", "LT", "422", "422 HQ", "4444",
            "4444 XQ" };
        return std::string("ProRes ") + kNames[static_cast<std::size_t>(proResProfile)] + " "
            + pixels;
    }
    case OutputKind::WebM:
        return "VP9 " + pixels + ", CRF " + std::to_string(crf);
    case OutputKind::PngSequence:
        // Takes depth from the options and not from video.bitDepth, which is never 16.
        return "PNG " + std::to_string(depth) + "-bit " + (transparent ? "RGBA" : "RGB");
    case OutputKind::ExrSequence:
        return std::string("OpenEXR half float linear Rec.709 ")
            + (transparent ? "RGBA premultiplied" : "RGB");
    case OutputKind::StandardOutput:
        return pipeFormat == PipeFormat::Nut ? "NUT raw " + pixels : "YUV4MPEG2 " + pixels;
    }
    return {};
}

// Classifies a path by its form and, for folders, by what is on disk, so one path can give
// different kinds before and after a folder is created. On failure the reason goes to error when
// that is not null. The order of the tests matters: the empty path comes first because back()
// needs a character.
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
    if (path == "-") {
        return OutputKind::StandardOutput;
    }
    const std::string ext = lowerExtension(path);
    // The folder test comes before the extensions, so an existing folder named "show.mp4" gets a
    // PNG sequence. A path without an extension counts as a folder even when it does not exist
    // yet.
    if (path.back() == '/' || QFileInfo(QString::fromStdString(path)).isDir() || ext.empty()) {
        return OutputKind::PngSequence;
    }
    if (ext == ".m4v" || ext == ".mp4") {
        return OutputKind::Mpeg4;
    }
    if (ext == ".mov") {
        return OutputKind::QuickTime;
    }
    if (ext == ".webm") {
        return OutputKind::WebM;
    }
    if (ext == ".png") {
        std::string why;
        // Parsed only to check the numbering; the pattern itself is dropped. A .png name without a
        // valid number field fails with the parser's reason.
        if (!FramePattern::parse(path, &why)) {
            return fail(why);
        }
        return OutputKind::PngSequence;
    }
    if (ext == ".exr") {
        std::string why;
        // The same numbering rules as for PNG, but there is no folder form: a folder always means
        // PNG.
        if (!FramePattern::parse(path, &why)) {
            return fail(why);
        }
        return OutputKind::ExrSequence;
    }
    return fail("unknown output type '" + ext
        + "': use .mp4, .m4v, .mov, .webm, a folder, a name_%05d.png or name_%05d.exr "
          "pattern or -");
}

ParseResult parseArguments(const std::vector<std::string>& arguments)
{
    ParseResult result;
    // A reference into the result, so what the handlers store is already in place when the result
    // is returned.
    RenderOptions& o = result.options;
    Given given;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        if (arg == "--") {
            // After "--" everything is an output path, so a name such as "-odd.mov" can be given.
            // A second path is still refused by takeOutput().
            for (++i; i < arguments.size(); ++i) {
                if (Problem problem = takeOutput(arguments[i], o, given)) {
                    return failure(*problem);
                }
            }
            break;
        }
        // "-" alone is standard output, a path like any other.
        if (arg.size() < 2 || arg[0] != '-') {
            if (Problem problem = takeOutput(arg, o, given)) {
                return failure(*problem);
            }
            continue;
        }
        std::optional<std::string> inlineValue;
        // Only long options are split, and only at the first equals sign: "--look=a=b" gives the
        // value "a=b", while "-o=x" stays whole and is unknown. An optional keeps "--seed=", an
        // empty value, apart from no value at all.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Returns at once, so later arguments are not looked at and no combination is checked. An
        // error in an earlier argument has already been returned by then.
        if (arg == "-h" || arg == "--help") {
            result.action = ParseResult::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = ParseResult::Action::Version;
            return result;
        }
        if (takeFlag(arg, o, given)) {
            // The flag has been set by now, but failure() returns fresh options, so that has no
            // effect.
            if (inlineValue) {
                return failure(arg + " takes no value");
            }
            continue;
        }
        const ValueOption* option = valueOption(arg);
        if (option == nullptr) {
            return failure("unknown option '" + arg + "' (see --help)");
        }
        // An inline value suffices even for the last argument; without one, another argument has
        // to follow.
        if (!inlineValue && i + 1 >= arguments.size()) {
            return failure(arg + " needs a value (see --help)");
        }
        // The next argument is taken whatever it looks like, so "-o -" selects standard output and
        // "--size --quiet" fails on the value "--quiet". The increment keeps the loop from reading
        // it again as an option.
        const std::string value = inlineValue ? *inlineValue : arguments[++i];
        if (Problem problem = option->take(value, o, given)) {
            return failure(*problem);
        }
    }
    // Runs once all values are in, so "--start 5 --fps 60" and the reverse give the same start
    // frame.
    if (Problem problem = checkCombinations(o, given)) {
        return failure(*problem);
    }
    // Printing the look and writing sound alone also arrive as Render; the caller tells them apart
    // by printLook and soundOnly.
    result.action = ParseResult::Action::Render;
    return result;
}

// The limits and defaults in this text are typed out, not built from the constants, so a change to
// a limit, an option name or a default has to be repeated here. The raw string keeps its line
// breaks and spaces exactly and ends at the first closing bracket followed by a double quote, so
// the text must not contain that pair.
std::string helpText()
{
    return R"(Usage: starbloom-render [OPTION]... OUTPUT
Renders the fireworks display offline, frame by frame, into a movie or a PNG sequence.

OUTPUT by its extension:
  NAME.mp4, NAME.m4v    H.264 (BT.709), opaque; an odd width or height gains one
                        pixel, a copy of the edge, as H.264 needs even sizes
  NAME.mov              ProRes 4444 with alpha (--prores for other profiles)
  NAME.webm             VP9 with alpha
  FOLDER, FOLDER/       PNG sequence frame_00000.png, frame_00001.png, ... in the folder
  NAME_%05d.png         PNG sequence with that numbering (%d or %0Nd, N from 1 to 9)
  NAME_%05d.exr         OpenEXR sequence: half floats in linear light (the sRGB curve
                        decoded, extended above 1), Rec.709 primaries, light above
                        white kept; with --transparent premultiplied alpha
  -                     standard output, uncompressed, for a pipe (--pipe-format)

Frames:
      --size WxH        frame size in pixels, 16x16 to 7680x4320 (default 1920x1080)
      --fps RATE        frames per second, 1 to 240: a whole number, or 23.976, 29.97,
                        59.94 (exactly 24000/1001, 30000/1001, 60000/1001) or a
                        fraction N/D (default 30)
      --seconds S       length of the footage (default 10)
      --start S         skip the first S seconds so the sky is already busy, rounded
                        to the nearest whole frame (default 0); the frames are the very
                        ones a render from 0 shows there
      --frames A-B      only frames A to B (counted from --start, both included), for
                        footage rendered in pieces: PNG files keep the footage's frame
                        numbers, movies join with ffmpeg -f concat -c copy
      --seed N          random seed; the same seed, look, size and rate give the same
                        frames (default: drawn at random and printed)
Look:
      --settings        the slider positions Starbloom has stored (Value10 ... Value23)
      --look FILE       the slider positions from a look file
      --print-look      write the look (as a look file) to standard output and stop
                        (default: the starting display)
      --background COLOUR  #rrggbb or a colour name (default black)
      --backdrop FILE   a picture under the fireworks (PNG, JPEG, TIFF, BMP, GIF,
                        WebP; at most 100 megapixels), over the background colour
      --backdrop-fit fill|fit|centre  cover the frame, show it whole, or keep its
                        own size in stage points (default fill)
      --backdrop-dim PERCENT  darken the picture, 0 to 100 (default 0)
      --transparent     transparent background: PNG, .mov (4444), .webm or NUT only;
                        the light carries its own alpha, so over black it gives the
                        opaque picture back
      --shutter DEGREES motion blur: each frame shows the light of the last DEGREES /
                        360 of its period, sparks drawn as the streaks they travel; 180
                        is a film camera's (rounded to 11.25 degrees; default 0, sharp)
      --highlights soft|off  bright overlaps roll off softly towards white, or are cut
                        flat at full intensity (default soft; with --settings the
                        stored preference)
Encoding (the same on every machine):
      --codec NAME      h264 or hevc for .mp4 and .m4v (default h264)
      --crf N           constant quality, lower is better: 0 to 51, VP9 to 63
                        (default 18)
      --preset NAME     x264/x265 preset, ultrafast ... veryslow (default medium)
      --depth BITS      8 or 10 for .mp4 and .m4v (High 10, Main 10); 8 or 16 for PNG
                        (16: the same light through the display curve, finer; default 8)
      --prores PROFILE  proxy, lt, standard, hq (4:2:2, opaque), 4444 or 4444xq (alpha)
                        (default 4444)
      --pipe-format F   y4m (YUV4MPEG2 4:4:4, opaque) or nut (raw RGBA with alpha)
                        for the output - (default y4m)
Sound:
      --sound           a sound track made from the display: AAC in .mp4 and .m4v, PCM in
                        .mov, Opus in .webm, and FOLDER/frame.wav (or NAME.wav for a
                        NAME_%05d.png pattern) beside PNG frames; 48 kHz stereo, as long as
                        the pictures
      --sound-only FILE.wav  the sound track alone, no pictures (no output path)
      --sound-distance M  metres from the listener to the launch point: sound arrives
                        later than the light, softer and duller (default 300; 0 no delay)
      --cues FILE.csv   every launch and burst: time (seconds from the first frame), kind,
                        x, y (pixels of the frame from its top left)
Running:
      --threads N       renderer threads, 0 for every core (default 0)
  -o, --output PATH     the output, instead of naming it as the last argument
  -n, --no-clobber      refuse to replace an existing movie or frame (default: replace,
                        and say so in the last line)
  -q, --quiet           no progress and no seed line on standard error
  -h, --help            this text
      --version         the version

The scene scales with the frame: the live display's 640 x 480 point stage is scaled to fit
the frame, launching from the bottom centre, so any size shows the same composition.

A whole PNG sequence replaces its pattern's frames and removes those of an older, longer
sequence beyond its last; a --frames piece writes its own frame numbers only. Leftovers of
a render or recording killed on this host are removed by the next render in that folder.

Exit status: 0 done, 1 rendering or writing failed (nothing is left behind), 2 bad
arguments (nothing was done), 130 interrupted (the partial output is removed).
)";
}

} // namespace starbloom::render
