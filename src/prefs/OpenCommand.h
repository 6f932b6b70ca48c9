#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

class AppState;
class MenuStatus;
class QWidget;

// The File Open command: an open panel for picture files, each measured by the image size
// probe before it is accepted. An accepted file becomes the stage's backdrop (the backdrop
// controller listens to imageAccepted).
class OpenCommand : public QObject {
    Q_OBJECT

public:
    OpenCommand(AppState& state, QWidget& mainWindow, MenuStatus& menus);

    // The file types the panel offers, in this order: bmp, gif, jpeg, jpg, jp2, pdf, png,
    // psd, tif, tiff.
    static const QStringList& fileTypes();
    // More than 2 pixels in both directions.
    static bool accepts(QSizeF size);
    // Largest width and largest height over the file's images; 0 x 0 when it cannot be read.
    static QSizeF getImageSize(const QString& path);

    // Runs the panel with the main menu held, and hands an accepted file to acceptPicture. Every
    // way out restores the menu exactly once. The chosen file is measured on a worker thread,
    // so the window stays responsive while a large file is read; the menu stays held until
    // the answer is in.
    void runOpenPanel();
    // A chosen file is being measured.
    bool isMeasuring() const { return m_measuring; }
    // Takes an accepted image file; with `restore` (the Open command) this restores the main
    // menu. The drop view passes false. Either way the file is handed on (imageAccepted).
    void acceptPicture(const QString& path, bool restore);

    // Where the panel opens: the open folder (Preferences entry 0) if it exists, else the
    // Pictures folder (Documents, home when there is none).
    QString startFolder() const;

signals:
    // A file went through acceptPicture.
    void imageAccepted(const QString& path);

private:
    void measured(const QString& path, QSizeF size);

    AppState& m_state;
    QWidget& m_mainWindow;
    MenuStatus& m_menus;
    bool m_measuring = false;
};
