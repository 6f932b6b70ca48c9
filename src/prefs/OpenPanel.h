#pragma once

#include <QFileDialog>
#include <QStringList>

class QLabel;

// A modal open panel: Qt's own file dialog (never the desktop's, so that it looks the same
// everywhere and tests can drive it), set up the way the commands describe their panels.
// Single selection always.
class OpenPanel : public QFileDialog {
    Q_OBJECT

public:
    explicit OpenPanel(QWidget* parent);

    // A line of text under the file list; empty hides it.
    void setMessage(const QString& message);
    QString message() const;

    // Folders only (true) or files only (false).
    void setChoosesDirectories(bool directories);
    // Whether the panel offers to create folders.
    void setCanCreateDirectories(bool allowed);
    // File name extensions without the dot; the panel shows only these files (and the
    // folders to reach them). `label` names the filter.
    void setAllowedFileTypes(const QString& label, const QStringList& extensions);
    // Where the panel starts; a folder that does not exist starts it in the home folder.
    void setStartFolder(const QString& folder);

    // Runs the panel modally; true when the user confirmed a choice.
    bool runModal();
    // The last chosen path after a confirmed run.
    QString chosenPath() const;

private:
    QLabel* m_message = nullptr;
};
