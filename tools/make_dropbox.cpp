// Draws the drop target's picture "dropboxImage": make_dropbox [output.png]
// A dark well with a dashed amber edge, a small landscape picture and an arrow into it.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv)
{
    // Fonts and painting need an application object; no window is opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral("resources/images/dropboxImage.png");
    constexpr int kSize = 192;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor amber(0xe0, 0x8a, 0x2c);
    const QRectF well(6, 6, kSize - 12, kSize - 12);
    p.setBrush(QColor(0x1e, 0x1f, 0x22));
    QPen edge(amber, 5, Qt::DashLine, Qt::RoundCap);
    edge.setDashPattern({ 2.4, 1.8 });
    p.setPen(edge);
    p.drawRoundedRect(well, 22, 22);

    // The picture: a frame with hills and a star burst above them.
    const QRectF photo(44, 84, 104, 76);
    p.setPen(QPen(QColor(0xd9, 0xda, 0xdf), 4));
    p.setBrush(QColor(0x2b, 0x2d, 0x31));
    p.drawRoundedRect(photo, 8, 8);
    QPainterPath hills;
    hills.moveTo(photo.left() + 6, photo.bottom() - 6);
    hills.lineTo(photo.left() + 38, photo.top() + 36);
    hills.lineTo(photo.left() + 58, photo.top() + 52);
    hills.lineTo(photo.left() + 76, photo.top() + 30);
    hills.lineTo(photo.right() - 6, photo.bottom() - 6);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6c, 0x6e, 0x74));
    p.drawPath(hills);
    const QPointF burst(photo.left() + 26, photo.top() + 20);
    p.setPen(QPen(QColor(0xff, 0xd0, 0x60), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        QLineF ray(burst, burst + QPointF(11, 0));
        ray.setAngle(i * 45.0);
        p.drawLine(ray);
    }

    // The arrow pointing down into the picture.
    QPainterPath arrow;
    arrow.moveTo(86, 22);
    arrow.lineTo(106, 22);
    arrow.lineTo(106, 50);
    arrow.lineTo(122, 50);
    arrow.lineTo(96, 76);
    arrow.lineTo(70, 50);
    arrow.lineTo(86, 50);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(amber);
    p.drawPath(arrow);
    p.end();

    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "make_dropbox: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
