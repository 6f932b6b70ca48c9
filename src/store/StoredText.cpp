#include "store/StoredText.h"

#include <QByteArray>

#include <cctype>
#include <charconv>
#include <system_error>

namespace StoredText {

float leadingFloat(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    const char* begin = latin.constData();
    const char* const end = begin + latin.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)) != 0) {
        ++begin;
    }
    // from_chars takes no plus sign.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    float value = 0.0F;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    return result.ec == std::errc {} ? value : 0.0F;
}

} // namespace StoredText
