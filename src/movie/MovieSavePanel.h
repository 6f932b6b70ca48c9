#pragma once

#include "ui/FilePanel.h"

// The save panel of a movie: movie files only, proposing "Untitled". A name typed without the
// movie extension gets it before the usual question whether to replace an existing file.
class MovieSavePanel : public FilePanel {
    Q_OBJECT

public:
    static constexpr const char* kExtension = "m4v";
    static constexpr const char* kProposedName = "Untitled";

    explicit MovieSavePanel(QWidget* parent);

    // The path with the movie extension: kept when it has it, else the extension is added.
    static QString withExtension(const QString& path);

    QString chosenPath() const;

public slots:
    void accept() override;
};
