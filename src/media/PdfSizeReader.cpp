#include "media/PdfSizeReader.h"

#include "media/HeaderFields.h"
#include "media/ImageSizeProbe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

using header_fields::bigEndian;
using header_fields::kNoSize;
using header_fields::sizeOf;

namespace {
// Longest object body searched for keys; a longer object (or one without "endobj") is
// searched in its first kMaxObjectBytes only.
constexpr qsizetype kMaxObjectBytes = 1024 * 1024;
// Depth of the page tree followed; deeper trees (or cycles) fall back to the first MediaBox.
constexpr int kMaxTreeDepth = 64;
// Objects looked up by reference per file. Each lookup reads at most kMaxObjectBytes, so the
// whole measurement stays linear in the file's size.
constexpr int kMaxLookups = 128;
// Objects indexed per file; a file with more plain-text objects falls back to the first
// MediaBox for the ones beyond.
constexpr std::size_t kMaxIndexedObjects = std::size_t { 1 } << 20;
// Longest run of white space between the parts of "N G obj".
constexpr qsizetype kMaxHeaderSpace = 32;

bool isPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isPdfDelimiter(char c)
{
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

qsizetype skipSpace(QByteArrayView data, qsizetype at)
{
    while (at < data.size() && isPdfSpace(data[at])) {
        ++at;
    }
    return at;
}

// A non-negative integer token at `at`; `next` is set past it.
std::optional<quint64> integerAt(QByteArrayView data, qsizetype at, qsizetype& next)
{
    quint64 value = 0;
    qsizetype end = at;
    // Ten digits are plenty for object numbers and keep the value from overflowing.
    while (end < data.size() && isDigit(data[end]) && end - at < 10) {
        value = value * 10 + static_cast<quint64>(data[end] - '0');
        ++end;
    }
    if (end == at || (end < data.size() && isDigit(data[end]))) {
        return std::nullopt;
    }
    next = end;
    return value;
}

// A real or integer token ("-12.5", ".5", "+3") at `at`; `next` is set past it.
std::optional<double> numberAt(QByteArrayView data, qsizetype at, qsizetype& next)
{
    qsizetype end = at;
    if (end < data.size() && (data[end] == '-' || data[end] == '+')) {
        ++end;
    }
    bool digits = false;
    bool point = false;
    while (end < data.size() && end - at < 32) {
        if (isDigit(data[end])) {
            digits = true;
        } else if (data[end] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    if (!digits) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = data.sliced(at, end - at).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    next = end;
    return value;
}

struct Reference {
    quint64 number = 0;
    quint64 generation = 0;
};

// An indirect reference "N G R" at `at` (after optional white space).
std::optional<Reference> referenceAt(QByteArrayView data, qsizetype at)
{
    qsizetype next = 0;
    const auto number = integerAt(data, skipSpace(data, at), next);
    if (!number) {
        return std::nullopt;
    }
    const qsizetype generationAt = skipSpace(data, next);
    if (generationAt == next) {
        return std::nullopt;
    }
    const auto generation = integerAt(data, generationAt, next);
    if (!generation) {
        return std::nullopt;
    }
    const qsizetype r = skipSpace(data, next);
    if (r == next || r >= data.size() || data[r] != 'R'
        || (r + 1 < data.size() && !isPdfSpace(data[r + 1]) && !isPdfDelimiter(data[r + 1]))) {
        return std::nullopt;
    }
    return Reference { *number, *generation };
}

// Positions just after each occurrence of the name key (not of a longer name starting with
// it), from `from` on; -1 when there is none.
qsizetype keyEnd(QByteArrayView data, QByteArrayView key, qsizetype from)
{
    while (from >= 0 && from < data.size()) {
        const qsizetype at = data.indexOf(key, from);
        if (at < 0) {
            return -1;
        }
        const qsizetype end = at + key.size();
        if (end == data.size() || isPdfSpace(data[end]) || isPdfDelimiter(data[end])) {
            return end;
        }
        from = at + 1;
    }
    return -1;
}

// The first value of the key that is an indirect reference.
std::optional<Reference> referenceOfKey(QByteArrayView body, QByteArrayView key)
{
    for (qsizetype end = keyEnd(body, key, 0); end >= 0; end = keyEnd(body, key, end)) {
        if (const auto reference = referenceAt(body, end)) {
            return reference;
        }
    }
    return std::nullopt;
}

// The digits that end just before `end`, at most ten; `begin` is set to the first digit.
std::optional<quint64> integerBefore(QByteArrayView data, qsizetype end, qsizetype& begin)
{
    begin = end;
    while (begin > 0 && isDigit(data[begin - 1]) && end - begin < 10) {
        --begin;
    }
    if (begin == end || (begin > 0 && isDigit(data[begin - 1]))) {
        return std::nullopt;
    }
    qsizetype next = 0;
    return integerAt(data, begin, next);
}

// White space that ends just before `end`, at most kMaxHeaderSpace; where it starts.
qsizetype spaceBefore(QByteArrayView data, qsizetype end)
{
    qsizetype begin = end;
    while (begin > 0 && isPdfSpace(data[begin - 1]) && end - begin < kMaxHeaderSpace) {
        --begin;
    }
    return begin;
}

// Where each object is defined, found in one pass over the file, and the bodies looked up
// through it. Incremental updates append newer definitions; the last one counts.
class PdfObjects {
public:
    explicit PdfObjects(QByteArrayView data)
        : m_data(data)
    {
        const QByteArrayView keyword("obj");
        for (qsizetype at = data.indexOf(keyword); at >= 0; at = data.indexOf(keyword, at + 3)) {
            const qsizetype end = at + keyword.size();
            if (end < data.size() && !isPdfSpace(data[end]) && !isPdfDelimiter(data[end])) {
                continue;
            }
            const qsizetype generationEnd = spaceBefore(data, at);
            if (generationEnd == at) {
                continue;
            }
            qsizetype generationBegin = 0;
            const auto generation = integerBefore(data, generationEnd, generationBegin);
            // Generation numbers have at most five digits.
            if (!generation || *generation > 0xffff) {
                continue;
            }
            const qsizetype numberEnd = spaceBefore(data, generationBegin);
            if (numberEnd == generationBegin) {
                continue;
            }
            qsizetype numberBegin = 0;
            const auto number = integerBefore(data, numberEnd, numberBegin);
            if (!number) {
                continue;
            }
            if (m_starts.size() >= kMaxIndexedObjects) {
                break;
            }
            m_starts.emplace_back(key({ *number, *generation }), end);
        }
        // Stable: for equal keys the file's order stays, so the last entry is the newest.
        std::stable_sort(m_starts.begin(), m_starts.end(),
            [](const Start& a, const Start& b) { return a.first < b.first; });
    }

    // The text between "N G obj" and "endobj" of the object's last definition; empty when it
    // is not written out in plain text or the lookups are used up.
    QByteArrayView body(const Reference& reference)
    {
        if (reference.generation > 0xffff || ++m_lookups > kMaxLookups) {
            return {};
        }
        const quint64 wanted = key(reference);
        const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), wanted,
            [](quint64 value, const Start& entry) { return value < entry.first; });
        if (after == m_starts.begin() || std::prev(after)->first != wanted) {
            return {};
        }
        const qsizetype start = std::prev(after)->second;
        const QByteArrayView window
            = m_data.sliced(start, std::min(m_data.size() - start, kMaxObjectBytes));
        const qsizetype end = window.indexOf(QByteArrayView("endobj"));
        return end < 0 ? window : window.first(end);
    }

private:
    using Start = std::pair<quint64, qsizetype>;

    // Object numbers have at most ten digits (below 2^34), generations at most 16 bits.
    static quint64 key(const Reference& reference)
    {
        return (reference.number << 16) | reference.generation;
    }

    QByteArrayView m_data;
    std::vector<Start> m_starts;
    int m_lookups = 0;
};

// "[llx lly urx ury]" at `at`.
std::optional<QSizeF> rectangleAt(QByteArrayView data, qsizetype at)
{
    at = skipSpace(data, at);
    if (at >= data.size() || data[at] != '[') {
        return std::nullopt;
    }
    double values[4] = {};
    qsizetype next = at + 1;
    for (double& value : values) {
        const auto number = numberAt(data, skipSpace(data, next), next);
        if (!number) {
            return std::nullopt;
        }
        value = *number;
    }
    const double width = std::fabs(values[2] - values[0]);
    const double height = std::fabs(values[3] - values[1]);
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    return QSizeF(width, height);
}

// The first readable /MediaBox in the text, written in place or as a reference to an array.
std::optional<QSizeF> mediaBoxIn(PdfObjects& objects, QByteArrayView text)
{
    const QByteArrayView key("/MediaBox");
    for (qsizetype end = keyEnd(text, key, 0); end >= 0; end = keyEnd(text, key, end)) {
        if (const auto box = rectangleAt(text, end)) {
            return box;
        }
        if (const auto reference = referenceAt(text, end)) {
            if (const auto box = rectangleAt(objects.body(*reference), 0)) {
                return box;
            }
        }
    }
    return std::nullopt;
}

// The first entry of the node's /Kids array.
std::optional<Reference> firstKid(QByteArrayView body)
{
    const qsizetype end = keyEnd(body, "/Kids", 0);
    if (end < 0) {
        return std::nullopt;
    }
    const qsizetype open = skipSpace(body, end);
    if (open >= body.size() || body[open] != '[') {
        return std::nullopt;
    }
    return referenceAt(body, open + 1);
}

// The newest trailer's (or cross-reference stream's) /Root.
std::optional<Reference> rootReference(QByteArrayView data)
{
    const QByteArrayView key("/Root");
    qsizetype from = data.size();
    while (from >= 0) {
        const qsizetype at = data.lastIndexOf(key, from);
        if (at < 0) {
            return std::nullopt;
        }
        if (const auto reference = referenceAt(data, at + key.size())) {
            return reference;
        }
        if (at == 0) {
            return std::nullopt;
        }
        from = at - 1;
    }
    return std::nullopt;
}

std::optional<QSizeF> firstPageMediaBox(QByteArrayView data, PdfObjects& objects)
{
    const auto root = rootReference(data);
    if (!root) {
        return std::nullopt;
    }
    auto node = referenceOfKey(objects.body(*root), "/Pages");
    // A page takes the MediaBox of its nearest ancestor that has one.
    std::optional<QSizeF> inherited;
    for (int depth = 0; node && depth < kMaxTreeDepth; ++depth) {
        const QByteArrayView body = objects.body(*node);
        if (body.isEmpty()) {
            return std::nullopt;
        }
        if (const auto box = mediaBoxIn(objects, body)) {
            inherited = box;
        }
        node = firstKid(body);
        if (!node) {
            // A node without kids is the first page.
            return inherited;
        }
    }
    return std::nullopt;
}

} // namespace

bool PdfSizeReader::recognises(QByteArrayView head) const
{
    return head.startsWith("%PDF-");
}

qint64 PdfSizeReader::bytesNeeded() const
{
    return ImageSizeProbe::kMaxPdfBytes;
}

QSizeF PdfSizeReader::size(QByteArrayView data) const
{
    if (!recognises(data)) {
        return kNoSize;
    }
    PdfObjects objects(data);
    if (const auto box = firstPageMediaBox(data, objects)) {
        return *box;
    }
    if (const auto box = mediaBoxIn(objects, data)) {
        return *box;
    }
    return kNoSize;
}
