#include "app/AppDelegate.h"

#include "app/ControlTitles.h"
#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "app/ToolbarController.h"
#include "app/WindowFrames.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "picture/ExportDialog.h"
#include "picture/PictureController.h"
#include "prefs/ExportFolder.h"
#include "prefs/OpenCommand.h"
#include "stage/StageSize.h"
#include "stage/StageView.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>

using Table = SettingsStore::Table;

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , m_window(std::make_unique<MainWindow>())
    , m_firecontroller(std::make_unique<FireworksController>())
{
    // What the interface file would create and wire up before launching finishes.
    m_firecontroller->setFireworksView(m_window->fireworksView());
    m_firecontroller->awakeFromNib();
    m_frames = std::make_unique<WindowFrames>(*this);
    m_settingsWindow = std::make_unique<SettingsPanel>(*this, *m_firecontroller);
    m_toolbar = std::make_unique<ToolbarController>(*this);
    m_menus = std::make_unique<MenuController>(*this);
    m_picture = std::make_unique<PictureController>(*this);
    m_exportFolder = std::make_unique<ExportFolder>(*this, *m_window->ui().pathControlT1);
    m_openCommand = std::make_unique<OpenCommand>(*this);
    Ui::MainWindow& ui = m_window->ui();
    m_stageSize = std::make_unique<StageSize>(
        *m_window, *ui.fireworksView, *ui.widthFieldT1, *ui.heightFieldT1, ui.stageClipView);
    connect(m_settingsWindow.get(), &SettingsPanel::settingsWillClose, this,
        &AppDelegate::settingsDidClose);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillFinishLaunching()
{
    // Lists.
    m_windowArray.clear();
    m_preferenceArray.clear();
    m_checkboxArray.clear();

    // Application name.
    screenOptions(true);

    // Data folder and tables, read in the order General, Preferences, Windows.
    m_store = std::make_unique<SettingsStore>(m_appName);
    m_store->createAppFolder();
    m_store->openCreateDB0();
    m_store->openCreateDB1();
    m_store->openCreateDB2();
    populateDB2();
    populateDB1();
    populateDB0();

    // The main window becomes visible.
    m_window->setVisible(true);

    // Menu titles.
    m_menus->makeNSMenu();

    // Control titles of every window that exists.
    ControlTitles::makeNSControls(
        { m_window.get(), m_settingsWindow.get(), m_picture->exportWindow() });

    // Title.
    m_window->setWindowTitle(m_appName);

    // Version.
    m_appVersion = QCoreApplication::applicationVersion();

    // Window observers.
    registerWindowObservers();

    // Toolbar state list.
    m_toolbar->makeToolBar();

    // Stage size item, then the stage's size in its fields.
    m_toolbar->setUpSizeItem();
    m_toolbar->showStageSize();

    // Colour, on/off and folder items; the chrome's height changed with them.
    m_toolbar->setUpColorItem();
    m_toolbar->setUpOnoffItem();
    m_toolbar->setUpFolderItem();
    m_window->layoutChrome();

    // Export folder.
    if (SettingsStore::fileExists(m_store->filePath3())) {
        m_exportFolder->loadSharedFolder();
    } else {
        m_exportFolder->showPlaceholder();
    }

    // Background colour.
    m_toolbar->loadBackgroundColor();

    // Picture dialog: its popup items and stored choices; the picture and movie commands
    // follow the export conditions.
    m_picture->addPopupItems();
    m_picture->loadSettings3();
    validateImageExport();

    // The settings panel opens at launch when asked to.
    if (generalOption(3)) {
        openSettings();
    }

    // The stored emitter values go to the sliders and the display.
    m_settingsWindow->loadSettings6();

    // Coloured titles of the load and save buttons.
    ControlTitles::styleButtons({ m_settingsWindow.get(), m_picture->exportWindow() });

    // The quick tour's key equivalent.
    m_menus->setQuicktourKeyEquivalent();
}

void AppDelegate::screenOptions(bool /*flag*/)
{
    m_appName = QCoreApplication::applicationName();
}

void AppDelegate::registerWindowObservers()
{
    connect(
        m_window.get(), &MainWindow::windowDidMove, m_frames.get(), &WindowFrames::saveWindowFrame);
    connect(m_window.get(), &MainWindow::windowDidEndLiveResize, m_frames.get(),
        &WindowFrames::saveWindowFrame);
    connect(m_window.get(), &MainWindow::windowWillClose, this, &AppDelegate::windowWillClose);
    connect(
        m_window.get(), &MainWindow::windowDidResize, m_stageSize.get(), &StageSize::showStageSize);
    connect(m_stageSize.get(), &StageSize::stageResized, m_frames.get(),
        &WindowFrames::saveWindowFrame);

    SettingsPanel* panel = m_settingsWindow.get();
    const auto saveSidebar = [this, panel] { m_frames->sidebarSaveFrame(*panel); };
    connect(panel, &SettingsPanel::settingsDidMove, this, saveSidebar);
    connect(panel, &SettingsPanel::settingsDidResize, this, saveSidebar);
    connect(panel, &SettingsPanel::settingsDidEndLiveResize, this, saveSidebar);
    connect(panel, &SettingsPanel::settingsWillClose, this,
        [this, panel] { m_frames->rememberSettingsFrame(*panel); });
}

void AppDelegate::populateDB0()
{
    m_store->populate(Table::Windows, m_windowArray);
    m_frames->launchPlacement();
}

void AppDelegate::populateDB1()
{
    m_store->populate(Table::Preferences, m_preferenceArray);
}

void AppDelegate::populateDB2()
{
    m_store->populate(Table::General, m_checkboxArray);
}

void AppDelegate::reloadOnlyDB1()
{
    m_preferenceArray.clear();
    m_store->populate(Table::Preferences, m_preferenceArray);
}

void AppDelegate::saveData0(const QString& value, const QString& field)
{
    m_store->saveData0(value, field);
}

void AppDelegate::saveData1(const QString& value, const QString& field)
{
    m_store->saveData1(value, field);
}

void AppDelegate::saveData2(const QString& value, const QString& field)
{
    m_store->saveData2(value, field);
}

void AppDelegate::editData1(qint64 index, const QString& value)
{
    // The table always has 99 rows; a short list (damaged file) grows with defaults first.
    if (index < 0 || index > 98) {
        return;
    }
    while (m_preferenceArray.size() <= index) {
        m_preferenceArray.append(SettingsStore::defaultValue(
            Table::Preferences, static_cast<int>(m_preferenceArray.size())));
    }
    m_preferenceArray[static_cast<int>(index)] = value;
}

QString AppDelegate::windowValue(int index) const
{
    return SettingsStore::entry(m_windowArray, Table::Windows, index);
}

QString AppDelegate::preferenceValue(int index) const
{
    return SettingsStore::entry(m_preferenceArray, Table::Preferences, index);
}

QString AppDelegate::checkboxValue(int index) const
{
    return SettingsStore::entry(m_checkboxArray, Table::General, index);
}

bool AppDelegate::generalOption(int number) const
{
    return checkboxValue(number - 1).toInt() != 0;
}

void AppDelegate::openSettings()
{
    m_settingsWindow->openSettings();
}

bool AppDelegate::isSidebarOpen() const
{
    return m_settingsWindow->isSidebarOpen();
}

void AppDelegate::settingsDidOpen()
{
    m_menus->item("windowOpensettings")->setEnabled(false);
    editToolItem(ToolbarController::kTagShowSettings, QStringLiteral("0"));
}

void AppDelegate::settingsDidClose()
{
    m_menus->item("windowOpensettings")->setEnabled(true);
    editToolItem(ToolbarController::kTagShowSettings, QStringLiteral("1"));
}

void AppDelegate::saveMenuStatus()
{
    m_menus->saveMenuStatus();
}

void AppDelegate::loadMenuStatus()
{
    m_menus->loadMenuStatus();
}

void AppDelegate::editToolItem(int index, const QString& value)
{
    m_toolbar->editToolItem(index, value);
}

void AppDelegate::validateImageExport()
{
    m_picture->validateImageExport();
}

void AppDelegate::savePicture()
{
    m_picture->savePicture();
}

void AppDelegate::showExportFrame()
{
    m_picture->showExportFrame();
}

void AppDelegate::windowWillClose()
{
    // Windows that belong to the main window close with it.
    if (isSidebarOpen()) {
        m_settingsWindow->close();
    }
}
