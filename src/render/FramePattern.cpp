/*
 * Splits the path of a picture sequence into folder, prefix, number width and suffix, and turns
 * frame numbers into file names and back. parse() and inFolder() build a pattern, fileName() joins
 * its parts, and frameOf() takes them off again and checks the result against fileName(), so the
 * two always agree.
 */
#include "render/FramePattern.h"

namespace starbloom::render {

std::optional<FramePattern> FramePattern::parse(const std::string& path, std::string* error)
{
    auto fail = [error, &path](const std::string& why) -> std::optional<FramePattern> {
        if (error != nullptr) {
            *error = "'" + path + "': " + why;
        }
        return std::nullopt;
    };
    const auto slash = path.find_last_of('/');
    FramePattern pattern;
    const bool inFolder = slash != std::string::npos;
    // A slash at position 0 is kept, so "/a_%d.png" goes into "/" and not into an empty folder
    // name.
    pattern.m_folder = inFolder ? path.substr(0, slash == 0 ? 1 : slash) : std::string(1, '.');
    const std::string name = inFolder ? path.substr(slash + 1) : path;
    if (pattern.m_folder.find('%') != std::string::npos) {
        return fail("a folder name cannot hold the frame number");
    }
    bool found = false;
    // Where plain characters go: the prefix until the number is found, the suffix after it.
    std::string* part = &pattern.m_prefix;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            part->push_back(name[i]);
            continue;
        }
        if (i + 1 < name.size() && name[i + 1] == '%') {
            part->push_back('%');
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int digits = 0;
        if (j < name.size() && name[j] == '0') {
            // One width digit is read, so "%05d" gives 5 and leaves j on the 'd', while "%010d"
            // leaves it on a '0' and is refused below.
            if (j + 1 < name.size() && name[j + 1] >= '1' && name[j + 1] <= '9') {
                digits = name[j + 1] - '0';
                j += 2;
            } else {
                return fail("a PNG sequence name needs its frame number as %d or %0Nd");
            }
        }
        if (j >= name.size() || name[j] != 'd' || found) {
            return fail(found ? "a PNG sequence name holds one frame number, not more"
                              : "a PNG sequence name needs its frame number as %d or %0Nd");
        }
        found = true;
        pattern.m_digits = digits;
        part = &pattern.m_suffix;
        i = j;
    }
    if (!found) {
        return fail("a PNG sequence name needs a frame number such as name_%05d.png, or give "
                    "a folder");
    }
    return pattern;
}

FramePattern FramePattern::inFolder(const std::string& folder)
{
    FramePattern pattern;
    pattern.m_folder = folder;
    while (pattern.m_folder.size() > 1 && pattern.m_folder.back() == '/') {
        pattern.m_folder.pop_back();
    }
    pattern.m_prefix = "frame_";
    pattern.m_suffix = ".png";
    pattern.m_digits = 5;
    return pattern;
}

std::string FramePattern::fileName(long long frame) const
{
    const std::string number = std::to_string(frame);
    const auto width = static_cast<std::size_t>(m_digits);
    std::string name = m_prefix;
    if (number.size() < width) {
        name.append(width - number.size(), '0');
    }
    name += number;
    name += m_suffix;
    return name;
}

std::optional<long long> FramePattern::frameOf(const std::string& name) const
{
    // "<=" asks for at least one character between prefix and suffix, and keeps the two from
    // overlapping in a short name.
    if (name.size() <= m_prefix.size() + m_suffix.size() || !name.starts_with(m_prefix)
        || !name.ends_with(m_suffix)) {
        return std::nullopt;
    }
    const std::string digits
        = name.substr(m_prefix.size(), name.size() - m_prefix.size() - m_suffix.size());
    // Any 18 digits fit a long long, so stoll() cannot throw for overflow.
    constexpr std::size_t kMaxDigits = 18;
    if (digits.size() > kMaxDigits || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long long frame = std::stoll(digits);
    // Writing the number again refuses wrong padding: at width 5, "000007" would be written
    // "00007" and is no match, while "123456" is.
    if (fileName(frame) != name) {
        return std::nullopt;
    }
    return frame;
}

} // namespace starbloom::render
