/*
 * Runs the picture export form and turns its widgets' events into signals and state changes. A
 * format choice goes to formatSelected(), which switches the compression popup, while the name
 * field and the buttons only emit signals. The verdict on a name comes in through
 * showNameProblem() or showNameValidity(), which also set whether the user can ask to close.
 * Button, Escape and close box all lead to cancelClicked(), which by itself leaves the dialog
 * open; stopModal() ends the loop started by runModal().
 */
#include "picture/ExportDialog.h"

#include "ui/Strings.h"
#include "ui_ExportDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace {

const char* const kFormatTitles[ExportDialog::kFormatItemCount] = { "BMP (.bmp)", "GIF (.gif)",
    "JPEG (.jpg)", "JPEG 2000 (.jp2)", "PNG (.png)", "TIFF (.tif)" };

// Positions in kFormatTitles, which are also the popup's indices; reordering the titles means
// changing these two and kDefaultFormat.
constexpr int kJpegIndex = 2;
constexpr int kJpeg2000Index = 3;

// A light field, so that the black and red of the name test read on the dark dialog.
const QColor kFieldBase(0xf4, 0xf4, 0xf6);

const char* const kDialogStyle
    = "QGroupBox#pictureChoicesBox { border: 1px solid #45474d; border-radius: 6px; margin-top: "
      "10px;"
      " padding-top: 4px; background: #303236; }"
      "QGroupBox#pictureChoicesBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;"
      " color: #c9cacf; }";

} // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ExportDialog>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // activated fires only for a choice made by the user, so setCurrentIndex() in addPopupItems()
    // does not reach formatSelected().
    connect(m_ui->formatPopup, &QComboBox::activated, this, &ExportDialog::formatSelected);
    connect(
        m_ui->pictureSaveButton, &QPushButton::clicked, this, &ExportDialog::saveChoicesClicked);
    connect(m_ui->pictureCancelButton, &QPushButton::clicked, this, &ExportDialog::cancelClicked);
    connect(m_ui->baseNameField, &QLineEdit::textEdited, this, &ExportDialog::baseNameEdited);

    addToolTips();
    styleControls();
    showNameValidity(true);
}

// Defined here, where Ui::ExportDialog is complete, as unique_ptr needs in order to delete it; the
// header only forward-declares the type.
ExportDialog::~ExportDialog() = default;

QComboBox* ExportDialog::formatPopup() const
{
    return m_ui->formatPopup;
}

QComboBox* ExportDialog::compressionPopup() const
{
    return m_ui->compressionPopup;
}

QLineEdit* ExportDialog::baseNameField() const
{
    return m_ui->baseNameField;
}

QPushButton* ExportDialog::pictureSaveButton() const
{
    return m_ui->pictureSaveButton;
}

QPushButton* ExportDialog::pictureCancelButton() const
{
    return m_ui->pictureCancelButton;
}

QGroupBox* ExportDialog::pictureChoicesBox() const
{
    return m_ui->pictureChoicesBox;
}

QLabel* ExportDialog::formatLabel() const
{
    return m_ui->formatLabel;
}

QLabel* ExportDialog::compressionLabel() const
{
    return m_ui->compressionLabel;
}

QLabel* ExportDialog::baseNameLabel() const
{
    return m_ui->baseNameLabel;
}

void ExportDialog::addToolTips()
{
    // The titles are set with every other window's at launch.
    m_ui->formatPopup->setToolTip(Strings::text("pictureTipFormat"));
    m_ui->compressionPopup->setToolTip(Strings::text("pictureTipCompression"));
    m_ui->baseNameField->setToolTip(Strings::text("pictureTipBaseName"));
    m_ui->pictureSaveButton->setToolTip(Strings::text("pictureTipSave"));
}

void ExportDialog::styleControls()
{
    setStyleSheet(QString::fromLatin1(kDialogStyle));
    // Starts from the field's current palette so that the other roles are kept; showNameValidity()
    // does the same and changes only the text colour.
    QPalette field = m_ui->baseNameField->palette();
    field.setColor(QPalette::Base, kFieldBase);
    field.setColor(QPalette::Highlight, QColor(0xe0, 0x8a, 0x2c));
    field.setColor(QPalette::HighlightedText, Qt::black);
    m_ui->baseNameField->setPalette(field);
}

void ExportDialog::addPopupItems()
{
    QComboBox* format = m_ui->formatPopup;
    format->clear();
    for (const char* title : kFormatTitles) {
        format->addItem(QString::fromLatin1(title));
    }
    format->setCurrentIndex(kDefaultFormat);

    QComboBox* compression = m_ui->compressionPopup;
    compression->clear();
    for (int i = 0; i < kCompressionItemCount; ++i) {
        // Steps of 5 down from 100: index 0 gives 100%, index 4 gives 80%, index 19 gives 5%.
        compression->addItem(QStringLiteral("%1%").arg(100 - 5 * i));
    }
}

bool ExportDialog::formatUsesCompression(int index)
{
    return index == kJpegIndex || index == kJpeg2000Index;
}

void ExportDialog::formatSelected(int index)
{
    m_ui->compressionPopup->setEnabled(formatUsesCompression(index));
}

QColor ExportDialog::validTextColor()
{
    return Qt::black;
}

QColor ExportDialog::invalidTextColor()
{
    return Qt::red;
}

void ExportDialog::showNameValidity(bool valid)
{
    m_nameValid = valid;
    QPalette p = m_ui->baseNameField->palette();
    p.setColor(QPalette::Text, valid ? validTextColor() : invalidTextColor());
    m_ui->baseNameField->setPalette(p);
    // reject() tests this button, so disabling it also blocks Escape and the close box until the
    // name is valid.
    m_ui->pictureCancelButton->setEnabled(valid);
}

void ExportDialog::showNameProblem(const QString& problem, bool tellNow)
{
    showNameValidity(problem.isEmpty());
    QLineEdit* field = m_ui->baseNameField;
    field->setToolTip(problem.isEmpty() ? Strings::text("pictureTipBaseName") : problem);
    // The tip hangs from the field's lower left corner, so the field must be visible. With tellNow
    // false an invalid name only updates the tooltip, while a valid one takes down a tip still
    // showing.
    if (tellNow && !problem.isEmpty() && field->isVisible()) {
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), problem, field);
    } else if (problem.isEmpty()) {
        QToolTip::hideText();
    }
}

void ExportDialog::runModal()
{
    exec();
}

void ExportDialog::stopModal()
{
    // Calls done() rather than reject(), so the loop ends even while the close button is disabled.
    done(QDialog::Accepted);
}

void ExportDialog::reject()
{
    // Escape counts as the close button, and like it does nothing while that is disabled.
    if (m_ui->pictureCancelButton->isEnabled()) {
        // QDialog::reject() is not called, so the dialog stays open until stopModal().
        emit cancelClicked();
    }
}

void ExportDialog::closeEvent(QCloseEvent* event)
{
    // The window's own close box, too, is the close button.
    event->ignore();
    reject();
}
