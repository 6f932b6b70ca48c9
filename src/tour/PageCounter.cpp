/*
 * Draws the tour's page counter and loads fonts from the application's resources. counterImage()
 * chains the steps: counterText() paints the number on a filled square in the font from
 * counterFont(), then roundCorners() cuts that square to shape. fontFromBundle() also serves
 * callers outside the counter.
 */
#include "tour/PageCounter.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

std::optional<QFont> PageCounter::fontFromBundle(
    const QString& name, const QString& type, double size)
{
    // Each resource is registered once; -1 remembers one that is no font.
    static QHash<QString, int> registered;
    const QString file = name + QLatin1Char('.') + type;
    for (const char* folder : { ":/fonts/", ":/images/" }) {
        const QString path = QLatin1String(folder) + file;
        if (!QFile::exists(path)) {
            continue;
        }
        // A failed registration is found here too, so a broken file is not loaded again on each
        // call.
        auto found = registered.constFind(path);
        if (found == registered.constEnd()) {
            found = registered.insert(path, QFontDatabase::addApplicationFont(path));
        }
        // A file that exists but is no font ends the search; the second folder is tried only when
        // the first lacks the file.
        if (found.value() < 0) {
            return std::nullopt;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(found.value());
        if (families.isEmpty()) {
            return std::nullopt;
        }
        QFont font(families.first());
        font.setPixelSize(qRound(size));
        return font;
    }
    return std::nullopt;
}

QFont PageCounter::counterFont()
{
    if (auto font = fontFromBundle(QLatin1String(kFontName), QLatin1String(kFontType), kFontSize)) {
        return *font;
    }
    QFont fallback = QApplication::font();
    fallback.setBold(true);
    fallback.setPixelSize(qRound(kFontSize));
    return fallback;
}

QImage PageCounter::counterText(const QString& text, const QColor& background)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);

    const QFont font = counterFont();
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    // The Part's origin counts y upwards from the bottom edge; the line box's top in image
    // rows is kSize minus its top edge there.
    const double x = (kSize - width) / 2.0;
    // For a line height of 22 this gives (32 - 22) / 2 + 1 = 6, and the top below becomes 32 - (6
    // + 22) = 4, one pixel higher than exact centring.
    const double bottomUp = (kSize - height) / 2.0 + 1.0;
    const double top = kSize - (bottomUp + height);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // drawText() takes the baseline, so the ascent is added to the line box's top.
    painter.drawText(QPointF(x, top + metrics.ascent()), text);
    return image;
}

QImage PageCounter::roundCorners(const QImage& image, double xRadius, double yRadius)
{
    QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; the corners outside the path must be cleared to stay
    // transparent.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(image.size())), xRadius, yRadius);
    // Filling the path with the image is the clip, with smooth edges.
    painter.setPen(Qt::NoPen);
    // The brush texture starts at the painter's origin, as the path does, so the pixels land where
    // they were in the source.
    painter.setBrush(QBrush(image));
    painter.drawPath(clip);
    return rounded;
}

QImage PageCounter::counterImage(qint64 number)
{
    // A radius of 16 is half of kSize, which turns the square into a full circle.
    return roundCorners(counterText(QString::number(number), Qt::black), 16.0, 16.0);
}
