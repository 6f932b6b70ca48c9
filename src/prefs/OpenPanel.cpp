#include "prefs/OpenPanel.h"

#include "prefs/DocumentsFolder.h"

#include <QGridLayout>
#include <QLabel>

OpenPanel::OpenPanel(QWidget* parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setWindowModality(Qt::ApplicationModal);
}

void OpenPanel::setMessage(const QString& message)
{
    if (m_message == nullptr) {
        // Qt's own dialog lays itself out in a grid; the message goes into a row of its own
        // under everything else.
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

QString OpenPanel::message() const
{
    return m_message != nullptr ? m_message->text() : QString();
}

void OpenPanel::setChoosesDirectories(bool directories)
{
    setFileMode(directories ? QFileDialog::Directory : QFileDialog::ExistingFile);
    setOption(QFileDialog::ShowDirsOnly, directories);
}

void OpenPanel::setCanCreateDirectories(bool allowed)
{
    // A read-only panel has no New Folder button (and no rename or delete either).
    setOption(QFileDialog::ReadOnly, !allowed);
}

void OpenPanel::setAllowedFileTypes(const QString& label, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    setNameFilter(
        label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
}

void OpenPanel::setStartFolder(const QString& folder)
{
    setDirectory(DocumentsFolder::dialogStart(folder));
}

bool OpenPanel::runModal()
{
    return exec() == QDialog::Accepted && !selectedFiles().isEmpty();
}

QString OpenPanel::chosenPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.constLast();
}
