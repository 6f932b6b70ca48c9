#pragma once

#include "store/SettingsStore.h"

#include <QObject>
#include <QSizeF>
#include <QStringList>

#include <memory>

class ExportFolder;
class FireworksController;
class MainWindow;
class MenuController;
class OpenCommand;
class StageSize;
class PictureController;
class SettingsPanel;
class ToolbarController;
class WindowFrames;

// The application controller: owns the windows and the shared state, and runs the startup
// sequence. Each subsystem's behaviour lives in its own controller class.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The startup sequence; call once, before the event loop starts.
    void applicationWillFinishLaunching();

    // Sets `appName` from the application object.
    void screenOptions(bool flag);

    // Store operations over the three tables.
    void populateDB0();
    void populateDB1();
    void populateDB2();
    void reloadOnlyDB1();
    void saveData0(const QString& value, const QString& field);
    void saveData1(const QString& value, const QString& field);
    void saveData2(const QString& value, const QString& field);
    // Changes one entry of preferenceArray in memory only.
    void editData1(qint64 index, const QString& value);

    // Entries of the lists; a missing entry (damaged table) reads as the row's default.
    QString windowValue(int index) const;
    QString preferenceValue(int index) const;
    QString checkboxValue(int index) const;
    // General option N (1-based, as the checkboxes are numbered) is on.
    bool generalOption(int number) const;

    const QStringList& windowArray() const { return m_windowArray; }
    const QStringList& preferenceArray() const { return m_preferenceArray; }
    const QStringList& checkboxArray() const { return m_checkboxArray; }

    const QString& appName() const { return m_appName; }
    const QString& appVersion() const { return m_appVersion; }
    SettingsStore& store() { return *m_store; }

    MainWindow* window() const { return m_window.get(); }
    FireworksController* firecontroller() const { return m_firecontroller.get(); }
    WindowFrames& frames() { return *m_frames; }
    SettingsPanel* settingsWindow() const { return m_settingsWindow.get(); }
    MenuController* menus() const { return m_menus.get(); }
    ToolbarController* toolbar() const { return m_toolbar.get(); }
    PictureController* picture() const { return m_picture.get(); }
    // The export folder (its stringValue() is the folder) and the File Open command.
    ExportFolder* exportFolder() const { return m_exportFolder.get(); }
    OpenCommand* openCommand() const { return m_openCommand.get(); }
    // The stage size fields of the toolbar.
    StageSize* stageSize() const { return m_stageSize.get(); }

    // The picture command and the picture export dialog.
    void savePicture();
    void showExportFrame();

    // Menu snapshot around modal windows: record and disable the command group, restore it.
    void saveMenuStatus();
    void loadMenuStatus();
    // One flag of the toolbar state list (slot = item tag), "0" or "1".
    void editToolItem(int index, const QString& value);
    // Enables the picture and movie commands only while an export is possible.
    void validateImageExport();

    // The settings panel.
    void openSettings();
    bool isSidebarOpen() const;
    // The settings panel has opened: its menu item and toolbar item (slot 2) go unavailable.
    void settingsDidOpen();
    // The settings panel has closed: both become available again.
    void settingsDidClose();

public slots:
    // The main window is about to close: close the windows that belong to it.
    void windowWillClose();

private:
    void registerWindowObservers();

    QStringList m_windowArray;
    QStringList m_preferenceArray;
    QStringList m_checkboxArray;
    QString m_appName;
    QString m_appVersion;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<FireworksController> m_firecontroller;
    std::unique_ptr<WindowFrames> m_frames;
    std::unique_ptr<SettingsPanel> m_settingsWindow;
    std::unique_ptr<ToolbarController> m_toolbar;
    std::unique_ptr<MenuController> m_menus;
    std::unique_ptr<PictureController> m_picture;
    std::unique_ptr<ExportFolder> m_exportFolder;
    std::unique_ptr<OpenCommand> m_openCommand;
    std::unique_ptr<StageSize> m_stageSize;
};
