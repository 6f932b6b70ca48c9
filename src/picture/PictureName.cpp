#include "picture/PictureName.h"

#include "store/SettingsStore.h"

#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace {

// What the name test counts as showing nothing: tabs, the Unicode space separators, format
// characters (zero-width space and joiners, byte order mark, soft hyphen), other control
// characters, and the letters that are drawn blank. Line breaks are ordinary characters here.
bool isBlank(char32_t c)
{
    switch (c) {
    case U'\t':
    case 0x115F: // Hangul choseong filler
    case 0x1160: // Hangul jungseong filler
    case 0x2800: // braille pattern blank
    case 0x3164: // Hangul filler
    case 0xFFA0: // halfwidth Hangul filler
        return true;
    case U'\n':
    case U'\r':
        return false;
    default:
        break;
    }
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Other_Format
        || category == QChar::Other_Control;
}

bool isOnlyBlank(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(),
        [](uint c) { return isBlank(static_cast<char32_t>(c)); });
}

} // namespace

bool PictureName::isValidName(const QString& name, int minLength)
{
    return problem(name, minLength) == Problem::None;
}

PictureName::Problem PictureName::problem(const QString& name, int minLength)
{
    if (name.size() < minLength || name.isEmpty()) {
        return Problem::TooShort;
    }
    if (name.front() == u'.') {
        return Problem::LeadingDot;
    }
    if (isOnlyBlank(name)) {
        return Problem::Blank;
    }
    if (name.toUtf8().size() > kMaxBaseNameBytes) {
        return Problem::TooLong;
    }
    if (name.contains(u':') || name.contains(u'/')) {
        return Problem::Separator;
    }
    return Problem::None;
}

const char* PictureName::problemKey(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return nullptr;
    case Problem::TooShort:
        return "pictureNameTooShort";
    case Problem::LeadingDot:
        return "pictureNameLeadingDot";
    case Problem::Blank:
        return "pictureNameBlank";
    case Problem::TooLong:
        return "pictureNameTooLong";
    case Problem::Separator:
        return "pictureNameSeparator";
    }
    return nullptr;
}

QString PictureName::baseName(const QString& typed)
{
    return isValidName(typed, 1) ? typed : fallbackName();
}

QString PictureName::numberText(qint64 n)
{
    if (n >= 0 && n < 10) {
        return QStringLiteral("00") + QString::number(n);
    }
    if (n >= 10 && n < 100) {
        return QStringLiteral("0") + QString::number(n);
    }
    return QString::number(n);
}

QString PictureName::picturePath(
    const QString& folder, const QString& base, qint64 number, const QString& extension)
{
    QString path = folder + u'/' + base;
    if (number > 0) {
        path += u'_' + numberText(number);
    }
    return path + u'.' + extension;
}

QString PictureName::freePath(const QString& folder, const QString& base, const QString& extension,
    bool numberFirst, const std::function<bool(const QString&)>& taken)
{
    // Counter 0 is the plain name, or "_001" when every picture is numbered; so with numbering
    // on, 0 and 1 both try "_001".
    for (qint64 n = 0;; ++n) {
        const qint64 number = (n == 0 && numberFirst) ? 1 : n;
        QString path = picturePath(folder, base, number, extension);
        if (!taken(path)) {
            return path;
        }
    }
}

QString PictureName::freePath(
    const QString& folder, const QString& base, const QString& extension, bool numberFirst)
{
    return freePath(folder, base, extension, numberFirst, &PictureName::isTaken);
}

bool PictureName::isTaken(const QString& path)
{
    return SettingsStore::fileExists(path) || (!path.isEmpty() && QFileInfo(path).isSymLink());
}

double PictureName::compressionFactor(int index)
{
    return 1.0 - 0.05 * static_cast<double>(index);
}
