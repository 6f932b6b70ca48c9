/*
 * Carries slider positions between a look, its text form and the settings store, and reads the
 * highlights preference from that store too. read() fetches a bounded number of bytes and hands
 * them to parse(), which goes through the text line by line and overwrites positions in a default
 * look; format() writes text in the same form. An out-of-range value in a file is refused, while
 * storedLook() clamps a stored one. Where a function takes an error pointer, it may be null.
 */
#include "render/LookFile.h"

#include "files/RegularFile.h"
#include "store/SettingsStore.h"
#include "store/StoredText.h"

#include <QFile>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

namespace starbloom::render {

namespace {

// A look file is a few hundred bytes; anything near this is not one.
constexpr qint64 kMaxLookFileBytes = 64 * 1024;

// Text from the file as it may go into a one-line message: quoted, short, printable.
std::string quoted(const std::string& text)
{
    constexpr std::size_t kMaxShown = 40;
    std::string out = "'";
    for (const char c : text.substr(0, kMaxShown)) {
        // Control characters and bytes beyond ASCII become '?' one by one, whether char is signed
        // or not, so a two-byte UTF-8 letter shows as two question marks.
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    if (text.size() > kMaxShown) {
        out += "...";
    }
    out += '\'';
    return out;
}

// Carriage returns count as blanks, so a file with CRLF line ends parses like one with LF. Text
// made of blanks alone comes back empty.
std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Without a precision, std::to_chars writes the fewest digits that read back as the same float,
// whatever the locale: 0.1f becomes "0.1". That is what lets parse() recover the exact position.
// Such a text always fits in 32 characters, so the error code is not looked at.
std::string shortest(float value)
{
    std::array<char, 32> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

namespace LookFile {

std::string format(const particles::EmitterLook& look)
{
    std::string out = "# Starbloom look: slider positions, one \"name = value\" a line.\n";
    const auto& sliders = particles::EmitterLook::sliders();
    for (std::size_t i = 0; i < sliders.size(); ++i) {
        std::string line = std::string(sliders[i].name) + " = " + shortest(look.positions[i]);
        // Pads to column 24 so that the comments line up, but always leaves at least one space
        // before the '#': 20 characters grow to 24, and 30 grow to 31.
        line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
        out += line + "# " + std::string(sliders[i].row) + ": " + std::string(sliders[i].meaning)
            + "\n";
    }
    return out;
}

std::optional<particles::EmitterLook> parse(const std::string& text, std::string* error)
{
    auto fail = [error](int line, const std::string& why) -> std::optional<particles::EmitterLook> {
        if (error != nullptr) {
            *error = "line " + std::to_string(line) + ": " + why;
        }
        return std::nullopt;
    };
    particles::EmitterLook look;
    std::array<bool, particles::EmitterLook::kCount> seen {};
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // Without a '#', find() gives npos and substr() keeps the whole line. Comment-only lines
        // end up empty and are skipped, but they have been counted, so the line numbers in
        // messages match the file.
        const std::string line = trimmed(raw.substr(0, raw.find('#')));
        if (line.empty()) {
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            return fail(lineNumber, "expected \"name = value\"");
        }
        const std::string name = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        const auto index = particles::EmitterLook::indexOf(name);
        if (!index) {
            return fail(lineNumber, "unknown slider " + quoted(name));
        }
        if (seen[*index]) {
            return fail(lineNumber, quoted(name) + " is given twice");
        }
        float number = 0;
        const char* begin = value.data();
        const char* end = begin + value.size();
        // std::from_chars accepts a minus sign but not a plus sign, so a leading plus is stepped
        // over by hand.
        if (!value.empty() && *begin == '+') {
            ++begin;
        }
        const auto result = std::from_chars(begin, end, number);
        // The number must use up the whole value: "5x" stops at the x and is refused. "inf" and
        // "nan" do convert, which is why the finite test is needed as well.
        if (value.empty() || result.ec != std::errc {} || result.ptr != end
            || !std::isfinite(number)) {
            return fail(lineNumber, quoted(value) + " is not a number");
        }
        const auto& slider = particles::EmitterLook::sliders()[*index];
        // A position that clamping would change lies outside the range; it is reported rather than
        // moved to the nearest limit.
        if (particles::EmitterLook::clampPosition(*index, number) != number) {
            return fail(lineNumber,
                quoted(name) + " = " + quoted(value) + " is outside its range "
                    + shortest(slider.minimum) + " to " + shortest(slider.maximum));
        }
        seen[*index] = true;
        look.positions[*index] = number;
    }
    return look;
}

std::optional<particles::EmitterLook> read(const std::string& path, std::string* error)
{
    // Only a small regular file: a pipe or device would block or never end.
    const auto bytes = RegularFile::read(QString::fromStdString(path), kMaxLookFileBytes);
    if (!bytes) {
        if (error != nullptr) {
            *error = "cannot read the look file '" + path + "' (not a readable file of at most "
                + std::to_string(kMaxLookFileBytes / 1024) + " KiB)";
        }
        return std::nullopt;
    }
    std::string why;
    auto look = parse(bytes->toStdString(), &why);
    if (!look && error != nullptr) {
        *error = "look file '" + path + "', " + why;
    }
    return look;
}

} // namespace LookFile

std::optional<particles::EmitterLook> storedLook(std::string* error)
{
    const SettingsStore store(QStringLiteral("Starbloom"));
    const QString path = store.tablePath(SettingsTable::Preferences);
    // Tested separately because a missing table would otherwise read as default rows and pass for
    // settings the user had saved.
    if (!SettingsStore::fileExists(path)) {
        if (error != nullptr) {
            *error = "no stored settings at '" + path.toStdString()
                + "' (start Starbloom and save its settings, or leave out --settings)";
        }
        return std::nullopt;
    }
    // A short or damaged table reads as the rows' defaults, as in the program.
    const QStringList rows = store.read(SettingsTable::Preferences);
    // The loop uses one index for both the slider and its stored preference, so the two counts
    // must agree; adding a slider on one side only stops the build here.
    static_assert(particles::EmitterLook::kCount == kStoredSliderCount);
    particles::EmitterLook look;
    for (std::size_t i = 0; i < particles::EmitterLook::kCount; ++i) {
        const int row = SettingsSchema::rowIndex(sliderPreference(static_cast<int>(i)));
        look.positions[i] = StoredText::leadingFloat(rows.at(row));
    }
    // As the live sliders take them: a damaged row cannot make a render run away.
    return look.clamped();
}

particles::Highlights storedHighlights()
{
    const SettingsStore store(QStringLiteral("Starbloom"));
    // A missing or damaged table reads as the rows' defaults, as in the program.
    const QStringList rows = store.read(SettingsTable::Options);
    const int row = SettingsSchema::rowIndex(Option::SoftHighlights);
    // Only a row that reads as 0 selects Clip; any other number, or a table too short to hold the
    // row, gives Soft. The bounds test must stay first, since at() needs a valid index.
    return row < rows.size() && StoredText::leadingInteger(rows.at(row)) == 0
        ? particles::Highlights::Clip
        : particles::Highlights::Soft;
}

} // namespace starbloom::render
