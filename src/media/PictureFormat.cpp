/*
 * Maps the still-picture formats to file extensions and to two numberings, an index from 0 and a
 * code from 1. The code functions go through the index functions, so the range check sits in one
 * place.
 */
#include "media/PictureFormat.h"

QString pictureExtension(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Bmp:
        return QStringLiteral("bmp");
    case PictureFormat::Gif:
        return QStringLiteral("gif");
    case PictureFormat::Jpeg:
        return QStringLiteral("jpg");
    case PictureFormat::Jpeg2000:
        return QStringLiteral("jp2");
    case PictureFormat::Png:
        return QStringLiteral("png");
    case PictureFormat::Tiff:
        return QStringLiteral("tif");
    }
    return {};
}

int pictureFormatIndex(PictureFormat format)
{
    return static_cast<int>(format);
}

int pictureFormatCode(PictureFormat format)
{
    return pictureFormatIndex(format) + 1;
}

std::optional<PictureFormat> pictureFormatFromIndex(int index)
{
    // Checked before the cast, which would otherwise produce a value that matches no enumerator.
    if (index < 0 || index >= kPictureFormatCount) {
        return std::nullopt;
    }
    return static_cast<PictureFormat>(index);
}

std::optional<PictureFormat> pictureFormatFromCode(int code)
{
    // Code 1 becomes index 0; code 0 becomes -1 and is refused.
    return pictureFormatFromIndex(code - 1);
}

bool pictureFormatUsesCompression(PictureFormat format)
{
    return format == PictureFormat::Jpeg || format == PictureFormat::Jpeg2000;
}
