/*
 * Wraps the form generated from the designer file in a dialog that stores nothing: widget signals
 * are passed on as the window's own, and the controller reaches the widgets through the accessors.
 * runModal() blocks in the event loop while those signals are handled. The Close button, Escape
 * and the title bar's close box all end up as close1pClicked, and none of them closes the window
 * by itself. The loop ends when a receiver calls stopModal().
 */
#include "prefs/PreferencesWindow.h"

#include "ui/Strings.h"
#include "ui_PreferencesWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <array>

namespace {

// The same framed groups as the picture dialog; the note is quieter than the controls.
const char* const kWindowStyle
    = "QGroupBox { border: 1px solid #45474d; border-radius: 6px; margin-top: 10px;"
      " padding-top: 4px; background: #303236; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;"
      " color: #c9cacf; }"
      "QTabWidget::pane { border: 1px solid #45474d; border-radius: 6px; top: -1px;"
      " background: #2f3135; }"
      "QTabBar::tab { background: #34363b; color: #c9cacf; border: 1px solid #45474d;"
      " padding: 5px 16px; margin-right: 2px; border-top-left-radius: 5px;"
      " border-top-right-radius: 5px; }"
      "QTabBar::tab:selected { background: #2f3135; color: #f0f0f2; border-bottom-color: #2f3135; }"
      "QLabel#restartNoteLabel { color: #8d8f95; }"
      "QLineEdit[readOnly=\"true\"] { color: #c9cacf; }";

} // namespace

// setupUi() has to come first, because it creates the widgets that the rest of the constructor
// styles, hides and connects.
PreferencesWindow::PreferencesWindow(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PreferencesWindow>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Set on the dialog, the sheet reaches its child widgets too; the restart note is picked out
    // by its object name, so renaming it in the form would lose its colour.
    setStyleSheet(QString::fromLatin1(kWindowStyle));
    m_ui->tabs->tabBar()->setExpanding(false);
    // Options 6 to 12 load and store like the others but change nothing yet: a switch without
    // an effect is not shown.
    for (int number = 6; number <= 12; ++number) {
        // In the range 6 to 12 generalCheckbox() does not return nullptr, so the result is used
        // unchecked. A hidden box keeps its checked state, which lets these options still be
        // loaded and stored.
        generalCheckbox(number)->setVisible(false);
    }

    // activated fires for a choice made by the user and not when code changes the current item, so
    // the popup can be refilled without a folder choice being reported. The signal is joined
    // directly to the window's own signal, which carries the index on.
    connect(m_ui->openFolderPopup, &QComboBox::activated, this,
        &PreferencesWindow::systempop1pSelected);
    connect(m_ui->exportFolderPopup, &QComboBox::activated, this,
        &PreferencesWindow::systempop2pSelected);
    connect(m_ui->openFolderDefaultButton, &QPushButton::clicked, this,
        &PreferencesWindow::default1pClicked);
    connect(m_ui->exportFolderDefaultButton, &QPushButton::clicked, this,
        &PreferencesWindow::default2pClicked);
    connect(m_ui->preferencesCloseButton, &QPushButton::clicked, this,
        &PreferencesWindow::close1pClicked);
    connect(m_ui->preferencesSaveButton, &QPushButton::clicked, this,
        &PreferencesWindow::save1pClicked);

    m_ui->openFolderField->setToolTip(Strings::text("preferencesTipFolderField"));
    m_ui->defaultExportFolderField->setToolTip(Strings::text("preferencesTipFolderField"));
    m_ui->openFolderPopup->setToolTip(Strings::text("preferencesTipFolderPopup"));
    m_ui->exportFolderPopup->setToolTip(Strings::text("preferencesTipFolderPopup"));
}

// Defined here because the unique_ptr needs the complete Ui::PreferencesWindow to delete it, and
// the header only declares that type.
PreferencesWindow::~PreferencesWindow() = default;

// The widgets handed out here and below belong to the dialog through Qt's parent tree: callers
// must not delete them or keep them longer than the window.
QTabWidget* PreferencesWindow::tabs() const
{
    return m_ui->tabs;
}

QCheckBox* PreferencesWindow::softHighlightsCheckbox() const
{
    return m_ui->softHighlightsCheckbox;
}

QSpinBox* PreferencesWindow::soundVolumeField() const
{
    return m_ui->soundVolumeField;
}

QCheckBox* PreferencesWindow::generalCheckbox(int number) const
{
    if (number < 1 || number > kCheckboxCount) {
        return nullptr;
    }
    // The order of this list is the numbering of the options: 1 gives boxes[0],
    // centreMainWindowCheckbox, and 12 gives boxes[11], spareCheckbox12. Moving an entry would tie
    // a stored value to another checkbox.
    const std::array<QCheckBox*, kCheckboxCount> boxes { m_ui->centreMainWindowCheckbox,
        m_ui->hideTourCheckbox, m_ui->openSettingsPanelCheckbox, m_ui->numberPicturesCheckbox,
        m_ui->restoreSettingsPanelCheckbox, m_ui->spareCheckbox6, m_ui->spareCheckbox7,
        m_ui->spareCheckbox8, m_ui->spareCheckbox9, m_ui->spareCheckbox10, m_ui->spareCheckbox11,
        m_ui->spareCheckbox12 };
    return boxes[static_cast<std::size_t>(number - 1)];
}

QLineEdit* PreferencesWindow::openFolderField() const
{
    return m_ui->openFolderField;
}

QComboBox* PreferencesWindow::openFolderPopup() const
{
    return m_ui->openFolderPopup;
}

QPushButton* PreferencesWindow::openFolderDefaultButton() const
{
    return m_ui->openFolderDefaultButton;
}

QLineEdit* PreferencesWindow::defaultExportFolderField() const
{
    return m_ui->defaultExportFolderField;
}

QComboBox* PreferencesWindow::exportFolderPopup() const
{
    return m_ui->exportFolderPopup;
}

QPushButton* PreferencesWindow::exportFolderDefaultButton() const
{
    return m_ui->exportFolderDefaultButton;
}

QLabel* PreferencesWindow::restartNoteLabel() const
{
    return m_ui->restartNoteLabel;
}

QPushButton* PreferencesWindow::preferencesCloseButton() const
{
    return m_ui->preferencesCloseButton;
}

QPushButton* PreferencesWindow::preferencesSaveButton() const
{
    return m_ui->preferencesSaveButton;
}

void PreferencesWindow::runModal()
{
    // One height for both tabs: the tallest page's, as the titles of this run make it. The
    // folders' wrapped captions would otherwise shrink the window to that page's own height.
    QTabWidget* tabs = m_ui->tabs;
    // Clears the minimum left by an earlier run, so a height that is no longer needed does not
    // linger.
    tabs->setMinimumHeight(0);
    tabs->setMinimumHeight(tabs->sizeHint().height());
    exec();
}

void PreferencesWindow::stopModal()
{
    // Calls done() directly, as reject() is overridden below and would only ask to close again.
    // runModal() drops the result code, so Accepted does not tell whether anything was saved.
    done(QDialog::Accepted);
}

// Leaves out QDialog::reject() on purpose: the window stays up until the receiver of the signal
// calls stopModal().
void PreferencesWindow::reject()
{
    // Escape is the Close button: nothing is stored.
    emit close1pClicked();
}

void PreferencesWindow::closeEvent(QCloseEvent* event)
{
    // So is the window's own close box; the loop ends only through Close and Save.
    event->ignore();
    reject();
}
