/*
 * Translates what a command wants from its panel into QFileDialog settings on top of FilePanel, to
 * be made before the panel is run.
 */
#include "prefs/OpenPanel.h"

#include "prefs/UserFolders.h"

OpenPanel::OpenPanel(QWidget* parent)
    : FilePanel(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFile)
{
}

void OpenPanel::setChoosesDirectories(bool directories)
{
    // The mode decides what can be chosen, while ShowDirsOnly decides what is listed, so both
    // change together.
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
    // The label "Pictures" with bmp and gif gives "Pictures (*.bmp *.gif)"; QFileDialog takes its
    // patterns from the parentheses.
    setNameFilter(
        label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
}

void OpenPanel::setStartFolder(const QString& folder)
{
    setDirectory(UserFolders::dialogStart(folder));
}

QString OpenPanel::chosenPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.constLast();
}
