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
    = "QGroupBox#box4 { border: 1px solid #45474d; border-radius: 6px; margin-top: 10px;"
      " padding-top: 4px; background: #303236; }"
      "QGroupBox#box4::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;"
      " color: #c9cacf; }";

QString halfSecondsTitle(int halves)
{
    return QString::number(halves * 0.5, 'f', 1);
}

} // namespace

MovieDialog::MovieDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::MovieDialog>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QString::fromLatin1(kDialogStyle));
    // This caption has no title of its own among the control titles.
    m_ui->label4c->setText(Strings::text("movieLabelFadeinDuration"));
    m_ui->withSoundCheckbox->setText(Strings::text("movieWithSound"));

    connect(m_ui->popupButton4a, &QComboBox::activated, this, &MovieDialog::popup4aSelected);
    connect(m_ui->popupButton4b, &QComboBox::activated, this, &MovieDialog::popup4bSelected);
    connect(m_ui->popupButton4c, &QComboBox::activated, this, &MovieDialog::popup4cSelected);
    connect(m_ui->fadeinButton4, &QCheckBox::clicked, this, &MovieDialog::fadein4Selected);
    connect(m_ui->loadButton4, &QPushButton::clicked, this, &MovieDialog::load4Clicked);
    connect(m_ui->saveButton4, &QPushButton::clicked, this, &MovieDialog::save4Clicked);
    connect(m_ui->createButton4, &QPushButton::clicked, this, &MovieDialog::create4Clicked);
    connect(m_ui->closeButton4, &QPushButton::clicked, this, &MovieDialog::close4Clicked);
}

MovieDialog::~MovieDialog() = default;

QGroupBox* MovieDialog::box4() const
{
    return m_ui->box4;
}

QLabel* MovieDialog::label4a() const
{
    return m_ui->label4a;
}

QLabel* MovieDialog::label4b() const
{
    return m_ui->label4b;
}

QLabel* MovieDialog::label4c() const
{
    return m_ui->label4c;
}

QLabel* MovieDialog::label4d() const
{
    return m_ui->label4d;
}

QComboBox* MovieDialog::popupButton4a() const
{
    return m_ui->popupButton4a;
}

QComboBox* MovieDialog::popupButton4b() const
{
    return m_ui->popupButton4b;
}

QComboBox* MovieDialog::popupButton4c() const
{
    return m_ui->popupButton4c;
}

QCheckBox* MovieDialog::fadeinButton4() const
{
    return m_ui->fadeinButton4;
}

QPushButton* MovieDialog::loadButton4() const
{
    return m_ui->loadButton4;
}

QPushButton* MovieDialog::saveButton4() const
{
    return m_ui->saveButton4;
}

QPushButton* MovieDialog::createButton4() const
{
    return m_ui->createButton4;
}

QPushButton* MovieDialog::closeButton4() const
{
    return m_ui->closeButton4;
}

void MovieDialog::addPopupItems()
{
    QComboBox* length = m_ui->popupButton4b;
    length->clear();
    for (int i = 0; i < kLengthItemCount; ++i) {
        length->addItem(halfSecondsTitle(6 + i));
    }
    QComboBox* duration = m_ui->popupButton4c;
    duration->clear();
    for (int i = 0; i < kDurationItemCount; ++i) {
        duration->addItem(halfSecondsTitle(2 + i));
    }
}

double MovieDialog::leadingNumber(const QComboBox& popup)
{
    return static_cast<double>(StoredText::leadingFloat(popup.currentText()));
}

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
    return frameRateForIndex(m_ui->popupButton4a->currentIndex());
}

double MovieDialog::lengthSeconds() const
{
    return leadingNumber(*m_ui->popupButton4b);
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
    return m_ui->fadeinButton4->isChecked();
}

double MovieDialog::fadeinSeconds() const
{
    return leadingNumber(*m_ui->popupButton4c);
}

void MovieDialog::runModal()
{
    exec();
}

void MovieDialog::stopModal()
{
    done(QDialog::Accepted);
}

void MovieDialog::reject()
{
    // Escape is the close button.
    emit close4Clicked();
}

void MovieDialog::closeEvent(QCloseEvent* event)
{
    // So is the window's own close box.
    event->ignore();
    reject();
}
