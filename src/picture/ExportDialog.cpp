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

constexpr int kJpegIndex = 2;
constexpr int kJpeg2000Index = 3;

// A light field, so that the black and red of the name test read on the dark dialog.
const QColor kFieldBase(0xf4, 0xf4, 0xf6);

const char* const kDialogStyle
    = "QGroupBox#box3 { border: 1px solid #45474d; border-radius: 6px; margin-top: 10px;"
      " padding-top: 4px; background: #303236; }"
      "QGroupBox#box3::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;"
      " color: #c9cacf; }";

} // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ExportDialog>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    connect(m_ui->formatPButton3, &QComboBox::activated, this, &ExportDialog::format3Selected);
    connect(m_ui->saveButton3, &QPushButton::clicked, this, &ExportDialog::save3Clicked);
    connect(m_ui->cancelButton3, &QPushButton::clicked, this, &ExportDialog::cancel3Clicked);
    connect(m_ui->fileField3, &QLineEdit::textEdited, this, &ExportDialog::fileField3Edited);

    addToolTips();
    styleControls();
    showNameValidity(true);
}

ExportDialog::~ExportDialog() = default;

QComboBox* ExportDialog::formatPButton3() const
{
    return m_ui->formatPButton3;
}

QComboBox* ExportDialog::compressPButton3() const
{
    return m_ui->compressPButton3;
}

QLineEdit* ExportDialog::fileField3() const
{
    return m_ui->fileField3;
}

QPushButton* ExportDialog::saveButton3() const
{
    return m_ui->saveButton3;
}

QPushButton* ExportDialog::cancelButton3() const
{
    return m_ui->cancelButton3;
}

QGroupBox* ExportDialog::box3() const
{
    return m_ui->box3;
}

QLabel* ExportDialog::label3a() const
{
    return m_ui->label3a;
}

QLabel* ExportDialog::label3b() const
{
    return m_ui->label3b;
}

QLabel* ExportDialog::label3c() const
{
    return m_ui->label3c;
}

void ExportDialog::addToolTips()
{
    // The titles are set with every other window's at launch.
    m_ui->formatPButton3->setToolTip(Strings::text("pictureTipFormat"));
    m_ui->compressPButton3->setToolTip(Strings::text("pictureTipCompression"));
    m_ui->fileField3->setToolTip(Strings::text("pictureTipBaseName"));
    m_ui->saveButton3->setToolTip(Strings::text("pictureTipSave"));
}

void ExportDialog::styleControls()
{
    setStyleSheet(QString::fromLatin1(kDialogStyle));
    QPalette field = m_ui->fileField3->palette();
    field.setColor(QPalette::Base, kFieldBase);
    field.setColor(QPalette::Highlight, QColor(0xe0, 0x8a, 0x2c));
    field.setColor(QPalette::HighlightedText, Qt::black);
    m_ui->fileField3->setPalette(field);
}

void ExportDialog::addPopupItems()
{
    QComboBox* format = m_ui->formatPButton3;
    format->clear();
    for (const char* title : kFormatTitles) {
        format->addItem(QString::fromLatin1(title));
    }
    format->setCurrentIndex(kDefaultFormat);

    QComboBox* compression = m_ui->compressPButton3;
    compression->clear();
    for (int i = 0; i < kCompressionItemCount; ++i) {
        compression->addItem(QStringLiteral("%1%").arg(100 - 5 * i));
    }
}

bool ExportDialog::formatUsesCompression(int index)
{
    return index == kJpegIndex || index == kJpeg2000Index;
}

void ExportDialog::format3Selected(int index)
{
    m_ui->compressPButton3->setEnabled(formatUsesCompression(index));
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
    QPalette p = m_ui->fileField3->palette();
    p.setColor(QPalette::Text, valid ? validTextColor() : invalidTextColor());
    m_ui->fileField3->setPalette(p);
    m_ui->cancelButton3->setEnabled(valid);
}

void ExportDialog::showNameProblem(const QString& problem, bool tellNow)
{
    showNameValidity(problem.isEmpty());
    QLineEdit* field = m_ui->fileField3;
    field->setToolTip(problem.isEmpty() ? Strings::text("pictureTipBaseName") : problem);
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
    done(QDialog::Accepted);
}

void ExportDialog::reject()
{
    // Escape counts as the close button, and like it does nothing while that is disabled.
    if (m_ui->cancelButton3->isEnabled()) {
        emit cancel3Clicked();
    }
}

void ExportDialog::closeEvent(QCloseEvent* event)
{
    // The window's own close box, too, is the close button.
    event->ignore();
    reject();
}
