#include "store/StoredText.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace StoredText {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

double leadingNumber(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    const char* begin = latin.constData();
    const char* const end = begin + latin.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)) != 0) {
        ++begin;
    }
    bool negative = false;
    // from_chars takes a minus sign but no plus sign.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // A digit or a point and a digit must follow, which also keeps out "inf" and "nan".
    const bool number = begin != end
        && (isDigit(*begin) || (*begin == '.' && end - begin > 1 && isDigit(begin[1])));
    if (!number) {
        return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: tell an overflow from an underflow by the
        // exponent's sign, which is the only way a decimal number can leave the range.
        const char* exponent
            = std::find_if(begin, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny
            = exponent != result.ptr && exponent + 1 != result.ptr && exponent[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    } else if (result.ec != std::errc {}) {
        return 0.0;
    }
    return negative ? -value : value;
}

float leadingFloat(const QString& text)
{
    const double value = leadingNumber(text);
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

qint64 leadingInteger(const QString& text)
{
    const double value = std::trunc(leadingNumber(text));
    // 2^63 is exactly representable; anything at or beyond it is out of range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) {
        return std::numeric_limits<qint64>::max();
    }
    if (value <= -kLimit) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(value);
}

QString floatText(float value)
{
    std::array<char, 32> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), static_cast<int>(result.ptr - buffer.data()));
}

} // namespace StoredText
