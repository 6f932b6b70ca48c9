/*
 * Runs one session of the movie dialog from opening to Create or Close. openMovieSettings() locks
 * other controls, stores the current launch rate in the recorder, fills the dialog and then blocks
 * in its modal loop, during which the dialog's signals reach the handlers below. Both ways out end
 * that loop, and m_createPressed tells the waiting call whether to go on to recording. The rate
 * kept in the recorder is what the launch rate returns to when fade-in is switched off or the
 * dialog is closed.
 */
#include "movie/MovieController.h"

#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "media/MovieEncoderThread.h"
#include "movie/MovieDialog.h"
#include "movie/MovieRecorder.h"
#include "state/AppState.h"
#include "state/DialogPlacement.h"
#include "state/MenuStatus.h"
#include "state/StageSizeModel.h"
#include "store/StoredText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <optional>

namespace {

// A stored index or state as the integer its text starts with.
// A stored index outside the popup keeps the popup's selection.
void selectStored(QComboBox& popup, std::optional<int> index)
{
    if (index && *index < popup.count()) {
        popup.setCurrentIndex(*index);
    }
}

} // namespace

// The references are kept, so the objects behind them must outlive this controller.
MovieController::MovieController(AppState& state, QWidget& window, const StageSizeModel& stageSize,
    FireworksController& firecontroller, SettingsPanel& settingsWindow, MenuStatus& menus,
    MovieRecorder& recorder)
    : m_state(state)
    , m_window(window)
    , m_stageSize(stageSize)
    , m_firecontroller(firecontroller)
    , m_settingsWindow(settingsWindow)
    , m_menus(menus)
    , m_recorder(recorder)
    , m_dialog(std::make_unique<MovieDialog>())
{
    MovieDialog* d = m_dialog.get();
    connect(d, &MovieDialog::frameRateSelected, this, &MovieController::frameRateSelected);
    connect(d, &MovieDialog::lengthSelected, this, &MovieController::lengthSelected);
    connect(
        d, &MovieDialog::fadeinDurationSelected, this, &MovieController::fadeinDurationSelected);
    connect(d, &MovieDialog::fadeinToggled, this, &MovieController::fadeinToggled);
    connect(d, &MovieDialog::loadChoicesClicked, this, &MovieController::loadChoicesClicked);
    connect(d, &MovieDialog::saveChoicesClicked, this, &MovieController::saveChoicesClicked);
    connect(d, &MovieDialog::createClicked, this, &MovieController::createClicked);
    connect(d, &MovieDialog::closeClicked, this, &MovieController::closeClicked);
}

// Defined here, where MovieDialog is a complete type, because the header only forward-declares it
// and unique_ptr needs the full type to delete it.
MovieController::~MovieController() = default;

// Has to run before the stored choices are loaded: selectStored() ignores an index that is not
// below the item count, so an empty popup would stay without a selection.
void MovieController::addPopupItems()
{
    m_dialog->addPopupItems();
}

void MovieController::openMovieSettings()
{
    if (m_state.isMakeMovieOpen() || m_recorder.phase() != MovieRecorder::Phase::Idle) {
        return;
    }
    m_firecontroller.setControls(false);
    m_settingsWindow.loadPositionsButton()->setEnabled(false);
    m_settingsWindow.savePositionsButton()->setEnabled(false);
    // The rate must be captured before loadMovieSettings(), which may set the launch rate to 1.0
    // and otherwise reads this value back from the recorder. Without a slider it is 0.
    const EmitterSlider* birth = m_firecontroller.rocketBirthSlider();
    m_recorder.setBirthRate(birth != nullptr ? static_cast<double>(birth->floatValue()) : 0.0);
    validateCreate();
    m_recorder.resetProgress();
    loadMovieSettings();
    m_menus.saveMenuStatus();
    DialogPlacement::placeOver(*m_dialog, m_window, kDialogTopOffset);
    m_state.setMakeMovieOpen(true);
    // Cleared before the loop starts so that a session ended by Close can't be taken for Create.
    m_createPressed = false;
    // Blocks here until createClicked() or closeClicked() calls stopModal().
    m_dialog->runModal();
    if (m_createPressed) {
        m_createPressed = false;
        const MovieDialog& d = *m_dialog;
        // The dialog is hidden by now, but its controls still hold the choices.
        MovieSettings settings { d.frameRate(), d.lengthSeconds(), d.isFadeinOn(),
            d.fadeinSeconds() };
        settings.withSound = d.isWithSound();
        // The sound distance has no control in this dialog, so it comes from the application
        // state.
        settings.soundDistanceMetres = static_cast<double>(m_state.integer(Option::SoundDistance));
        m_recorder.chooseFileAndRecord(settings);
    }
}

void MovieController::loadMovieSettings()
{
    MovieDialog& d = *m_dialog;
    selectStored(*d.frameRatePopup(), m_state.index(Preference::MovieFrameRate));
    selectStored(*d.lengthPopup(), m_state.index(Preference::MovieLength));
    // A missing stored value differs from 1 and leaves fade-in unchecked.
    d.fadeinCheckbox()->setChecked(m_state.index(Preference::MovieFadeIn) == 1);
    d.withSoundCheckbox()->setChecked(m_state.isOn(Option::MovieWithSound));
    selectStored(*d.fadeinDurationPopup(), m_state.index(Preference::MovieFadeInLength));
    // Setting the checkbox from code does not emit the clicked signal that leads to
    // fadeinToggled(), so the launch rate and the duration popup are brought into line here.
    if (d.isFadeinOn()) {
        m_firecontroller.setLaunchBirth(1.0);
        d.fadeinDurationPopup()->setEnabled(true);
    } else {
        m_firecontroller.setLaunchBirth(m_recorder.birthRate());
        d.fadeinDurationPopup()->setEnabled(false);
    }
    // Comes after the popups are set because the text depends on the frame rate shown.
    d.memoryLabel()->setText(makeMemoryString());
    // The stored length may be shorter than the stored fade-in; Create follows what is shown.
    validateCreate();
}

void MovieController::validateCreate()
{
    const MovieDialog& d = *m_dialog;
    // Both as 32-bit floats, as the titles are read.
    const auto length = static_cast<double>(static_cast<float>(d.lengthSeconds()));
    const auto duration = static_cast<double>(static_cast<float>(d.fadeinSeconds()));
    // Equality is allowed: a 3.0 second movie may fade in for all of its 3.0 seconds, while a 3.0
    // second movie with a 3.5 second fade-in disables Create. The durations are compared even when
    // fade-in is off.
    d.movieCreateButton()->setEnabled(length >= duration);
}

double MovieController::memoryMegabytes(double width, double height, int framesPerSecond)
{
    // Fractional stage points are rounded to whole pixels, so 640.6 by 480.2 counts as 641 by 480.
    const QSize size(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    const std::int64_t bytes = MovieEncoderThread::peakMemoryBytes(size, framesPerSecond);
    // Decimal megabytes: 150,000,000 bytes give 150.0.
    return static_cast<double>(bytes) / 1000000.0;
}

QString MovieController::makeMemoryString() const
{
    // Frames are streamed to the encoder, so the need is the encoder's and the queue's at this
    // stage size; it does not grow with the length.
    const QSizeF stage = m_stageSize.points();
    // The rate is read from the item's text, not its index; a text that yields no positive number
    // falls back to 24.
    const auto rate = static_cast<int>(MovieDialog::leadingNumber(*m_dialog->frameRatePopup()));
    return QString::asprintf(
        kMemoryFormat, memoryMegabytes(stage.width(), stage.height(), rate > 0 ? rate : 24));
}

void MovieController::frameRateSelected()
{
    m_dialog->memoryLabel()->setText(makeMemoryString());
}

void MovieController::lengthSelected()
{
    validateCreate();
    m_dialog->memoryLabel()->setText(makeMemoryString());
}

void MovieController::fadeinDurationSelected()
{
    validateCreate();
}

void MovieController::fadeinToggled()
{
    MovieDialog& d = *m_dialog;
    if (d.isFadeinOn()) {
        d.fadeinDurationPopup()->setEnabled(true);
        // The running display drops to the fade-in's start level at once; switching fade-in off
        // brings back the rate captured on opening.
        m_firecontroller.setLaunchBirth(1.0);
    } else {
        d.fadeinDurationPopup()->setEnabled(false);
        m_firecontroller.setLaunchBirth(m_recorder.birthRate());
    }
    validateCreate();
}

void MovieController::loadChoicesClicked()
{
    loadMovieSettings();
}

void MovieController::saveChoicesClicked()
{
    MovieDialog& d = *m_dialog;
    QPushButton* save = d.movieSaveButton();
    save->setEnabled(false);
    // Popup choices are stored as item positions, not as values, so reordering or inserting items
    // changes what an already stored choice selects.
    m_state.storeInteger(Preference::MovieFrameRate, d.frameRatePopup()->currentIndex());
    m_state.storeInteger(Preference::MovieLength, d.lengthPopup()->currentIndex());
    m_state.storeFlag(Preference::MovieFadeIn, d.fadeinCheckbox()->isChecked());
    m_state.storeInteger(Preference::MovieFadeInLength, d.fadeinDurationPopup()->currentIndex());
    m_state.storeFlag(Option::MovieWithSound, d.isWithSound());
    m_state.rereadPreferences();
    // The button is the timer's context object, so the callback is dropped if the button is
    // destroyed before the delay ends.
    QTimer::singleShot(kSaveReenableMs, Qt::PreciseTimer, save, [save] { save->setEnabled(true); });
}

void MovieController::createClicked()
{
    // This handler is public and can be called without a click, so the Create rule is checked
    // again here.
    if (!m_dialog->movieCreateButton()->isEnabled()) {
        return;
    }
    m_dialog->hide();
    m_state.setMakeMovieOpen(false);
    // The waiting openMovieSettings() resumes only after this handler has returned to the event
    // loop, so it finds the flag set. The sliders, the settings buttons and the menu status are
    // not restored on this path.
    m_createPressed = true;
    m_dialog->stopModal();
}

void MovieController::closeClicked()
{
    // Undoes what openMovieSettings() changed, including a launch rate lowered or raised to the
    // fade-in level. The menu status saved there is loaded back before the modal loop ends.
    m_firecontroller.setLaunchBirth(m_recorder.birthRate());
    m_firecontroller.setControls(true);
    m_settingsWindow.loadPositionsButton()->setEnabled(true);
    m_settingsWindow.savePositionsButton()->setEnabled(true);
    m_menus.loadMenuStatus();
    m_dialog->hide();
    m_state.setMakeMovieOpen(false);
    m_dialog->stopModal();
}
