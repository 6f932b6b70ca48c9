#include "store/PlistFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFile.h"

#include <cstdint>

namespace {

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Counts tags and follows their nesting on the raw text. Every tag costs one '<', so the tag
// bound also bounds how deep any parser can nest, whatever it makes of comments or
// declarations; the depth check is the finer test for well-formed files.
bool tagsWithinBounds(const QByteArray& data)
{
    int tags = 0;
    int depth = 0;
    qsizetype close = -1;
    const qsizetype size = data.size();
    for (qsizetype at = data.indexOf('<'); at >= 0; at = data.indexOf('<', at + 1)) {
        if (++tags > PlistFile::kMaxTags) {
            return false;
        }
        const char next = at + 1 < size ? data.at(at + 1) : '\0';
        if (next == '/') {
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        if (next == '?' || next == '!') {
            continue;
        }
        // The first '>' after this '<'; kept for the following tags, so the scan stays linear.
        if (close <= at) {
            close = data.indexOf('>', at + 1);
        }
        if (close < 0) {
            return false;
        }
        if (data.at(close - 1) != '/' && ++depth > PlistFile::kMaxDepth) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PlistFile::isAcceptable(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > kMaxFileBytes || data.contains('\0')) {
        return false;
    }
    // XML only: after an optional byte order mark and white space comes the first tag.
    qsizetype at = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (at < data.size() && isXmlSpace(data.at(at))) {
        ++at;
    }
    if (at >= data.size() || data.at(at) != '<') {
        return false;
    }
    return tagsWithinBounds(data);
}

PlistPtr PlistFile::read(const QString& path)
{
    const std::optional<QByteArray> data
        = RegularFile::read(path, kMaxFileBytes, RegularFile::Links::Refuse);
    if (!data) {
        return nullptr;
    }
    return fromData(*data);
}

PlistPtr PlistFile::fromData(const QByteArray& data)
{
    if (!isAcceptable(data)) {
        return nullptr;
    }
    plist_t node = nullptr;
    plist_from_xml(data.constData(), static_cast<uint32_t>(data.size()), &node);
    return PlistPtr(node);
}

std::optional<QString> PlistFile::stringOf(plist_t node)
{
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return std::nullopt;
    }
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (text == nullptr) {
        return std::nullopt;
    }
    const QByteArrayView bytes(text, static_cast<qsizetype>(length));
    if (bytes.contains('\0')) {
        return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}

QByteArray PlistFile::toXml(plist_t node)
{
    if (node == nullptr) {
        return {};
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    if (xml == nullptr) {
        return {};
    }
    QByteArray result(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return result;
}

bool PlistFile::write(const QString& path, plist_t node)
{
    const QByteArray xml = toXml(node);
    if (path.isEmpty() || xml.isEmpty()) {
        return false;
    }
    const AtomicFile::Outcome outcome = AtomicFile::write(path, xml);
    if (!outcome.ok) {
        qWarning("%s", qUtf8Printable(outcome.message));
    }
    return outcome.ok;
}
