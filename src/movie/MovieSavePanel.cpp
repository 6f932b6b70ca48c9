#include "movie/MovieSavePanel.h"

#include <QFileInfo>
#include <QLineEdit>

MovieSavePanel::MovieSavePanel(QWidget* parent)
    : FilePanel(parent, QFileDialog::AcceptSave, QFileDialog::AnyFile)
{
    setObjectName(QStringLiteral("movieSavePanel"));
    setNameFilter(QStringLiteral("MPEG-4 (*.%1)").arg(QLatin1String(kExtension)));
    setDefaultSuffix(QLatin1String(kExtension));
    selectFile(QLatin1String(kProposedName));
}

QString MovieSavePanel::withExtension(const QString& path)
{
    if (path.isEmpty()) {
        return path;
    }
    if (QFileInfo(path).suffix().compare(QLatin1String(kExtension), Qt::CaseInsensitive) == 0) {
        return path;
    }
    return path + QLatin1Char('.') + QLatin1String(kExtension);
}

void MovieSavePanel::accept()
{
    // Only movie files: "clip.mp4" becomes "clip.mp4.m4v", and the replace question asks
    // about the name that will be written.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); name != nullptr) {
        const QString typed = name->text().trimmed();
        // A folder name with a dot in it is a folder to go into, not a file name.
        const bool isFolder = QFileInfo(directory().filePath(typed)).isDir();
        if (!typed.isEmpty() && !isFolder && !QFileInfo(typed).suffix().isEmpty()) {
            name->setText(withExtension(typed));
        }
    }
    FilePanel::accept();
}

QString MovieSavePanel::chosenPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : withExtension(files.constLast());
}
