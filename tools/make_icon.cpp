// Renders the application icon at one size as a PNG for the hicolor theme:
// make_icon [icon.svg] [output.png] [side]

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString input
        = QString::fromLocal8Bit(argc > 1 ? argv[1] : "resources/icons/starbloom.svg");
    const QString output
        = QString::fromLocal8Bit(argc > 2 ? argv[2] : "resources/desktop/starbloom-256.png");
    const int side = argc > 3 ? std::atoi(argv[3]) : 256;
    QImageReader reader(input);
    reader.setScaledSize(QSize(side, side));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || !image.save(output, "PNG")) {
        std::fprintf(stderr, "make_icon: cannot render %s\n", argv[1]);
        return 1;
    }
    return 0;
}
