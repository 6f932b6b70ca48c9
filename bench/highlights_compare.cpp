// Compares two renders of the same frame, one with highlights cut at full intensity and one
// with the soft shoulder, over a region: pure-white pixels, average brightness, whether the
// pixels below the knee are unchanged, and how many lit pixels read as the colour of their
// light. Optionally writes the two crops side by side, enlarged, for looking at.
//
//   bench_highlights_compare CLIP.png SOFT.png [X Y W H] [--side-by-side OUT.png]

#include "particles/Highlights.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Stats {
    long long pureWhite = 0;
    long long lit = 0; // pixels brighter than the background by a visible step
    long long redLit = 0; // of those, red clearly the strongest channel
    double redShare() const
    {
        return lit > 0 ? 100.0 * static_cast<double>(redLit) / static_cast<double>(lit) : 0.0;
    }
    double luma = 0.0; // mean Rec. 709 luma, 0..1
};

Stats measure(const QImage& image, const QRect& region, QRgb background)
{
    Stats s;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p);
            const int g = qGreen(p);
            const int b = qBlue(p);
            if (r == 255 && g == 255 && b == 255) {
                ++s.pureWhite;
            }
            s.luma += (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0;
            const int lift
                = std::max({ r - qRed(background), g - qGreen(background), b - qBlue(background) });
            if (lift > 24) {
                ++s.lit;
                if (r > 1.25 * std::max(g, b)) {
                    ++s.redLit;
                }
            }
        }
    }
    s.luma /= static_cast<double>(region.width()) * region.height();
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(
            stderr, "usage: %s CLIP.png SOFT.png [X Y W H] [--side-by-side OUT.png]\n", argv[0]);
        return 2;
    }
    const QImage clip
        = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage soft
        = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (clip.isNull() || soft.isNull() || clip.size() != soft.size()) {
        std::fprintf(stderr, "two readable images of the same size are needed\n");
        return 2;
    }
    QRect region = clip.rect();
    std::string sideBySide;
    int i = 3;
    if (argc >= 7 && std::string(argv[3]).rfind("--", 0) != 0) {
        region
            = QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]))
                  .intersected(clip.rect());
        i = 7;
    }
    for (; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--side-by-side") {
            sideBySide = argv[i + 1];
        }
    }
    // The most common pixel of the clipped frame's corner is taken as the background.
    const QRgb background = clip.pixel(0, 0);
    const Stats a = measure(clip, region, background);
    const Stats b = measure(soft, region, background);

    // Below the knee the soft render must match exactly.
    const int knee = static_cast<int>(starbloom::particles::kHighlightKnee * 255.0f);
    long long belowKnee = 0;
    long long belowKneeChanged = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = clip.pixel(x, y);
            if (std::max({ qRed(p), qGreen(p), qBlue(p) }) < knee) {
                ++belowKnee;
                belowKneeChanged += soft.pixel(x, y) != p ? 1 : 0;
            }
        }
    }
    std::printf(
        "region %dx%d at (%d, %d)\n", region.width(), region.height(), region.x(), region.y());
    std::printf("%-22s %12s %12s\n", "", "clip", "soft");
    std::printf("%-22s %12lld %12lld\n", "pure white pixels", a.pureWhite, b.pureWhite);
    std::printf("%-22s %12.5f %12.5f  (soft/clip %.3f)\n", "mean luma", a.luma, b.luma,
        a.luma > 0 ? b.luma / a.luma : 0.0);
    std::printf("%-22s %12lld %12lld\n", "lit pixels", a.lit, b.lit);
    std::printf("%-22s %11.1f%% %11.1f%%\n", "lit pixels reading red", a.redShare(), b.redShare());
    std::printf("below the knee: %lld pixels, %lld changed\n", belowKnee, belowKneeChanged);

    if (!sideBySide.empty()) {
        const int zoom = region.width() <= 320 ? 3 : 1;
        QImage out(region.width() * zoom * 2 + 8, region.height() * zoom, QImage::Format_RGB32);
        out.fill(Qt::gray);
        QPainter painter(&out);
        const QRect left(0, 0, region.width() * zoom, region.height() * zoom);
        painter.drawImage(left, clip, region);
        painter.drawImage(left.translated(left.width() + 8, 0), soft, region);
        painter.end();
        if (!out.save(QString::fromLocal8Bit(sideBySide.c_str()))) {
            std::fprintf(stderr, "could not write %s\n", sideBySide.c_str());
            return 1;
        }
    }
    return 0;
}
