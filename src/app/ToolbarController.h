#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QStringList>

class AppState;
class ColorWell;
class ExportFolder;
class FireworksController;
class ImageExportStatus;
class MainWindow;
class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QWidget;
class SegmentedControl;
class SettingsPanel;
class StageSize;

// The main window's toolbar: four command buttons enabled from the toolbar state list, and
// four fixed-size control groups (stage size, animation on/off, export folder, background
// colour). The buttons follow the toolbar state list of the shared state. The background colour
// is kept in Data6.data.
class ToolbarController : public QObject {
    Q_OBJECT

public:
    // Sizes of the control groups in points (minimum = maximum).
    static constexpr QSize kSizeViewSize { 142, 32 };
    static constexpr QSize kOnoffViewSize { 98, 32 };
    static constexpr QSize kFolderViewSize { 180, 32 };
    static constexpr QSize kBackcolorViewSize { 56, 32 };

    ToolbarController(AppState& state, MainWindow& window, FireworksController& firecontroller,
        StageSize& stageSize, SettingsPanel& settingsWindow, ExportFolder& exportFolder,
        ImageExportStatus& imageExport);

    // Start flags [1, 0, 1, 0] and the titles of the command buttons.
    void makeToolBar();
    // True when the flag at the item's tag reads as a non-zero whole number.
    bool validateToolbarItem(const QAction* item) const;
    const QStringList& toolbarItemState() const;

    // Launch: each control group goes into its toolbar item at its fixed size.
    void setUpSizeItem();
    void setUpColorItem();
    void setUpOnoffItem();
    void setUpFolderItem();
    // The stage's size in the width and height fields, without decimals.
    void showStageSize();
    // The stored background colour, if any, into the well and onto the stage.
    void loadBackgroundColor();

    // Segment 0 of the on/off control (run) is selected.
    bool isAnimationOn() const;

    QToolBar* toolbar() const;
    // A toolbar item by outlet name (the four buttons and, once set up, the four groups).
    QAction* item(const char* outlet) const;
    SegmentedControl* onoffControl() const;
    ColorWell* colorWell() const;

    void setToolbarShown(bool shown);
    // What the toolbar buttons show: icon only, icon and text, or text only.
    QMenu* customizeMenu() const { return m_customizeMenu; }
    void showCustomizeMenu();

public slots:
    void showSettingsClicked();
    void animationSwitchClicked();
    void backgroundColorChanged();
    void selectFolderClicked();

private:
    void styleOverflowButton();
    // The unfolded toolbar folds again when the window's width changes: the items may fit now,
    // and a button left checked would stay orange over them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    QAction* setUpItem(QWidget* view, const char* outlet, QSize size, QAction* before);
    void updateButtons();
    void buildCustomizeMenu();

    AppState& m_state;
    MainWindow& m_window;
    FireworksController& m_firecontroller;
    StageSize& m_stageSize;
    SettingsPanel& m_settingsWindow;
    ExportFolder& m_exportFolder;
    ImageExportStatus& m_imageExport;
    QMenu* m_customizeMenu = nullptr;
};
