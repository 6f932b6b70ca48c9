#include "picture/PictureName.h"

#include "store/SettingsStore.h"

#include <QFileInfo>

namespace {

// White space as the name test sees it: tabs and the Unicode space separators; line breaks
// are ordinary characters here.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isOnlyBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!isBlank(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PictureName::validateName4(const QString& name, int minLength)
{
    if (name.size() < minLength) {
        return false;
    }
    if (name.isEmpty() || name.front() == u'.') {
        return false;
    }
    if (isOnlyBlank(name)) {
        return false;
    }
    return !name.contains(u':') && !name.contains(u'/');
}

QString PictureName::baseName(const QString& typed)
{
    return validateName4(typed, 1) ? typed : fallbackName();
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
