/*
 * Styles the main window's toolbar, fills it with its control groups and passes clicks on to the
 * objects that act on them. The command buttons are enabled from a list of text flags in the
 * shared state: a change of that list signals updateButtons(), which checks each button's tag
 * against it. The setUp methods insert the control groups before the save-picture button, so the
 * order of calls shapes the order on screen. The background colour travels both ways: from its
 * file to the well and the stage at load, and from the well to the stage and the file after a
 * change.
 */
#include "app/ToolbarController.h"

#include "app/MainWindow.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "prefs/ExportFolder.h"
#include "stage/StageSize.h"
#include "state/AppState.h"
#include "state/ImageExportStatus.h"
#include "store/ColorFile.h"
#include "ui/ColorWell.h"
#include "ui/SegmentedControl.h"
#include "ui/Strings.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The child selector (>) keeps the general button rules off buttons nested inside a control group,
// such as selectFolderButton, which has rules of its own. Qt matches property selectors like
// invalid when a widget is polished, so code that changes such a property must have the field
// polished again before the colour follows.
const char* const kToolbarStyle
    = "QToolBar#toolbar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #34363b, stop:1 #2a2c30); border: none; border-bottom: 1px solid #18191c;"
      " padding: 2px 3px; spacing: 2px; }"
      "QToolBar#toolbar::separator { background: #45474d; width: 1px; margin: 6px 2px; }"
      "QToolBar#toolbar > QToolButton { color: #d9dadf; border: 1px solid transparent;"
      " border-radius: 5px; padding: 1px; }"
      "QToolBar#toolbar > QToolButton:hover { background: #40434a; border-color: #4b4e55; }"
      "QToolBar#toolbar > QToolButton:pressed { background: #4a4d54; }"
      "QToolBar#toolbar > QToolButton:disabled { color: #6f7177; }"
      "QToolBar#toolbar QLineEdit { background: #1d1e21; color: #e8e8ea;"
      " border: 1px solid #17181a; border-radius: 4px; padding: 0px 4px;"
      " selection-background-color: #e08a2c; selection-color: #16171a; }"
      "QToolBar#toolbar QLineEdit:focus { border-color: #e08a2c; }"
      "QToolBar#toolbar QLineEdit[readOnly=\"true\"] { color: #a9abb1; }"
      "QToolBar#toolbar QLineEdit[invalid=\"true\"] { color: #ff4f4f; }"
      "QToolBar#toolbar QLabel { color: #8d8f95; }"
      "QToolBar#toolbar QToolButton#selectFolderButton { border-radius: 4px; }"
      "QToolBar#toolbar QToolButton#selectFolderButton:hover { background: #40434a; }"
      // The overflow button is the only way to the items that do not fit: plainly visible.
      "QToolBar#toolbar QToolButton#qt_toolbar_ext_button { background: #50535b;"
      " border: 1px solid #80838b; border-radius: 5px; min-width: 18px; padding: 2px; }"
      "QToolBar#toolbar QToolButton#qt_toolbar_ext_button:hover { background: #e08a2c;"
      " border-color: #f0a850; }"
      "QToolBar#toolbar QToolButton#qt_toolbar_ext_button:checked { background: #e08a2c; }";

// The room the toolbar keeps for its overflow button: the button as the style sheet above
// draws it (18 + 2 × 2 padding + 2 × 1 border) and a point on either side. The style's own
// extent is narrower, which pushed half the button out of the window.
constexpr int kOverflowExtent = 26;

// Changes a single metric of the style it wraps; the rest of the drawing and measuring goes to the
// base style.
class ToolbarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(
        PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ToolBarExtensionExtent) {
            return kOverflowExtent;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// QColor takes single-precision components here, so the stored doubles are narrowed explicitly.
QColor toColor(const StoredColor& c)
{
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
        static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

// The icons are light grey already; disabled ones fade out instead of turning grey.
QIcon withFadedDisabledMode(const QIcon& icon)
{
    QIcon result;
    // Two sizes are rendered so that Qt can choose the closer one for normal and high-density
    // screens.
    for (const int side : { 24, 48 }) {
        const QPixmap normal = icon.pixmap(QSize(side, side));
        result.addPixmap(normal, QIcon::Normal);
        QPixmap faded(normal.size());
        // A new pixmap has undefined contents; without this fill, noise would show through the
        // faded drawing.
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        // A fully opaque pixel, alpha 255, ends up at about 77.
        p.setOpacity(0.3);
        p.drawPixmap(0, 0, normal);
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        result.addPixmap(faded, QIcon::Disabled);
    }
    return result;
}

// Converting to RGB first lets the four components be read alike, even if the colour was picked as
// HSV or another model.
StoredColor toStored(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return { rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF() };
}

} // namespace

// The window is the QObject parent and so deletes the controller. The other arguments are kept as
// references and must outlive it. Menu texts are looked up in here, so the translator has to be
// installed before construction.
ToolbarController::ToolbarController(AppState& state, MainWindow& window,
    FireworksController& firecontroller, StageSize& stageSize, SettingsPanel& settingsWindow,
    ExportFolder& exportFolder, ImageExportStatus& imageExport)
    : QObject(&window)
    , m_state(state)
    , m_window(window)
    , m_firecontroller(firecontroller)
    , m_stageSize(stageSize)
    , m_settingsWindow(settingsWindow)
    , m_exportFolder(exportFolder)
    , m_imageExport(imageExport)
{
    Ui::MainWindow& ui = m_window.ui();
    ui.toolbar->setStyleSheet(QString::fromLatin1(kToolbarStyle));
    // Segment 0 means running, so isAnimationOn() is true from the start.
    ui.animationSwitch->setSelectedSegment(0);

    connect(
        ui.showsettingsToolbar, &QAction::triggered, this, &ToolbarController::showSettingsClicked);
    connect(ui.animationSwitch, &SegmentedControl::segmentClicked, this,
        &ToolbarController::animationSwitchClicked);
    connect(ui.backgroundColorWell, &ColorWell::colorChanged, this,
        &ToolbarController::backgroundColorChanged);
    connect(ui.selectFolderButton, &QToolButton::clicked, this,
        &ToolbarController::selectFolderClicked);
    // Qt emits this signal only while the toolbar's context menu policy is Qt::CustomContextMenu.
    connect(
        ui.toolbar, &QWidget::customContextMenuRequested, this, [this] { showCustomizeMenu(); });
    // Nothing polls the items here, so they follow the list as it changes.
    connect(&m_state, &AppState::toolbarItemStateChanged, this, &ToolbarController::updateButtons);
    buildCustomizeMenu();
    styleOverflowButton();
}

void ToolbarController::styleOverflowButton()
{
    // The style's own arrow is dark on the dark toolbar.
    QToolBar* bar = toolbar();
    // Building the proxy from the style's name gives it a base style of its own. Handing it the
    // application's style object instead would transfer ownership of that object to the proxy.
    auto* style = new ToolbarStyle(QApplication::style()->name());
    // setStyle() does not take ownership, so the toolbar is made the parent and deletes the style
    // with itself.
    style->setParent(bar);
    bar->setStyle(style);
    bar->installEventFilter(this);
    // An animated fold ends without the layout pass that hides the button again.
    m_window.setAnimated(false);
    // Qt creates this button itself and gives it this internal name. If it can't be found, only
    // the icon, tooltip and cursor are skipped; the wider extent and the event filter are already
    // in place.
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    if (more == nullptr) {
        return;
    }
    more->setIcon(QIcon(QStringLiteral(":/icons/more.svg")));
    more->setIconSize(QSize(16, 16));
    more->setToolTip(qtTrId("toolbarTipMore"));
    more->setCursor(Qt::PointingHandCursor);
}

// Watches without consuming: the resize still reaches the toolbar. Only a change of width folds
// the items; a change of height alone leaves them open.
bool ToolbarController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolbar() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<const QResizeEvent*>(event);
        auto* more = toolbar()->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        if (resize->size().width() != resize->oldSize().width() && more != nullptr
            && more->isChecked()) {
            // After the layout has taken the new width; clicking the checked button folds.
            QToolBar* bar = toolbar();
            // The button is the timer's context, so the call is dropped if the button is gone by
            // then. The checked state is tested again inside: two quick width changes queue two
            // calls, the first click unchecks the button, and without the test the second would
            // unfold it again.
            QTimer::singleShot(0, more, [more, bar] {
                if (more->isChecked()) {
                    more->click();
                    // Folding lays the items out again but leaves the button as it was; the
                    // layout's own pass shows it only if the items still do not fit.
                    bar->layout()->setGeometry(bar->rect());
                }
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

const QStringList& ToolbarController::toolbarItemState() const
{
    return m_state.toolbarItemState();
}

QToolBar* ToolbarController::toolbar() const
{
    return m_window.ui().toolbar;
}

SegmentedControl* ToolbarController::onoffControl() const
{
    return m_window.ui().animationSwitch;
}

ColorWell* ToolbarController::colorWell() const
{
    return m_window.ui().backgroundColorWell;
}

// Gives null when no action has the name, which is also the answer for a control group whose setUp
// method has not run yet. Separators are inserted unnamed and are never matched by an outlet name.
QAction* ToolbarController::item(const char* outlet) const
{
    const QString name = QString::fromLatin1(outlet);
    for (QAction* action : toolbar()->actions()) {
        if (action->objectName() == name) {
            return action;
        }
    }
    return nullptr;
}

void ToolbarController::makeToolBar()
{
    // A button's tag is its index in this list: tags 0 and 2 start enabled, tags 1 and 3 disabled.
    m_state.setToolbarItemState(
        { QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0") });

    Ui::MainWindow& ui = m_window.ui();
    ui.showsettingsToolbar->setText(Strings::text("controlToolbarShowsettings"));
    ui.savepictToolbar->setText(Strings::text("controlToolbarSavepicture"));
    ui.savemovieToolbar->setText(Strings::text("controlToolbarSavemovie"));
    ui.preferencesToolbar->setToolTip(Strings::text("toolbarTipPreferences"));
    ui.showsettingsToolbar->setToolTip(Strings::text("toolbarTipShowsettings"));
    ui.savepictToolbar->setToolTip(Strings::text("toolbarTipSavepicture"));
    ui.savemovieToolbar->setToolTip(Strings::text("toolbarTipSavemovie"));
    for (QAction* button : { ui.preferencesToolbar, ui.showsettingsToolbar, ui.savepictToolbar,
             ui.savemovieToolbar }) {
        // The new icon is rendered from the one the button already has, so that must be set before
        // this runs.
        button->setIcon(withFadedDisabledMode(button->icon()));
    }
    // Called directly, so the buttons are right even if setting the flags sent no change signal.
    updateButtons();
}

// The flags are text, and anything that does not parse counts as off: " 2 " and "-1" enable the
// item, while "0", "1.0" and an empty string disable it. A tag outside the list also disables it,
// so a short list is harmless.
bool ToolbarController::validateToolbarItem(const QAction* item) const
{
    if (item == nullptr) {
        return false;
    }
    const QStringList& state = m_state.toolbarItemState();
    // An action without a tag property reads as 0 and follows the first flag.
    const int tag = item->property("tag").toInt();
    if (tag < 0 || tag >= state.size()) {
        return false;
    }
    bool whole = false;
    const qlonglong flag = state.at(tag).trimmed().toLongLong(&whole);
    return whole && flag != 0;
}

// Covers the four command buttons only; the control groups are enabled once, in setUpItem(), and
// do not follow the flags.
void ToolbarController::updateButtons()
{
    Ui::MainWindow& ui = m_window.ui();
    for (QAction* button : { ui.preferencesToolbar, ui.showsettingsToolbar, ui.savepictToolbar,
             ui.savemovieToolbar }) {
        button->setEnabled(validateToolbarItem(button));
    }
}

// Wraps the view in a toolbar action placed in front of the given one; a null position would
// append it. The toolbar takes ownership of the view, and the outlet name is what item() searches
// for later.
QAction* ToolbarController::setUpItem(
    QWidget* view, const char* outlet, QSize size, QAction* before)
{
    view->setFixedSize(size);
    QAction* action = toolbar()->insertWidget(before, view);
    action->setObjectName(QString::fromLatin1(outlet));
    action->setEnabled(true);
    // Moving a widget to a new parent hides it, so it has to be shown again.
    view->show();
    return action;
}

// Items inserted before the same button line up in call order, so this group stands left of those
// inserted there later.
void ToolbarController::setUpSizeItem()
{
    Ui::MainWindow& ui = m_window.ui();
    ui.stageWidthField->setToolTip(Strings::text("toolbarTipWidth"));
    ui.stageHeightField->setToolTip(Strings::text("toolbarTipHeight"));
    setUpItem(ui.sizeView, "setsizeToolbar", kSizeViewSize, ui.savepictToolbar);
}

void ToolbarController::setUpColorItem()
{
    Ui::MainWindow& ui = m_window.ui();
    ui.backgroundColorWell->setToolTip(Strings::text("toolbarTipBackcolor"));
    ui.backgroundColorWell->setPanelTitle(Strings::text("toolbarBackcolorPanel"));
    setUpItem(ui.backcolorView, "backcolorToolbar", kBackcolorViewSize, ui.savepictToolbar);
}

void ToolbarController::setUpOnoffItem()
{
    Ui::MainWindow& ui = m_window.ui();
    // Read before the labels are replaced and put back afterwards, so relabelling cannot switch
    // the animation state. A negative index, meaning no selection, falls back to 0, running.
    const int selected = ui.animationSwitch->selectedSegment();
    ui.animationSwitch->setLabels({ Strings::text("toolbarOn"), Strings::text("toolbarOff") });
    ui.animationSwitch->setSelectedSegment(selected < 0 ? 0 : selected);
    ui.animationSwitch->setToolTip(Strings::text("toolbarTipOnoff"));
    // The switch sits before the colour well when that is already in place.
    QAction* before = item("backcolorToolbar");
    // Either call order gives the same result: with the colour well present the switch goes in
    // front of it, otherwise the well is later inserted between the switch and the save button.
    setUpItem(ui.onoffView, "onoffToolbar", kOnoffViewSize,
        before != nullptr ? before : ui.savepictToolbar);
}

void ToolbarController::setUpFolderItem()
{
    Ui::MainWindow& ui = m_window.ui();
    ui.exportFolderField->setToolTip(Strings::text("toolbarTipFolder"));
    ui.selectFolderButton->setToolTip(Strings::text("toolbarTipSelectfolder"));
    // The three insertions share one anchor, so they end up as separator, folder group, separator,
    // save button.
    toolbar()->insertSeparator(ui.savepictToolbar);
    setUpItem(ui.folderView, "folderToolbar", kFolderViewSize, ui.savepictToolbar);
    toolbar()->insertSeparator(ui.savepictToolbar);
}

// Layouts are settled from the outside in: the window's chrome, the window's layout, then the
// content layout. Reading the size earlier could report the stage as it was before the toolbar
// took its room.
void ToolbarController::showStageSize()
{
    // The toolbar may have just grown: settle the stage's frame before reading it.
    m_window.layoutChrome();
    if (QLayout* layout = m_window.layout(); layout != nullptr) {
        layout->activate();
    }
    m_window.ui().contentLayout->activate();

    m_stageSize.showStageSize();
}

void ToolbarController::loadBackgroundColor()
{
    // A missing or damaged file leaves the well's colour and the black stage.
    const std::optional<StoredColor> stored
        = ColorFile::read(m_state.store().backgroundColorPath());
    if (!stored) {
        return;
    }
    const QColor color = toColor(*stored);
    colorWell()->setColor(color);
    // The stage is set here directly and does not depend on the well announcing its new colour.
    m_firecontroller.setBackgroundColor(color);
}

// The switch itself holds this state; no copy is kept that could drift from it. With no segment
// selected the answer is false.
bool ToolbarController::isAnimationOn() const
{
    return onoffControl()->selectedSegment() == 0;
}

void ToolbarController::setToolbarShown(bool shown)
{
    toolbar()->setVisible(shown);
    // The toolbar's room appears or disappears with it, so the window is laid out again.
    m_window.layoutChrome();
}

void ToolbarController::buildCustomizeMenu()
{
    m_customizeMenu = new QMenu(&m_window);
    m_customizeMenu->setObjectName(QStringLiteral("toolbarCustomizeMenu"));
    // An action group is exclusive by default, so choosing one entry unchecks the other two.
    auto* group = new QActionGroup(m_customizeMenu);
    const struct {
        const char* key;
        Qt::ToolButtonStyle style;
    } choices[] = {
        { "toolbarDisplayIcon", Qt::ToolButtonIconOnly },
        { "toolbarDisplayIconText", Qt::ToolButtonTextBesideIcon },
        { "toolbarDisplayText", Qt::ToolButtonTextOnly },
    };
    for (const auto& choice : choices) {
        QAction* action = m_customizeMenu->addAction(Strings::text(choice.key));
        action->setObjectName(QString::fromLatin1(choice.key));
        action->setCheckable(true);
        // Matches the menu to the toolbar's current style, read once here. If that style is none
        // of the three, no entry starts checked. Checking from code does not emit triggered.
        action->setChecked(toolbar()->toolButtonStyle() == choice.style);
        action->setActionGroup(group);
        // Copied because the table is local to this method; a captured reference would dangle by
        // the time the user picks an entry.
        const Qt::ToolButtonStyle style = choice.style;
        connect(action, &QAction::triggered, this, [this, style] {
            toolbar()->setToolButtonStyle(style);
            // Text and icons differ in height, so the chrome is laid out again after the switch.
            m_window.layoutChrome();
        });
    }
}

void ToolbarController::showCustomizeMenu()
{
    // popup() returns at once and leaves the event loop running, unlike exec().
    m_customizeMenu->popup(QCursor::pos());
}

void ToolbarController::showSettingsClicked()
{
    m_settingsWindow.openSettings();
}

void ToolbarController::selectFolderClicked()
{
    m_exportFolder.selectedSharedFolder();
}

void ToolbarController::animationSwitchClicked()
{
    // The animation is switched first, so the export check that follows runs with the new state in
    // place.
    m_firecontroller.setAnimation(isAnimationOn());
    m_imageExport.validateImageExport();
}

void ToolbarController::backgroundColorChanged()
{
    const QColor color = colorWell()->color().toRgb();
    m_firecontroller.setBackgroundColor(color);
    // A failed write goes unreported; the stage keeps the colour for this run.
    ColorFile::write(m_state.store().backgroundColorPath(), toStored(color));
}
