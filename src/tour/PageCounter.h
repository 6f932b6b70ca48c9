#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <optional>

// The tour's round page counter: the page number in white on a black disc, 32 × 32, in the
// bundled font "Univercity" at size 18. Without that font the application font is used in
// bold at the same size, so the number stays readable.
class PageCounter {
public:
    static constexpr int kSize = 32;
    static constexpr double kFontSize = 18.0;
    static constexpr const char* kFontName = "Univercity";
    static constexpr const char* kFontType = "otf";

    // The counter image for page `number`: the square rounded with radii 16 and 16.
    static QImage counterImage(qint64 number);

    // The `kSize` square filled with `background`, `text` drawn in white and centred: the
    // text's line box starts at x = (32 − width) / 2 and its bottom edge at
    // (32 − height) / 2 + 1 above the bottom of the square.
    static QImage counterText(const QString& text, const QColor& background);
    // A new image of the same size holding `image` clipped to the rounded rectangle over
    // the whole image.
    static QImage roundCorners(const QImage& image, double xRadius, double yRadius);

    // The font resource `name`.`type` from the application's resources (fonts and images),
    // at pixel size `size`; nothing when the resource is missing or is not a font.
    static std::optional<QFont> fontFromBundle(
        const QString& name, const QString& type, double size);

    // The counter's font: "Univercity", or the fallback above.
    static QFont counterFont();
};
