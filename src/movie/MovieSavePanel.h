#pragma once

#include <QFileDialog>

class QLabel;

// The save panel of a movie: Qt's own file dialog (tests drive it), movie files only,
// proposing "Untitled", with a message line under the file list. A name typed without the
// movie extension gets it before the usual question whether to replace an existing file.
class MovieSavePanel : public QFileDialog {
    Q_OBJECT

public:
    static constexpr const char* kExtension = "m4v";
    static constexpr const char* kProposedName = "Untitled";

    explicit MovieSavePanel(QWidget* parent);

    void setMessage(const QString& message);
    QString message() const;

    // The path with the movie extension: kept when it has it, else the extension is added.
    static QString withExtension(const QString& path);

    // Runs the panel modally; true when the user confirmed a file.
    bool runModal();
    QString chosenPath() const;

public slots:
    void accept() override;

private:
    QLabel* m_message = nullptr;
};
