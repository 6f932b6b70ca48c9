#pragma once

#include "media/Backdrop.h"
#include "media/VideoWriter.h"
#include "particles/Color.h"
#include "particles/EmitterLook.h"
#include "particles/Highlights.h"
#include "render/FrameRate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace starbloom::render {

// What the output path asks for, by its extension.
enum class OutputKind {
    Mpeg4, // .m4v, .mp4: H.264 (or HEVC), BT.709, opaque
    QuickTime, // .mov: ProRes, alpha kept by the 4444 profiles
    WebM, // .webm: VP9, alpha kept
    PngSequence, // a folder, or a name_%05d.png pattern: one PNG per frame, alpha kept
    ExrSequence, // a name_%05d.exr pattern: one OpenEXR file per frame, high range
    StandardOutput, // "-": an uncompressed stream (YUV4MPEG2 or NUT) for a pipe
};

// The codec of an MPEG-4 output.
enum class Mpeg4Codec { H264, Hevc };

// The stream written to standard output.
enum class PipeFormat {
    Y4m, // YUV4MPEG2, 4:4:4 8-bit BT.709, opaque
    Nut, // NUT with raw RGBA, straight alpha
};

// Where the slider positions come from.
enum class LookSource {
    Defaults, // the starting display
    StoredSettings, // the Preferences rows Value10 ... Value23 the program stored
    LookFile, // a file of named values (--look)
};

// Frames first ... last of the footage (frame 0 at --start), both included.
struct FrameRange {
    long long first = 0;
    long long last = 0;
};

// Everything the command line says, checked.
struct RenderOptions {
    int width = 1920; // pixels, 16 .. 7680
    int height = 1080; // pixels, 16 .. 4320
    FrameRate rate; // frames per second, 1 .. 240
    double seconds = 10.0; // length of the footage
    long long startFrame = 0; // frames of the display skipped before frame 0 (--start)
    double startAsked = 0.0; // --start as given, seconds
    std::optional<FrameRange> range; // --frames
    double shutterDegrees = 0.0; // --shutter: motion blur, 0 .. 360
    std::uint64_t seed = 0;
    bool seedGiven = false; // false: seed was drawn at random
    LookSource lookSource = LookSource::Defaults;
    std::string lookFile;
    bool printLook = false; // write the look to standard output and stop
    bool transparent = false;
    particles::Color background { 0.0f, 0.0f, 0.0f, 1.0f }; // opaque
    std::string backdrop; // --backdrop: a picture under the fireworks, empty for none
    BackdropFit backdropFit = BackdropFit::Fill; // --backdrop-fit
    int backdropDim = 0; // --backdrop-dim, percent
    int threads = 0; // renderer threads, 0: every core
    // --highlights; unset: the stored preference with --settings, soft otherwise.
    std::optional<particles::Highlights> highlights;
    bool quiet = false; // no progress, no seed line
    bool noClobber = false; // refuse to replace existing output
    std::string output; // as given
    OutputKind outputKind = OutputKind::PngSequence;

    // Sound.
    bool sound = false; // --sound: a sound track in the movie, or a WAV beside PNG frames
    std::string soundOnly; // --sound-only: this WAV and no pictures
    std::string cues; // --cues: a CSV list of launches and bursts
    double soundDistanceMetres = 300.0; // --sound-distance: 0 plays the sound with the light

    // Encoding.
    Mpeg4Codec mpeg4Codec = Mpeg4Codec::H264;
    int crf = kDefaultCrf; // H.264, HEVC and VP9
    std::string preset = kDefaultPreset; // x264 / x265
    int depth = 8; // bits per sample: 8 or 10 for MPEG-4, 8 or 16 for PNG
    ProResProfile proResProfile = ProResProfile::P4444;
    PipeFormat pipeFormat = PipeFormat::Y4m;

    static constexpr int kDefaultCrf = 18;
    static constexpr const char* kDefaultPreset = "medium";

    // The frames rendered: the range, or rate x seconds rounded (at least 1).
    long long frameCount() const;
    // The footage frame of the first frame rendered: the range's first, else 0.
    long long firstFrame() const;
    // Whether --start asked for a time between two frames (it was rounded).
    bool startRounded() const;
    // The writer settings of a movie output (or the stream to standard output).
    VideoWriterOptions videoOptions() const;
    // One line naming the encoding: "H.264 8-bit 4:2:0, CRF 18, preset medium".
    std::string encodingSummary() const;
};

// Whether the output kind (with these options) can carry an alpha channel.
bool carriesAlpha(const RenderOptions& options);

// Outcome of reading the command line.
struct ParseResult {
    enum class Action { Render, Help, Version, Error };
    Action action = Action::Error;
    RenderOptions options;
    std::string error; // one line, without the program name, for Action::Error
};

// Reads arguments (without the program name) in GNU style: "--size 640x480" or
// "--size=640x480", options and the output path in any order, "--" ends the options. Checks
// every value and combination; of the disk it only asks whether the output is a folder.
ParseResult parseArguments(const std::vector<std::string>& arguments);

// What the output path asks for; nullopt and a reason for an unknown extension or a PNG name
// without a frame number.
std::optional<OutputKind> outputKindOf(const std::string& path, std::string* error);

// The --help text.
std::string helpText();

// Sizes the command accepts.
constexpr int kMinSide = 16;
constexpr int kMaxWidth = 7680;
constexpr int kMaxHeight = 4320;
constexpr int kMaxFps = 240;
// Longest footage, seconds (24 hours).
constexpr double kMaxSeconds = 86400.0;
// Farthest listener, metres.
constexpr double kMaxSoundDistance = 5000.0;

} // namespace starbloom::render
