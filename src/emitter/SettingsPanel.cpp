/*
 * Ties the form's sliders to their ranges, readouts and the fireworks controller, and carries
 * positions between the sliders and the stored rows. Loading sets the sliders and then has the
 * controller apply them in one go; saving waits on a timer that runPendingStores can cut short.
 * Opening and closing change the shared sidebar flag before their signals go out, so a listener
 * that asks isSidebarOpen gets the new state. Moves and resizes are announced only while the panel
 * is visible.
 */
#include "emitter/SettingsPanel.h"

#include "emitter/EmitterReadout.h"
#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "particles/EmitterLook.h"
#include "stage/TopAlignedClipView.h"
#include "state/AppState.h"
#include "state/Frame.h"
#include "state/ScreenBounds.h"
#include "state/WindowFrames.h"
#include "store/StoredText.h"
#include "ui_SettingsPanel.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace {

// Default place: right edges aligned with the main window, top edge 81 points below its top.
constexpr double kDefaultWidth = 296;
constexpr double kDefaultHeight = 559;
// Reaches from the main window's top edge to the panel's bottom edge, hence 640 - 559 = 81 points
// between the two top edges.
constexpr double kDefaultTopOffset = 640;

// A resize counts as finished after this long without another resize event.
constexpr int kResizeSettleMs = 250;

} // namespace

SettingsPanel::SettingsPanel(
    AppState& state, QWidget& mainWindow, FireworksController& firecontroller, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_mainWindow(mainWindow)
    , m_firecontroller(firecontroller)
    , m_ui(std::make_unique<Ui::SettingsPanel>())
{
    // Creates the child widgets, so it has to run before the findChild lookups below.
    m_ui->setupUi(this);
    // The sliders stay at the top of the panel and scroll when it is made short.
    m_ui->panelClipView->setBackgroundColor(palette().color(QPalette::Window));
    m_ui->panelClipView->setDocumentView(m_ui->panelContent);
    m_ui->panelClipView->setDocumentFollowsWidth(true);
    // A utility window of the main window: no taskbar entry.
    setWindowFlag(Qt::Tool);

    for (int i = 0; i < kSliderCount; ++i) {
        const auto id = static_cast<SliderId>(i);
        // The table's name is the base for three widgets: "yPosition" is the slider,
        // "yPositionValue" its readout and "yPositionLabel" its caption. Renaming one in the form
        // breaks the lookup.
        const QString outlet = QLatin1String(kSliders[i].outlet);
        auto* slider = findChild<EmitterSlider*>(outlet);
        auto* readout = findChild<QLabel*>(outlet + QStringLiteral("Value"));
        Q_ASSERT(slider != nullptr && readout != nullptr);
        // The range lives with the look's table, the one the offline renderer clamps with too.
        const auto& range
            = starbloom::particles::EmitterLook::sliders()[static_cast<std::size_t>(i)];
        slider->setFloatMinimum(range.minimum);
        slider->setFloatMaximum(range.maximum);
        m_firecontroller.setSlider(id, slider);
        // Fills in the first text directly; the connection below takes care of later changes.
        readout->setText(EmitterReadout::text(id, slider->floatValue()));
        // The readout is the connection's context, so the lambda is not called after the readout
        // is gone. The id is captured by value because the loop variable no longer exists when it
        // runs.
        connect(slider, &EmitterSlider::floatValueChanged, readout, [readout, id](float position) {
            readout->setText(EmitterReadout::text(id, position));
        });
    }
    // The controller connects the button's clicks itself, so no connection is made here.
    m_firecontroller.setResetButton(m_ui->resetButton);
    connect(m_ui->loadPositionsButton, &QPushButton::clicked, this,
        &SettingsPanel::loadStoredPositions);
    connect(m_ui->savePositionsButton, &QPushButton::clicked, this, &SettingsPanel::scheduleSave);

    m_resizeSettled.setSingleShot(true);
    m_resizeSettled.setInterval(kResizeSettleMs);
    connect(&m_resizeSettled, &QTimer::timeout, this, &SettingsPanel::settingsDidEndLiveResize);
    // Delays from 2 s up are coarse by default, up to 5 % late.
    m_saveDelay.setSingleShot(true);
    // For the 2000 ms save delay, 5 % would be up to 100 ms.
    m_saveDelay.setTimerType(Qt::PreciseTimer);
    m_saveDelay.setInterval(kSaveDelayMs);
    connect(&m_saveDelay, &QTimer::timeout, this, &SettingsPanel::saveNow);

    retitle();
}

SettingsPanel::~SettingsPanel() = default;

bool SettingsPanel::isSidebarOpen() const
{
    return m_state.isSidebarOpen();
}

QPushButton* SettingsPanel::loadPositionsButton() const
{
    return m_ui->loadPositionsButton;
}

QPushButton* SettingsPanel::savePositionsButton() const
{
    return m_ui->savePositionsButton;
}

QPushButton* SettingsPanel::resetButton() const
{
    return m_ui->resetButton;
}

void SettingsPanel::retitle()
{
    // Texts are looked up at the moment of the call, so a translator has to be installed before
    // the panel is constructed. Only the window title is looked up again on opening.
    setWindowTitle(qtTrId("settingsWindowTitle"));
    m_ui->rocketsBox->setTitle(qtTrId("settingsGroupRockets"));
    m_ui->burstBox->setTitle(qtTrId("settingsGroupBurst"));
    m_ui->glitterBox->setTitle(qtTrId("settingsGroupGlitter"));
    m_ui->animationBox->setTitle(qtTrId("settingsGroupAnimation"));
    for (int i = 0; i < kSliderCount; ++i) {
        const QString outlet = QLatin1String(kSliders[i].outlet);
        // A missing caption is skipped, whereas the constructor asserts that the slider and
        // readout exist.
        if (auto* label = findChild<QLabel*>(outlet + QStringLiteral("Label"))) {
            label->setText(qtTrId(EmitterReadout::labelKey(static_cast<SliderId>(i))));
        }
    }
    m_ui->resetButton->setText(qtTrId("settingsButtonReset"));
    m_ui->loadPositionsButton->setText(qtTrId("settingsButtonLoad"));
    m_ui->savePositionsButton->setText(qtTrId("settingsButtonSave"));
}

float SettingsPanel::positionFromText(const QString& text)
{
    return StoredText::leadingFloat(text);
}

void SettingsPanel::openSettings()
{
    if (isSidebarOpen()) {
        return;
    }
    // With this option on, opening replaces the current slider positions with the stored ones
    // before the panel appears.
    if (m_state.isOn(GeneralOption::NumberPictures)) {
        loadStoredPositions();
    }
    Frame place = m_state.settingsFrame();
    // A zero width or height stands for no remembered frame.
    if (place.width == 0 || place.height == 0) {
        const Frame main = Frame::of(m_mainWindow);
        // With the main window at left 100 and 800 wide, the panel starts at 100 + 800 - 296 =
        // 604, and both right edges lie at 900.
        place = Frame { main.left + main.width - kDefaultWidth,
            main.top + main.height - kDefaultTopOffset, kDefaultWidth, kDefaultHeight };
    }
    // A remembered frame may come from a damaged table or a screen that is gone.
    Frame::apply(*this, ScreenBounds::forWindow(*this, place));
    setWindowTitle(qtTrId("settingsWindowTitle"));

    // Keeps the panel above the main window and out of the taskbar.
    if (windowHandle() == nullptr) {
        // A widget has no window handle until its native window exists; creating it now puts the
        // transient parent in place before the first show.
        create();
    }
    if (QWindow* main = m_mainWindow.windowHandle(); main != nullptr) {
        windowHandle()->setTransientParent(main);
    }
    show();
    m_state.setSidebarOpen(true);
    emit settingsDidOpen();
}

void SettingsPanel::loadStoredPositions()
{
    for (int i = 0; i < kSliderCount; ++i) {
        if (EmitterSlider* slider = m_firecontroller.slider(static_cast<SliderId>(i))) {
            // Clamps to the same table the slider ranges come from, so a stored number outside the
            // range ends at the nearest limit.
            slider->setFloatValue(starbloom::particles::EmitterLook::clampPosition(
                static_cast<std::size_t>(i), m_state.number(sliderPreference(i))));
        }
    }
    // Called once after the loop, so the display takes the loaded set as a whole. During a pause
    // the controller only notes it for resuming.
    m_firecontroller.slidersMoved();
}

void SettingsPanel::scheduleSave()
{
    // Stays disabled until saveNow enables it again, so a second click cannot restart the delay.
    m_ui->savePositionsButton->setEnabled(false);
    // The positions are read when the timer fires, so a slider moved during the delay is stored at
    // its later position.
    m_saveDelay.start();
}

void SettingsPanel::runPendingStores()
{
    if (m_saveDelay.isActive()) {
        // Stopped first, so the timer cannot fire later and store a second time.
        m_saveDelay.stop();
        saveNow();
    }
    if (m_resizeSettled.isActive()) {
        m_resizeSettled.stop();
        emit settingsDidEndLiveResize();
    }
}

void SettingsPanel::saveNow()
{
    for (int i = 0; i < kSliderCount; ++i) {
        const EmitterSlider* slider = m_firecontroller.slider(static_cast<SliderId>(i));
        // A missing slider is stored as 0, the same value the controller uses for it.
        const float position = slider != nullptr ? slider->floatValue() : 0.0F;
        m_state.storeNumber(sliderPreference(i), position);
    }
    // Follows the loop so that the reread finds all rows already written.
    m_state.rereadPreferences();
    m_ui->savePositionsButton->setEnabled(true);
}

void SettingsPanel::closeEvent(QCloseEvent* event)
{
    // A waiting save is left alone: m_saveDelay keeps running after the close as long as the panel
    // object lives.
    m_state.setSidebarOpen(false);
    emit settingsWillClose();
    QWidget::closeEvent(event);
}

void SettingsPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Placing the hidden panel before it shows is no move of the user's.
    if (isVisible()) {
        emit settingsDidMove();
    }
}

void SettingsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible()) {
        emit settingsDidResize();
        // Each resize restarts the interval: events at 0, 100 and 200 ms give a single end signal
        // at about 450 ms.
        m_resizeSettled.start();
    }
}
