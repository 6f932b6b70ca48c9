/*
 * Converts frame rates between exact fractions and text, and frame numbers to times and back.
 * parse() tries a whole number, then a fraction, then an NTSC decimal, and each form that can be
 * read goes through the same check, which sets the limits and reduces the fraction.
 */
#include "render/FrameRate.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <system_error>

namespace starbloom::render {

namespace {

bool parseWhole(const std::string& text, long long& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, out);
    // The end check refuses trailing characters, as in "30fps"; from_chars itself takes no leading
    // space or plus sign.
    return !text.empty() && result.ec == std::errc {} && result.ptr == end;
}

} // namespace

double FrameRate::timeOf(long long frame) const
{
    // Exact in integers while they fit (23 hours at 240 fps is far below 2^53).
    return static_cast<double>(frame * seconds) / static_cast<double>(frames);
}

long long FrameRate::nearestFrame(double timeSeconds) const
{
    return std::llround(timeSeconds * frames / seconds);
}

std::string FrameRate::text() const
{
    if (seconds == 1) {
        return std::to_string(frames);
    }
    if (seconds == 1001 && frames % 1000 == 0) {
        // 24000/1001 is 23.976..., written with three decimals and trailing zeros dropped.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", perSecond());
        std::string out = buffer;
        // The decimal point stops this loop at the latest, so the string never runs empty.
        while (out.back() == '0') {
            out.pop_back();
        }
        return out;
    }
    return std::to_string(frames) + "/" + std::to_string(seconds);
}

std::optional<FrameRate> FrameRate::parse(const std::string& text, int maxPerSecond)
{
    auto checked = [maxPerSecond](long long frames, long long seconds) -> std::optional<FrameRate> {
        constexpr long long kMaxTerm = 1000000;
        // Both terms are limited before the multiplication, so it cannot overflow and the casts to
        // int below fit.
        if (frames < 1 || seconds < 1 || frames > kMaxTerm || seconds > kMaxTerm || frames < seconds
            || frames > seconds * maxPerSecond) {
            return std::nullopt;
        }
        // Reduced terms let the member-wise == treat 60/2 and 30/1 as the same rate.
        const long long common = std::gcd(frames, seconds);
        return FrameRate { static_cast<int>(frames / common), static_cast<int>(seconds / common) };
    };
    long long whole = 0;
    // Whole numbers must come first: the decimal branch would refuse "30", which lies 0.03 from
    // 30000/1001.
    if (parseWhole(text, whole)) {
        return checked(whole, 1);
    }
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        long long frames = 0;
        long long seconds = 0;
        if (!parseWhole(text.substr(0, slash), frames)
            || !parseWhole(text.substr(slash + 1), seconds)) {
            return std::nullopt;
        }
        return checked(frames, seconds);
    }
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (text.empty() || result.ec != std::errc {} || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    // An NTSC rate: N * 1000 / 1001, written to two or three decimals.
    const long long nominal = std::llround(value * 1.001);
    // The tolerance covers two decimals: 23.98 gives nominal 24, whose exact 23.976 is 0.004 away
    // and passes; 25.5 gives 26, whose 25.974 is too far off.
    if (nominal < 1 || std::abs(static_cast<double>(nominal) / 1.001 - value) > 0.006) {
        return std::nullopt;
    }
    return checked(nominal * 1000, 1001);
}

} // namespace starbloom::render
