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
    connect(d, &MovieDialog::popup4aSelected, this, &MovieController::popup4aSelected);
    connect(d, &MovieDialog::popup4bSelected, this, &MovieController::popup4bSelected);
    connect(d, &MovieDialog::popup4cSelected, this, &MovieController::popup4cSelected);
    connect(d, &MovieDialog::fadein4Selected, this, &MovieController::fadein4Selected);
    connect(d, &MovieDialog::load4Clicked, this, &MovieController::load4Clicked);
    connect(d, &MovieDialog::save4Clicked, this, &MovieController::save4Clicked);
    connect(d, &MovieDialog::create4Clicked, this, &MovieController::create4Clicked);
    connect(d, &MovieDialog::close4Clicked, this, &MovieController::close4Clicked);
}

MovieController::~MovieController() = default;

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
    const EmitterSlider* birth = m_firecontroller.rocketBirthSlider();
    m_recorder.setBirthRate(birth != nullptr ? static_cast<double>(birth->floatValue()) : 0.0);
    validateCreate();
    m_recorder.resetProgress();
    loadMovieSettings();
    m_menus.saveMenuStatus();
    DialogPlacement::placeOver(*m_dialog, m_window, kDialogTopOffset);
    m_state.setMakeMovieOpen(true);
    m_createPressed = false;
    m_dialog->runModal();
    if (m_createPressed) {
        m_createPressed = false;
        const MovieDialog& d = *m_dialog;
        MovieSettings settings { d.frameRate(), d.lengthSeconds(), d.isFadeinOn(),
            d.fadeinSeconds() };
        settings.withSound = d.isWithSound();
        settings.soundDistanceMetres = static_cast<double>(m_state.integer(Option::SoundDistance));
        m_recorder.exportMovie1(settings);
    }
}

void MovieController::loadMovieSettings()
{
    MovieDialog& d = *m_dialog;
    selectStored(*d.popupButton4a(), m_state.index(Preference::MovieFrameRate));
    selectStored(*d.popupButton4b(), m_state.index(Preference::MovieLength));
    d.fadeinButton4()->setChecked(m_state.index(Preference::MovieFadeIn) == 1);
    d.withSoundCheckbox()->setChecked(m_state.isOn(Option::MovieWithSound));
    selectStored(*d.popupButton4c(), m_state.index(Preference::MovieFadeInLength));
    if (d.isFadeinOn()) {
        m_firecontroller.setLaunchBirth(1.0);
        d.popupButton4c()->setEnabled(true);
    } else {
        m_firecontroller.setLaunchBirth(m_recorder.birthRate());
        d.popupButton4c()->setEnabled(false);
    }
    d.label4d()->setText(makeMemoryString());
    // The stored length may be shorter than the stored fade-in; Create follows what is shown.
    validateCreate();
}

void MovieController::validateCreate()
{
    const MovieDialog& d = *m_dialog;
    // Both as 32-bit floats, as the titles are read.
    const auto length = static_cast<double>(static_cast<float>(d.lengthSeconds()));
    const auto duration = static_cast<double>(static_cast<float>(d.fadeinSeconds()));
    d.createButton4()->setEnabled(length >= duration);
}

double MovieController::memoryMegabytes(double width, double height, int framesPerSecond)
{
    const QSize size(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    const std::int64_t bytes = MovieEncoderThread::peakMemoryBytes(size, framesPerSecond);
    return static_cast<double>(bytes) / 1000000.0;
}

QString MovieController::makeMemoryString() const
{
    // Frames are streamed to the encoder, so the need is the encoder's and the queue's at this
    // stage size; it does not grow with the length.
    const QSizeF stage = m_stageSize.points();
    const auto rate = static_cast<int>(MovieDialog::leadingNumber(*m_dialog->popupButton4a()));
    return QString::asprintf(
        kMemoryFormat, memoryMegabytes(stage.width(), stage.height(), rate > 0 ? rate : 24));
}

void MovieController::popup4aSelected()
{
    m_dialog->label4d()->setText(makeMemoryString());
}

void MovieController::popup4bSelected()
{
    validateCreate();
    m_dialog->label4d()->setText(makeMemoryString());
}

void MovieController::popup4cSelected()
{
    validateCreate();
}

void MovieController::fadein4Selected()
{
    MovieDialog& d = *m_dialog;
    if (d.isFadeinOn()) {
        d.popupButton4c()->setEnabled(true);
        m_firecontroller.setLaunchBirth(1.0);
    } else {
        d.popupButton4c()->setEnabled(false);
        m_firecontroller.setLaunchBirth(m_recorder.birthRate());
    }
    validateCreate();
}

void MovieController::load4Clicked()
{
    loadMovieSettings();
}

void MovieController::save4Clicked()
{
    MovieDialog& d = *m_dialog;
    QPushButton* save = d.saveButton4();
    save->setEnabled(false);
    m_state.storeInteger(Preference::MovieFrameRate, d.popupButton4a()->currentIndex());
    m_state.storeInteger(Preference::MovieLength, d.popupButton4b()->currentIndex());
    m_state.storeFlag(Preference::MovieFadeIn, d.fadeinButton4()->isChecked());
    m_state.storeInteger(Preference::MovieFadeInLength, d.popupButton4c()->currentIndex());
    m_state.storeFlag(Option::MovieWithSound, d.isWithSound());
    m_state.rereadPreferences();
    QTimer::singleShot(kSaveReenableMs, Qt::PreciseTimer, save, [save] { save->setEnabled(true); });
}

void MovieController::create4Clicked()
{
    if (!m_dialog->createButton4()->isEnabled()) {
        return;
    }
    m_dialog->hide();
    m_state.setMakeMovieOpen(false);
    m_createPressed = true;
    m_dialog->stopModal();
}

void MovieController::close4Clicked()
{
    m_firecontroller.setLaunchBirth(m_recorder.birthRate());
    m_firecontroller.setControls(true);
    m_settingsWindow.loadPositionsButton()->setEnabled(true);
    m_settingsWindow.savePositionsButton()->setEnabled(true);
    m_menus.loadMenuStatus();
    m_dialog->hide();
    m_state.setMakeMovieOpen(false);
    m_dialog->stopModal();
}
