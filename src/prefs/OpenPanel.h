#pragma once

#include "ui/FilePanel.h"

#include <QStringList>

// A modal open panel set up the way the commands describe their panels. Single selection
// always.
class OpenPanel : public FilePanel {
    Q_OBJECT

public:
    explicit OpenPanel(QWidget* parent);

    // Folders only (true) or files only (false).
    void setChoosesDirectories(bool directories);
    // Whether the panel offers to create folders.
    void setCanCreateDirectories(bool allowed);
    // File name extensions without the dot; the panel shows only these files (and the
    // folders to reach them). `label` names the filter.
    void setAllowedFileTypes(const QString& label, const QStringList& extensions);
    // Where the panel starts; a folder that does not exist starts it in the home folder.
    void setStartFolder(const QString& folder);

    // The last chosen path after a confirmed run.
    QString chosenPath() const;
};
