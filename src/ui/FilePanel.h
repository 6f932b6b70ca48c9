#pragma once

#include <QFileDialog>

class QLabel;

// A modal file panel: Qt's own file dialog (never the desktop's, so that it looks the same
// everywhere and tests can drive it), application-modal, with a message line under the file
// list.
class FilePanel : public QFileDialog {
    Q_OBJECT

public:
    FilePanel(QWidget* parent, QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode);

    // A line of text under the file list; empty hides it.
    void setMessage(const QString& message);
    QString message() const;

    // Runs the panel modally; true when the user confirmed a choice.
    bool runModal();

private:
    QLabel* m_message = nullptr;
};
