#include "movie/MovieSavePanel.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

MovieSavePanel::MovieSavePanel(QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("movieSavePanel"));
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowModality(Qt::ApplicationModal);
    setNameFilter(QStringLiteral("MPEG-4 (*.%1)").arg(QLatin1String(kExtension)));
    setDefaultSuffix(QLatin1String(kExtension));
    selectFile(QLatin1String(kProposedName));
}

void MovieSavePanel::setMessage(const QString& message)
{
    if (m_message == nullptr) {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (grid == nullptr) {
            return;
        }
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("panelMessage"));
        m_message->setWordWrap(true);
        grid->addWidget(m_message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QString MovieSavePanel::message() const
{
    return m_message != nullptr ? m_message->text() : QString();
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
    QFileDialog::accept();
}

bool MovieSavePanel::runModal()
{
    return exec() == QDialog::Accepted && !selectedFiles().isEmpty();
}

QString MovieSavePanel::chosenPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : withExtension(files.constLast());
}
