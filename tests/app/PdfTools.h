#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Reads printed PDF files with poppler's tools, which the program itself does not use.
namespace PdfTools {

struct ImageEntry {
    int page = 0;
    int width = 0;
    int height = 0;
};

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count from pdfinfo; 0 when the file is no PDF.
inline int pageCount(const QString& pdf)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), { pdf }).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Pages:"))) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return 0;
}

// The images of the file as pdfimages lists them (page, width, height).
inline QList<ImageEntry> images(const QString& pdf)
{
    QList<ImageEntry> result;
    const QStringList lines = run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf })
                                  .split(QLatin1Char('\n'));
    // Two header lines, then one line per image.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).simplified().split(QLatin1Char(' '));
        if (fields.size() >= 5) {
            result.append({ fields.at(0).toInt(), fields.at(3).toInt(), fields.at(4).toInt() });
        }
    }
    return result;
}

// Page `page` (1-based) rendered at `dpi`; null when it cannot be rendered.
inline QImage renderPage(const QString& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const QString n = QString::number(page);
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
            n, QStringLiteral("-l"), n, QStringLiteral("-singlefile"), pdf, prefix });
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace PdfTools
