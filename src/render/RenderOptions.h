#pragma once

#include "particles/Color.h"
#include "particles/EmitterLook.h"
#include "particles/Highlights.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace starbloom::render {

// What the output path asks for, by its extension.
enum class OutputKind {
    H264Mp4, // .m4v, .mp4: H.264, BT.709, opaque
    ProRes4444Mov, // .mov: ProRes 4444, alpha kept
    Vp9Webm, // .webm: VP9, alpha kept
    PngSequence, // a folder, or a name_%05d.png pattern: one PNG per frame, alpha kept
};

// Whether the output kind can carry an alpha channel.
bool carriesAlpha(OutputKind kind);

// Where the slider positions come from.
enum class LookSource {
    Defaults, // the starting display
    StoredSettings, // the Preferences rows Value10 ... Value23 the program stored
    LookFile, // a file of named values (--look)
};

// Everything the command line says, checked.
struct RenderOptions {
    int width = 1920; // pixels, 16 .. 7680
    int height = 1080; // pixels, 16 .. 4320
    int fps = 30; // frames per second, 1 .. 240
    double seconds = 10.0; // length of the footage
    double startSeconds = 0.0; // simulated time skipped before frame 0
    std::uint64_t seed = 0;
    bool seedGiven = false; // false: seed was drawn at random
    LookSource lookSource = LookSource::Defaults;
    std::string lookFile;
    bool printLook = false; // write the look to standard output and stop
    bool transparent = false;
    particles::Color background { 0.0f, 0.0f, 0.0f, 1.0f }; // opaque
    int threads = 0; // renderer threads, 0: every core
    // --highlights; unset: the stored preference with --settings, soft otherwise.
    std::optional<particles::Highlights> highlights;
    bool quiet = false; // no progress, no seed line
    std::string output; // as given
    OutputKind outputKind = OutputKind::PngSequence;

    // fps x seconds, rounded; at least 1.
    long long frameCount() const;
};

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

} // namespace starbloom::render
