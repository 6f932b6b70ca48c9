/*
 * Wraps the generated form and turns its widget events into the dialog's own signals, leaving each
 * decision to whoever is connected. Lengths and fade-in durations exist only as item titles,
 * written by addPopupItems() and parsed back by leadingNumber(), whereas the frame rate follows
 * from the item's position. Escape and the window's close box both become closeClicked(), so the
 * dialog stays open until a handler calls stopModal().
 */
#include "movie/MovieDialog.h"

#include "store/StoredText.h"
#include "ui/Strings.h"
#include "ui_MovieDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>

namespace {

const char* const kDialogStyle
    = "QGroupBox#movieChoicesBox { border: 1px solid #45474d; border-radius: 6px; margin-top: 10px;"
      " padding-top: 4px; background: #303236; }"
      "QGroupBox#movieChoicesBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;"
      " color: #c9cacf; }";

// Counts in half seconds, so 7 gives "3.5". QString::number() writes a decimal point in every
// locale, which keeps the titles uniform for parsing.
QString halfSecondsTitle(int halves)
{
    return QString::number(halves * 0.5, 'f', 1);
}

} // namespace

MovieDialog::MovieDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::MovieDialog>())
{
    // Creates the widgets, so it must come before any other use of m_ui.
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QString::fromLatin1(kDialogStyle));
    // This caption has no title of its own among the control titles.
    m_ui->fadeinDurationLabel->setText(Strings::text("movieLabelFadeinDuration"));
    m_ui->withSoundCheckbox->setText(Strings::text("movieWithSound"));

    // The activated signal reports a user's choice only; setting the index from code stays silent,
    // so loading stored choices does not run the selection handlers.
    connect(m_ui->frameRatePopup, &QComboBox::activated, this, &MovieDialog::frameRateSelected);
    connect(m_ui->lengthPopup, &QComboBox::activated, this, &MovieDialog::lengthSelected);
    connect(m_ui->fadeinDurationPopup, &QComboBox::activated, this,
        &MovieDialog::fadeinDurationSelected);
    connect(m_ui->fadeinCheckbox, &QCheckBox::clicked, this, &MovieDialog::fadeinToggled);
    connect(m_ui->movieLoadButton, &QPushButton::clicked, this, &MovieDialog::loadChoicesClicked);
    connect(m_ui->movieSaveButton, &QPushButton::clicked, this, &MovieDialog::saveChoicesClicked);
    connect(m_ui->movieCreateButton, &QPushButton::clicked, this, &MovieDialog::createClicked);
    connect(m_ui->movieCloseButton, &QPushButton::clicked, this, &MovieDialog::closeClicked);
}

// Ui::MovieDialog is complete here, as the owning pointer needs for deletion.
MovieDialog::~MovieDialog() = default;

QGroupBox* MovieDialog::movieChoicesBox() const
{
    return m_ui->movieChoicesBox;
}

QLabel* MovieDialog::frameRateLabel() const
{
    return m_ui->frameRateLabel;
}

QLabel* MovieDialog::lengthLabel() const
{
    return m_ui->lengthLabel;
}

QLabel* MovieDialog::fadeinDurationLabel() const
{
    return m_ui->fadeinDurationLabel;
}

QLabel* MovieDialog::memoryLabel() const
{
    return m_ui->memoryLabel;
}

QComboBox* MovieDialog::frameRatePopup() const
{
    return m_ui->frameRatePopup;
}

QComboBox* MovieDialog::lengthPopup() const
{
    return m_ui->lengthPopup;
}

QComboBox* MovieDialog::fadeinDurationPopup() const
{
    return m_ui->fadeinDurationPopup;
}

QCheckBox* MovieDialog::fadeinCheckbox() const
{
    return m_ui->fadeinCheckbox;
}

QPushButton* MovieDialog::movieLoadButton() const
{
    return m_ui->movieLoadButton;
}

QPushButton* MovieDialog::movieSaveButton() const
{
    return m_ui->movieSaveButton;
}

QPushButton* MovieDialog::movieCreateButton() const
{
    return m_ui->movieCreateButton;
}

QPushButton* MovieDialog::movieCloseButton() const
{
    return m_ui->movieCloseButton;
}

void MovieDialog::addPopupItems()
{
    QComboBox* length = m_ui->lengthPopup;
    // Clearing first keeps a second call from doubling the items; it also drops the current
    // selection.
    length->clear();
    for (int i = 0; i < kLengthItemCount; ++i) {
        // Starts at 6 halves: "3.0", "3.5", "4.0" and so on.
        length->addItem(halfSecondsTitle(6 + i));
    }
    QComboBox* duration = m_ui->fadeinDurationPopup;
    duration->clear();
    for (int i = 0; i < kDurationItemCount; ++i) {
        // Starts at 2 halves, so the shortest fade-in is "1.0".
        duration->addItem(halfSecondsTitle(2 + i));
    }
}

double MovieDialog::leadingNumber(const QComboBox& popup)
{
    return static_cast<double>(StoredText::leadingFloat(popup.currentText()));
}

// Must match the order of the popup's items. Positions other than 0 and 1 give 30, including -1
// for no selection.
int MovieDialog::frameRateForIndex(int index)
{
    if (index == 0) {
        return 24;
    }
    if (index == 1) {
        return 25;
    }
    return 30;
}

int MovieDialog::frameRate() const
{
    return frameRateForIndex(m_ui->frameRatePopup->currentIndex());
}

double MovieDialog::lengthSeconds() const
{
    return leadingNumber(*m_ui->lengthPopup);
}

QCheckBox* MovieDialog::withSoundCheckbox() const
{
    return m_ui->withSoundCheckbox;
}

bool MovieDialog::isWithSound() const
{
    return m_ui->withSoundCheckbox->isChecked();
}

bool MovieDialog::isFadeinOn() const
{
    return m_ui->fadeinCheckbox->isChecked();
}

double MovieDialog::fadeinSeconds() const
{
    return leadingNumber(*m_ui->fadeinDurationPopup);
}

// Returns only when the modal loop ends. The result code is dropped, so the caller needs its own
// way to tell Create from Close.
void MovieDialog::runModal()
{
    exec();
}

void MovieDialog::stopModal()
{
    // Ends the loop through done(), not reject(), which is overridden below and would only emit
    // closeClicked() again.
    done(QDialog::Accepted);
}

// The base version is not called, so this alone does not end the modal loop; the handler of
// closeClicked() has to do that.
void MovieDialog::reject()
{
    // Escape is the close button.
    emit closeClicked();
}

void MovieDialog::closeEvent(QCloseEvent* event)
{
    // So is the window's own close box.
    event->ignore();
    // The event is ignored first so that Qt leaves the window alone and the handler can restore
    // its state before hiding it.
    reject();
}
