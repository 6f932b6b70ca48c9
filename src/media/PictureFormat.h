#pragma once

#include <QString>

#include <optional>

// The still-picture formats, in the order of the export dialog's format popup.
enum class PictureFormat { Bmp, Gif, Jpeg, Jpeg2000, Png, Tiff };

inline constexpr int kPictureFormatCount = 6;

// File name extension without the dot: "bmp", "gif", "jpg", "jp2", "png", "tif".
QString pictureExtension(PictureFormat format);

// Popup index 0..5.
int pictureFormatIndex(PictureFormat format);

// Format code 1..6 (popup index + 1), as handed to the picture writer.
int pictureFormatCode(PictureFormat format);

// Nothing for an index outside 0..5.
std::optional<PictureFormat> pictureFormatFromIndex(int index);

// Nothing for a code outside 1..6.
std::optional<PictureFormat> pictureFormatFromCode(int code);

// True for the formats that use the compression factor (JPEG and JPEG 2000).
bool pictureFormatUsesCompression(PictureFormat format);
