/*
 * Turns a picture command into a file and keeps the export dialog and the commands it governs in
 * step. savePicture reads the live controls, picks a free path, takes the snapshot on the GUI
 * thread and passes it to the writer queue, whose failures come back through a handler. Dialog
 * events lead to the stored settings and to validateImageExport, which applies one rule to menu
 * and toolbar alike. That rule and savePicture read the name from the dialog's field, not from the
 * settings file, so an edit counts before it is stored.
 */
#include "picture/PictureController.h"

#include "media/PictureFormat.h"
#include "picture/ExportDialog.h"
#include "picture/PictureName.h"
#include "picture/PictureWriterQueue.h"
#include "picture/StageSnapshot.h"
#include "state/AppState.h"
#include "state/DialogPlacement.h"
#include "state/MenuStatus.h"
#include "state/StageSizeModel.h"
#include "state/ToolbarItem.h"
#include "state/WindowMessages.h"
#include "store/ExportFolderFile.h"
#include "store/PictureSettingsFile.h"
#include "ui/SegmentedControl.h"
#include "ui/Strings.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace {

// Why the typed base name is refused; empty for a valid name.
QString nameProblemText(const QString& name)
{
    const char* key = PictureName::problemKey(PictureName::problem(name, 1));
    return key != nullptr ? Strings::text(key) : QString();
}

} // namespace

PictureController::PictureController(AppState& state, QWidget& window, WindowMessages& messages,
    MenuStatus& menus, const StageSizeModel& stageSize, const PictureCommands& commands)
    : m_state(state)
    , m_window(window)
    , m_messages(messages)
    , m_menus(menus)
    , m_stageSize(stageSize)
    , m_commands(commands)
    , m_dialog(std::make_unique<ExportDialog>())
    , m_writer(std::make_unique<PictureWriterQueue>())
{
    connect(m_dialog.get(), &ExportDialog::saveChoicesClicked, this,
        &PictureController::saveChoicesClicked);
    connect(m_dialog.get(), &ExportDialog::cancelClicked, this, &PictureController::cancelClicked);
    connect(
        m_dialog.get(), &ExportDialog::baseNameEdited, this, &PictureController::baseNameChanged);

    connect(
        &m_commands.exportSettings, &QAction::triggered, this, &PictureController::showExportFrame);
    connect(&m_commands.savePicture, &QAction::triggered, this, &PictureController::savePicture);
    connect(
        &m_commands.toolbarSavePicture, &QAction::triggered, this, &PictureController::savePicture);
    // The user must know that a picture they asked for does not exist. The queue has logged
    // it; the message is shown on the GUI thread.
    m_writer->setFailureHandler([this](const QString& /*path*/, const QString& reason) {
        // The handler runs on the writer thread. Queuing to this object moves the call to its
        // thread, and Qt drops the call if the object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, reason] { showNotSaved(reason); }, Qt::QueuedConnection);
    });
}

// For failures found before a job is queued. The queue logs its own, so its handler goes straight
// to showNotSaved and no failure is logged twice.
void PictureController::notSaved(const QString& reason)
{
    qWarning().noquote() << "Picture not saved:" << reason;
    showNotSaved(reason);
}

void PictureController::showNotSaved(const QString& reason)
{
    QString text = qtTrId("pictureNotSaved");
    // A text without a place for the reason gets it appended. qtTrId returns the id itself when it
    // finds no translation, so the user then reads "pictureNotSaved" followed by the reason.
    text = text.contains(QLatin1String("%1")) ? text.arg(reason) : text + u' ' + reason;
    m_messages.showMessage(text);
}

PictureController::~PictureController()
{
    // Pictures still queued are finished, not dropped.
    m_writer->waitForDone();
}

bool PictureController::isExportOpen() const
{
    return m_state.isExportOpen();
}

void PictureController::addPopupItems()
{
    m_dialog->addPopupItems();
}

void PictureController::showExportFrame()
{
    // The flag lives in the shared state, so a second command while the dialog is up changes
    // nothing, not even the saved menu status.
    if (isExportOpen()) {
        return;
    }
    m_menus.saveMenuStatus();
    m_state.rereadPreferences();
    loadPictureChoices();
    DialogPlacement::placeOver(*m_dialog, m_window, kDialogTopOffset);
    // Set before runModal, which returns only once the dialog is closed. cancelClicked clears the
    // flag during that call, so setting it afterwards would leave it on with no dialog open.
    m_state.setExportOpen(true);
    m_dialog->runModal();
}

void PictureController::loadPictureChoices()
{
    ExportDialog& dialog = *m_dialog;
    const std::optional<PictureSettingsFile::Choices> stored
        = PictureSettingsFile::read(m_state.store().pictureSettingsPath());
    if (!stored) {
        // The popups keep their selections.
        dialog.baseNameField()->setText(PictureName::fallbackName());
        dialog.showNameValidity(true);
        return;
    }
    dialog.formatPopup()->setCurrentIndex(stored->format);
    dialog.compressionPopup()->setCurrentIndex(stored->compression);
    dialog.baseNameField()->setText(stored->baseName);
    dialog.formatSelected(stored->format);
    // The stored name may be invalid, because saveChoicesClicked writes it as typed. It is shown
    // together with its problem instead of being replaced.
    dialog.showNameProblem(nameProblemText(stored->baseName), false);
}

void PictureController::saveChoicesClicked()
{
    ExportDialog& dialog = *m_dialog;
    QPushButton* save = dialog.pictureSaveButton();
    save->setEnabled(false);
    // The name is stored as typed, valid or not; a failed write goes unreported.
    PictureSettingsFile::write(m_state.store().pictureSettingsPath(),
        { dialog.formatPopup()->currentIndex(), dialog.compressionPopup()->currentIndex(),
            dialog.baseNameField()->text() });
    // The button is the timer's context object, so the callback is dropped if the button is
    // destroyed first.
    QTimer::singleShot(kSaveReenableMs, Qt::PreciseTimer, save, [save] { save->setEnabled(true); });
}

void PictureController::cancelClicked()
{
    m_menus.loadMenuStatus();
    // Comes after the menu status is restored, so the picture and movie commands end up following
    // the current name, folder and switch, not the state saved when the dialog opened.
    validateImageExport();
    m_state.setExportOpen(false);
    m_dialog->stopModal();
}

void PictureController::baseNameChanged(const QString& text)
{
    m_dialog->showNameProblem(nameProblemText(text), true);
    validateImageExport();
}

bool PictureController::exportConditionsHold() const
{
    // Segment 0 of the on/off switch runs the animation.
    const bool animationOn = m_commands.animationSwitch.selectedSegment() == 0;
    // The folder test comes first and reads the folder file anew on each call, so every edit of
    // the name costs a file read.
    return exportFolderExists() && animationOn
        && PictureName::isValidName(m_dialog->baseNameField()->text(), 1);
}

bool PictureController::exportFolderExists() const
{
    const std::optional<ExportFolderEntry> entry
        = ExportFolderFile::read(m_state.store().exportFolderPath());
    // Existence is enough here. savePicture takes its folder from the toolbar field and tests for
    // itself that it is a directory.
    return entry.has_value() && SettingsStore::fileExists(entry->path);
}

void PictureController::validateImageExport()
{
    const bool possible = exportConditionsHold();
    m_commands.savePicture.setEnabled(possible);
    m_commands.saveMovie.setEnabled(possible);
    const QString flag = possible ? QStringLiteral("1") : QStringLiteral("0");
    m_state.editToolItem(ToolbarItem::SavePicture, flag);
    m_state.editToolItem(ToolbarItem::SaveMovie, flag);
}

void PictureController::savePicture()
{
    const ExportDialog& dialog = *m_dialog;

    const QString base = PictureName::baseName(dialog.baseNameField()->text());
    const PictureFormat format
        = pictureFormatFromIndex(dialog.formatPopup()->currentIndex()).value_or(PictureFormat::Png);
    const QString folder = m_commands.exportFolderField.text();
    // An empty or placeholder folder would put the file somewhere nobody chose.
    if (const QFileInfo info(folder); !info.isDir()) {
        notSaved(info.exists() ? QStringLiteral("The export folder %1 is not a folder").arg(folder)
                               : QStringLiteral("The export folder %1 does not exist").arg(folder));
        return;
    }
    const PictureWriterQueue* writer = m_writer.get();
    const bool numberFirst = m_state.isOn(GeneralOption::NumberPictures);
    const QString extension = pictureExtension(format);
    // Captures by value, because the queue may call this on the writer thread after savePicture
    // has returned. The raw writer pointer stays valid since the queue finishes its jobs before it
    // is destroyed. With numbering off and extension png, if Picture.png exists and
    // Picture_001.png is still queued, the search gives Picture_002.png.
    const auto nextPath = [writer, folder, base, extension, numberFirst] {
        return PictureName::freePath(
            folder, base, extension, numberFirst, [writer](const QString& p) {
                return PictureName::isTaken(p) || writer->isReserved(p);
            });
    };
    const QString path = nextPath();
    // A popup without a selection has index -1, which the clamp turns into 0 and so factor 1.0;
    // index 5 gives 1.0 - 0.25 = 0.75.
    const double factor
        = PictureName::compressionFactor(std::max(0, dialog.compressionPopup()->currentIndex()));

    const QSizeF stage = m_stageSize.points();
    if (StageSnapshot::refused(stage)) {
        notSaved(QStringLiteral("Cannot capture %1: a stage of %2 x %3 points is empty or "
                                "larger than a picture may be (%4 pixels)")
                     .arg(path)
                     .arg(stage.width())
                     .arg(stage.height())
                     .arg(StageSnapshot::kMaxPixels, 0, 'f', 0));
        return;
    }
    QWidget* window = StageSnapshot::findMainWindow(m_state.appName());
    if (window == nullptr) {
        // Not shown in the window: there is no window to show it in.
        qWarning().noquote() << "Picture not saved: no visible window is titled"
                             << m_state.appName();
        return;
    }
    const QImage shot = StageSnapshot::ofWindow(*window, stage, StageSnapshot::isRetina());
    if (shot.isNull()) {
        notSaved(QStringLiteral("Cannot capture %1: no memory for a stage of %2 x %3 points")
                     .arg(path)
                     .arg(stage.width())
                     .arg(stage.height()));
        return;
    }
    // From here the path is reserved, so the next command's search skips it even though no file
    // exists yet.
    m_writer->write(shot, path, format, static_cast<float>(factor), nextPath);
}

void PictureController::waitForPictures()
{
    // Failure messages travel through the event loop, so some may still be pending when this
    // returns.
    m_writer->waitForDone();
}
