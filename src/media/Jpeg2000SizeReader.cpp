#include "media/Jpeg2000SizeReader.h"

#include "media/HeaderFields.h"
#include "media/ImageSizeProbe.h"

#include <limits>
#include <optional>

using header_fields::bigEndian;
using header_fields::kNoSize;
using header_fields::sizeOf;

namespace {
constexpr char kJp2Signature[] = "\x00\x00\x00\x0c\x6a\x50\x20\x20\x0d\x0a\x87\x0a";
constexpr char kCodestreamStart[] = "\xff\x4f\xff\x51";
// Boxes looked at before giving up; real files have fewer than ten in front of the codestream.
constexpr int kMaxBoxes = 256;

QByteArrayView jp2Signature()
{
    return { kJp2Signature, sizeof(kJp2Signature) - 1 };
}

QByteArrayView codestreamStart()
{
    return { kCodestreamStart, sizeof(kCodestreamStart) - 1 };
}

struct Box {
    QByteArrayView type;
    qsizetype payload = 0;
    // May lie beyond the data when only the file's start was read.
    qsizetype end = 0;
};

// The box whose header starts at offset; `limit` is where the enclosing box ends.
std::optional<Box> boxAt(QByteArrayView data, qsizetype offset, qsizetype limit)
{
    const auto length = bigEndian(data, offset, 4);
    if (!length || offset + 8 > limit || offset + 8 > data.size()) {
        return std::nullopt;
    }
    const QByteArrayView type = data.sliced(offset + 4, 4);
    if (*length == 0) {
        // The last box, up to the end of the enclosing box or the file.
        return Box { type, offset + 8, limit };
    }
    quint64 size = *length;
    qsizetype header = 8;
    if (size == 1) {
        const auto extended = bigEndian(data, offset + 8, 8);
        if (!extended) {
            return std::nullopt;
        }
        size = *extended;
        header = 16;
    }
    // The upper bound only keeps the sum below from overflowing.
    if (size < static_cast<quint64>(header) || size > (quint64 { 1 } << 48)) {
        return std::nullopt;
    }
    return Box { type, offset + header, offset + static_cast<qsizetype>(size) };
}

// The SIZ marker segment of a codestream that starts at offset.
QSizeF codestreamSize(QByteArrayView data, qsizetype offset)
{
    if (offset < 0 || offset > data.size() || !data.sliced(offset).startsWith(codestreamStart())) {
        return kNoSize;
    }
    const qsizetype siz = offset + 4;
    const auto length = bigEndian(data, siz, 2);
    const auto components = bigEndian(data, siz + 36, 2);
    if (!length || !components || *components == 0 || *components > 16384
        || *length != 38 + 3 * *components || siz + static_cast<qsizetype>(*length) > data.size()) {
        return kNoSize;
    }
    const quint64 xsiz = *bigEndian(data, siz + 4, 4);
    const quint64 ysiz = *bigEndian(data, siz + 8, 4);
    const quint64 xosiz = *bigEndian(data, siz + 12, 4);
    const quint64 yosiz = *bigEndian(data, siz + 16, 4);
    if (xsiz <= xosiz || ysiz <= yosiz) {
        return kNoSize;
    }
    return sizeOf(xsiz - xosiz, ysiz - yosiz);
}

// The image header box (ihdr) among the sub-boxes of the JP2 header box.
QSizeF imageHeaderSize(QByteArrayView data, const Box& header)
{
    const qsizetype limit = std::min(header.end, data.size());
    qsizetype at = header.payload;
    for (int count = 0; count < kMaxBoxes && at < limit; ++count) {
        const auto box = boxAt(data, at, limit);
        if (!box || box->end > limit) {
            return kNoSize;
        }
        if (box->type == "ihdr") {
            constexpr qsizetype kFields = 14;
            if (box->end - box->payload < kFields) {
                return kNoSize;
            }
            const quint64 height = *bigEndian(data, box->payload, 4);
            const quint64 width = *bigEndian(data, box->payload + 4, 4);
            const quint64 components = *bigEndian(data, box->payload + 8, 2);
            const quint64 compression = *bigEndian(data, box->payload + 11, 1);
            // Compression type 7 is the only one the standard allows.
            if (components == 0 || compression != 7) {
                return kNoSize;
            }
            return sizeOf(width, height);
        }
        at = box->end;
    }
    return kNoSize;
}

} // namespace

bool Jpeg2000SizeReader::recognises(QByteArrayView head) const
{
    return head.startsWith(jp2Signature()) || head.startsWith(codestreamStart());
}

qint64 Jpeg2000SizeReader::bytesNeeded() const
{
    return ImageSizeProbe::kMaxHeaderBytes;
}

QSizeF Jpeg2000SizeReader::size(QByteArrayView data) const
{
    if (data.startsWith(codestreamStart())) {
        return codestreamSize(data, 0);
    }
    if (!data.startsWith(jp2Signature())) {
        return kNoSize;
    }
    qsizetype at = 0;
    for (int count = 0; count < kMaxBoxes && at < data.size(); ++count) {
        // The top-level boxes run to the end of the file, which may lie beyond the data.
        const auto box = boxAt(data, at, std::numeric_limits<qsizetype>::max() / 2);
        if (!box) {
            return kNoSize;
        }
        if (box->type == "jp2h") {
            return imageHeaderSize(data, *box);
        }
        if (box->type == "jp2c") {
            return codestreamSize(data, box->payload);
        }
        at = box->end;
    }
    return kNoSize;
}
