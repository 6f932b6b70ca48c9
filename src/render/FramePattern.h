#pragma once

#include <optional>
#include <string>

namespace starbloom::render {

// The file names of a PNG sequence: a path with one printf-style frame number, "%d" or
// "%0Nd" (N from 1 to 9), in its file name; "%%" stands for a percent sign.
class FramePattern {
public:
    // nullopt (and a reason) when the file name holds no frame number, more than one, or a
    // stray percent sign, or when a folder name holds one.
    static std::optional<FramePattern> parse(const std::string& path, std::string* error);
    // The pattern "frame_%05d.png" inside the folder.
    static FramePattern inFolder(const std::string& folder);

    std::string fileName(long long frame) const;
    // The frame number of a file name of this pattern, exactly as fileName() writes it
    // ("frame_00007.png" is 7; "frame_7.png" and "frame_x.png" are none).
    std::optional<long long> frameOf(const std::string& fileName) const;
    // The folder the frames go into ("." when the pattern names none).
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_prefix; // the file name before the number
    std::string m_suffix; // and after it
    int m_digits = 0; // zero-padded width, 0 for plain %d
};

} // namespace starbloom::render
