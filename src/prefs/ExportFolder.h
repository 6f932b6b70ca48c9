#pragma once

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class AppState;
class ImageExportStatus;
class MenuStatus;
class QLineEdit;
class QWidget;

// The export folder: shown by the toolbar's path control `exportFolderField`, chosen with the
// folder button, and kept for later runs in the export folder file (Data3.data) as the path
// with a bookmark of the folder.
//
// The path control's string value (its text(), also stringValue()) is the export folder for
// the rest of the program: the full path, or empty when no usable folder is known; the control
// then shows the placeholder text of the key kPlaceholderKey, which names no folder. On
// screen the control shows that path elided in the middle to fit (shownText()), with the
// full path as its tooltip; the text itself is never shortened.
class ExportFolder : public QObject {
    Q_OBJECT

public:
    // "No export folder: choose one"; picture export stays disabled while it shows.
    static constexpr const char* kPlaceholderKey = "exportFolderPlaceholder";

    ExportFolder(AppState& state, QWidget& mainWindow, QLineEdit& pathControl, MenuStatus& menus,
        ImageExportStatus& imageExport);

    QString stringValue() const;
    void setStringValue(const QString& path);
    // No folder: an empty value and the placeholder text, also as the tooltip.
    void showPlaceholder();
    // What the control shows at its present width: the folder elided in the middle, or the
    // whole placeholder text (smaller, on two lines if need be).
    QString shownText() const;

    // Lets the user choose the export folder in a folder panel, then stores it. Cancelling
    // changes nothing. The main menu is held for as long as the panel is up.
    void selectedSharedFolder();
    // Writes the export folder file for the folder and shows what the file then says.
    void saveSharedFolder(const QString& path);
    // Shows the folder the export folder file names, if that folder still exists, else the
    // placeholder; then re-checks whether pictures can be exported.
    void loadSharedFolder();

    // Where the folder panel opens: the shown folder if it exists, else the preferred export
    // folder (Preferences entry 1), else the Pictures folder (Documents, home).
    QString chooserStartFolder() const;

    // The platform's bookmark steps. There is no sandbox here: the bookmark names the folder
    // (FolderBookmark) and starting access grants nothing.
    static QUrl convertpathURL(const QString& path, bool isDirectory);
    static std::optional<QByteArray> convertURLtoBookmark(const QUrl& url);
    static std::optional<QUrl> convertBookmarktoURL(const QByteArray& bookmark);
    static bool startAccessingSecurityScopedResource(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Resolves the bookmark and starts access on what it names, when it can.
    static void startAccess(const std::optional<QByteArray>& bookmark);
    // Where QLineEdit would put its text.
    QRect textRect() const;
    // The control's font, made smaller (down to 6.5 points) until the placeholder fits on one
    // line or two in placeholderRect().
    QFont placeholderFont() const;
    QRect placeholderRect() const;
    QString placeholderLines() const;
    void paintPathControl();

    AppState& m_state;
    QWidget& m_mainWindow;
    QLineEdit& m_pathControl;
    MenuStatus& m_menus;
    ImageExportStatus& m_imageExport;
};
