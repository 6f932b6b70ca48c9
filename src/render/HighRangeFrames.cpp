/*
 * Turns the float light of one frame into a picture file with a single call, either a 16-bit PNG
 * or a half-float EXR. The PNG path sends the light through displayLight() with the frame's
 * background, highlights and backdrop and then quantises it; the EXR path reads the light
 * directly, so those three settings have no effect there. Both build the whole picture in memory
 * before writing and keep nothing between calls.
 */
#include "render/HighRangeFrames.h"

#include "render/FrameLight.h"

#include <QFile>
#include <QImage>

#include <ImfChromaticities.h>
#include <ImfHeader.h>
#include <ImfRgbaFile.h>
#include <ImfStandardAttributes.h>

#include <algorithm>
#include <exception>
#include <vector>

namespace starbloom::render {

bool writePng16(const HighRangeFrame& frame, const QString& path, std::string& error)
{
    const std::size_t pixels
        = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    std::vector<float> display(pixels * 4);
    displayLight(
        frame.light, display.data(), pixels, frame.background, frame.highlights, frame.backdrop);
    QImage image(frame.width, frame.height,
        frame.transparent ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    if (image.isNull()) {
        error = "out of memory for a " + std::to_string(frame.width) + " x "
            + std::to_string(frame.height) + " frame";
        return false;
    }
    // Rounds to the nearest of 65536 levels: 0.5 becomes 32767.5 + 0.5 = 32768. The clamp has to
    // come first, or a value above 1 would wrap around in 16 bits and turn dark or arbitrary.
    auto level = [](float v) {
        return static_cast<quint16>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f));
    };
    for (int y = 0; y < frame.height; ++y) {
        auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
        const float* in = display.data() + static_cast<std::size_t>(y) * frame.width * 4;
        for (int x = 0; x < frame.width; ++x) {
            const float* p = in + static_cast<std::size_t>(x) * 4;
            float a = 1.0f;
            if (frame.transparent) {
                // As LightAlpha.h: the brightest channel is the alpha, the colour divided by it.
                a = std::max(p[0], std::max(p[1], p[2]));
            }
            // An opaque frame has a = 1, so the division changes nothing. A transparent (0.2, 0.1,
            // 0) becomes colour (1, 0.5, 0) with alpha 0.2, and a pixel without light is written
            // as clear black instead of dividing by zero.
            for (int c = 0; c < 3; ++c) {
                row[x * 4 + c] = level(a > 0.0f ? p[c] / a : 0.0f);
            }
            row[x * 4 + 3] = level(a);
        }
    }
    if (!image.save(path, "PNG")) {
        error = "cannot write '" + path.toStdString() + "'";
        return false;
    }
    return true;
}

bool writeExr(const HighRangeFrame& frame, const QString& path, std::string& error)
{
    const std::size_t pixels
        = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    std::vector<Imf::Rgba> out(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const float* p = frame.light + i * 4;
        const float r = std::max(p[0], 0.0f);
        const float g = std::max(p[1], 0.0f);
        const float b = std::max(p[2], 0.0f);
        // Taken before decoding and capped at 1, while the colours are not capped: light (2, 0.5,
        // 0) gets alpha 1 and keeps its red above white.
        const float a = frame.transparent ? std::min(1.0f, std::max(r, std::max(g, b))) : 1.0f;
        out[i] = Imf::Rgba(decodeSrgb(r), decodeSrgb(g), decodeSrgb(b), a);
    }
    try {
        Imf::Header header(frame.width, frame.height);
        header.compression() = Imf::ZIP_COMPRESSION;
        Imf::addChromaticities(header, Imf::Chromaticities()); // Rec.709 primaries, D65
        Imf::RgbaOutputFile file(QFile::encodeName(path).constData(), header,
            frame.transparent ? Imf::WRITE_RGBA : Imf::WRITE_RGB);
        // Strides count pixels, one across and one width down. The library keeps only the pointer,
        // so the buffer must stay alive until writePixels() returns.
        file.setFrameBuffer(out.data(), 1, static_cast<std::size_t>(frame.width));
        file.writePixels(frame.height);
    } catch (const std::exception& failure) {
        std::string why = failure.what();
        why = why.substr(0, why.find('\n')); // one line for the last line of the command
        error = "cannot write '" + path.toStdString() + "': " + why;
        return false;
    }
    return true;
}

} // namespace starbloom::render
