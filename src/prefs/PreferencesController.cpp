/*
 * Runs the modal preferences window and moves values between its controls and AppState. Opening
 * makes the state read its tables again, and the signals that answer fill the folder rows and the
 * checkboxes. Edits then stay in the controls until Save stores them; Close stores nothing. The
 * object also registers itself with the state as the source of the general options, which it
 * answers from the checkboxes. The menu record taken on opening is given back by Save and by
 * Close, each before endModal.
 */
#include "prefs/PreferencesController.h"

#include "prefs/OpenPanel.h"
#include "prefs/PreferencesWindow.h"
#include "prefs/UserFolders.h"
#include "state/AppState.h"
#include "state/DialogPlacement.h"
#include "state/MenuStatus.h"
#include "store/StoredText.h"
#include "ui/Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>

#include <array>
#include <cstddef>

namespace {

// The folder's icon as the icon theme gives it; a plain folder when the theme has none.
QIcon folderIcon(const QString& folder)
{
    // Built on the first call, when the application is already running, and shared by later calls.
    static const QFileIconProvider icons;
    QIcon icon = icons.icon(QFileInfo(folder));
    if (icon.isNull()) {
        icon = QIcon::fromTheme(QStringLiteral("folder"));
    }
    // The theme may lack a "folder" icon as well; the widget style's own is the last resort.
    if (icon.isNull()) {
        icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    }
    return icon;
}

} // namespace

PreferencesController::PreferencesController(
    AppState& state, QWidget& mainWindow, MenuStatus& menus)
    : m_state(state)
    , m_mainWindow(mainWindow)
    , m_menus(menus)
    , m_window(std::make_unique<PreferencesWindow>())
{
    PreferencesWindow* w = m_window.get();
    connect(w, &PreferencesWindow::systempop1pSelected, this,
        &PreferencesController::systempop1pSelected);
    connect(w, &PreferencesWindow::systempop2pSelected, this,
        &PreferencesController::systempop2pSelected);
    connect(
        w, &PreferencesWindow::default1pClicked, this, &PreferencesController::default1pClicked);
    connect(
        w, &PreferencesWindow::default2pClicked, this, &PreferencesController::default2pClicked);
    connect(w, &PreferencesWindow::save1pClicked, this, &PreferencesController::save1pClicked);
    connect(w, &PreferencesWindow::close1pClicked, this, &PreferencesController::close1pClicked);

    // What the state reads from the tables goes into the controls; the options are read here.
    connect(&m_state, &AppState::preferencesTableRead, this, &PreferencesController::loadFolders);
    connect(&m_state, &AppState::generalTableRead, this, &PreferencesController::loadCheckboxes);
    m_state.setGeneralOptions(this);
}

PreferencesController::~PreferencesController()
{
    // Withdraws the pointer given in the constructor, so the state does not keep one to a
    // destroyed object. The state therefore has to outlive this controller.
    m_state.setGeneralOptions(nullptr);
}

bool PreferencesController::isPreferencesOpen() const
{
    return m_state.isPreferencesOpen();
}

QString PreferencesController::folderTitle(const QString& folder)
{
    // Cleaning drops a trailing slash, which would otherwise make the file name empty:
    // "/home/u/Pics/" gives "Pics". The root has no name even then, so "/" is shown as it is.
    const QString clean = QDir::cleanPath(folder);
    const QString name = QFileInfo(clean).fileName();
    return name.isEmpty() ? clean : name;
}

void PreferencesController::buildFolderPopup(
    QComboBox& popup, const QString& folder, const char* otherKey)
{
    const QIcon icon = folderIcon(folder);
    popup.clear();
    popup.setIconSize(QSize(kFolderIconSize, kFolderIconSize));
    // The positions matter: entry 0 is the folder itself and entry 1 is the one chooseFolder
    // answers with a panel.
    popup.insertItem(0, QIcon(icon.pixmap(kFolderIconSize, kFolderIconSize)), folderTitle(folder));
    popup.insertItem(1, Strings::text(otherKey));
    popup.setItemData(0, folder, Qt::ToolTipRole);
    popup.setCurrentIndex(0);
}

void PreferencesController::loadFolders()
{
    PreferencesWindow& w = *m_window;
    const struct {
        Preference key;
        QLineEdit* field;
        QComboBox* popup;
    } folders[] = {
        { Preference::OpenFolder, w.openFolderField(), w.openFolderPopup() },
        { Preference::ExportFolder, w.defaultExportFolderField(), w.exportFolderPopup() },
    };
    for (const auto& f : folders) {
        const QString folder
            = UserFolders::orStored(m_state.text(f.key), UserFolders::Kind::Pictures);
        f.field->setText(folder);
        // Puts the cursor at the start, so a path too long for the field shows its beginning
        // rather than its end.
        f.field->setCursorPosition(0);
        buildFolderPopup(*f.popup, folder, "controlPreferencesOpenOther");
        // Hands the resolved folder back to the state, so a stored folder that is gone is replaced
        // there by the one the controls show.
        m_state.replaceInMemory(f.key, folder);
    }
}

void PreferencesController::loadCheckboxes()
{
    for (int n = 1; n <= PreferencesWindow::kCheckboxCount; ++n) {
        // Checkboxes are numbered from 1 and the number is cast straight to GeneralOption, so the
        // order of the boxes and the enumerator values have to stay in step.
        m_window->generalCheckbox(n)->setChecked(m_state.storedOn(static_cast<GeneralOption>(n)));
    }
}

bool PreferencesController::isOn(GeneralOption option) const
{
    const QCheckBox* box = m_window->generalCheckbox(static_cast<int>(option));
    // An option without a checkbox counts as off.
    return box != nullptr && box->isChecked();
}

void PreferencesController::openPreferences()
{
    // A second call while the window is up does nothing, so one menu record is taken per opening,
    // to match the one that Save or Close gives back.
    if (m_state.isPreferencesOpen()) {
        return;
    }
    m_menus.saveMenuStatus();
    // The controls follow the tables as they are read: whatever was left unsaved at the last
    // Close is discarded here.
    m_state.readTable(SettingsTable::Preferences);
    m_state.readTable(SettingsTable::General);
    // No signal connected here fills these two controls, so they are set directly from the state.
    m_window->softHighlightsCheckbox()->setChecked(m_state.isOn(Option::SoftHighlights));
    m_window->soundVolumeField()->setValue(static_cast<int>(m_state.integer(Option::SoundVolume)));
    DialogPlacement::placeOver(*m_window, m_mainWindow, kWindowTopOffset);
    // Set before the modal run starts, so the check at the top holds for as long as the window is
    // up; endModal clears it.
    m_state.setPreferencesOpen(true);
    m_window->runModal();
}

void PreferencesController::chooseFolder(QLineEdit& field, QComboBox& popup, int index)
{
    // Entry 0 is the folder already in the field, so picking it changes nothing.
    if (index != 1) {
        return;
    }
    // The panel keeps the menu record the window took.
    OpenPanel panel(m_window.get());
    panel.setObjectName(QStringLiteral("preferencesFolderPanel"));
    panel.setChoosesDirectories(true);
    panel.setCanCreateDirectories(true);
    // Starts from the field rather than the stored preference, so a folder chosen earlier but not
    // yet saved counts.
    panel.setStartFolder(UserFolders::orStored(field.text(), UserFolders::Kind::Pictures));
    if (panel.runModal()) {
        const QString folder = panel.chosenPath();
        field.setText(folder);
        field.setCursorPosition(0);
        // Rebuilding puts the new folder at entry 0 and selects it, which also moves the popup off
        // the entry just picked.
        buildFolderPopup(popup, folder, "controlpreferencesOther");
    } else {
        // After a cancel the popup still stands on entry 1; this brings it back to the folder the
        // field holds.
        popup.setCurrentIndex(0);
    }
}

void PreferencesController::systempop1pSelected(int index)
{
    chooseFolder(*m_window->openFolderField(), *m_window->openFolderPopup(), index);
}

void PreferencesController::systempop2pSelected(int index)
{
    chooseFolder(*m_window->defaultExportFolderField(), *m_window->exportFolderPopup(), index);
}

void PreferencesController::setDefaultFolder(QLineEdit& field, QComboBox& popup)
{
    // Only the field and the popup change here; the default is stored when Save is clicked.
    const QString folder = UserFolders::defaultFor(UserFolders::Kind::Pictures);
    field.setText(folder);
    field.setCursorPosition(0);
    buildFolderPopup(popup, folder, "controlpreferencesOther");
}

void PreferencesController::default1pClicked()
{
    setDefaultFolder(*m_window->openFolderField(), *m_window->openFolderPopup());
}

void PreferencesController::default2pClicked()
{
    setDefaultFolder(*m_window->defaultExportFolderField(), *m_window->exportFolderPopup());
}

void PreferencesController::save1pClicked()
{
    PreferencesWindow& w = *m_window;
    m_state.storeText(Preference::OpenFolder, w.openFolderField()->text());
    m_state.storeText(Preference::ExportFolder, w.defaultExportFolderField()->text());
    // All the boxes are read before the first flag is stored, so nothing a store sets off can
    // alter a box still to be read. Box n goes to slot n - 1, so kGeneralOptionCount must not be
    // smaller than kCheckboxCount.
    std::array<bool, kGeneralOptionCount> states {};
    for (int n = 1; n <= PreferencesWindow::kCheckboxCount; ++n) {
        states[static_cast<std::size_t>(n - 1)] = w.generalCheckbox(n)->isChecked();
    }
    for (int n = 1; n <= PreferencesWindow::kCheckboxCount; ++n) {
        m_state.storeFlag(static_cast<GeneralOption>(n), states[static_cast<std::size_t>(n - 1)]);
    }
    // Kept in a local, like the volume below, so the signals at the end carry the values that were
    // stored even if the reread changes the controls.
    const bool soft = w.softHighlightsCheckbox()->isChecked();
    m_state.storeFlag(Option::SoftHighlights, soft);
    const int volume = w.soundVolumeField()->value();
    m_state.storeInteger(Option::SoundVolume, volume);
    m_menus.loadMenuStatus();
    // Has to follow the stores above, or it would read the former values.
    m_state.rereadPreferences();
    endModal();
    // Sent last, when the window is hidden and no longer marked open.
    emit softHighlightsStored(soft);
    emit soundVolumeStored(volume);
}

void PreferencesController::close1pClicked()
{
    m_menus.loadMenuStatus();
    endModal();
}

void PreferencesController::endModal()
{
    // The open mark is cleared before stopModal, so code that resumes after runModal already finds
    // the preferences closed.
    m_window->hide();
    m_state.setPreferencesOpen(false);
    m_window->stopModal();
}
