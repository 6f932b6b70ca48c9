#pragma once

#include "media/EncodeResult.h"
#include "media/PictureFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Still-picture encoding for the six export formats. Usable without an application object and
// from any thread (QImage and the codec libraries are reentrant).
//
// Input: any non-null QImage; stage snapshots come as ARGB32_Premultiplied or RGB32 and may
// have fully transparent borders. Alpha is kept by PNG, TIFF and lossless JPEG 2000; GIF maps
// fully transparent pixels to a transparent index; BMP, JPEG and lossy JPEG 2000 composite the
// image over black.
//
// compressionFactor: 0..1, 1 = best quality (the dialog offers 1.0, 0.95 ... 0.05). Only JPEG
// (quality round(factor * 100), 1..100) and JPEG 2000 (1.0 = lossless) use it.
//
// Time on a busy 1920 x 1080 stage (bench_media): BMP, JPEG, TIFF and PNG 15..150 ms; GIF about
// 0.3 s; JPEG 2000 0.1 s on many cores but 0.6 s on one, so encode big stages off the GUI
// thread. At 640 x 480 PNG takes about 12 ms, GIF about 50 ms, the rest under 25 ms.

// Encodes into `out` (replaced). `out` is empty on failure.
EncodeResult encodePicture(
    const QImage& image, PictureFormat format, float compressionFactor, QByteArray& out);

// What happens to a file that already lies at the target path.
enum class ExistingFile {
    Replace, // replaced by the complete new file
    Keep, // kept: the write fails instead, even if the file appeared a moment ago
};

// Encodes, then writes the file whole and atomically: on failure (encoding, folder gone, no
// permission, disk full, a kept file in the way) no file and no temporary file is left at or
// beside `path`.
EncodeResult writePicture(const QImage& image, const QString& path, PictureFormat format,
    float compressionFactor, ExistingFile existing = ExistingFile::Replace);
