#include "prefs/PreferencesWindow.h"

#include "ui/Strings.h"
#include "ui_PreferencesWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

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
      "QLabel#somechangesLabel1 { color: #8d8f95; }"
      "QLineEdit[readOnly=\"true\"] { color: #c9cacf; }";

} // namespace

PreferencesWindow::PreferencesWindow(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PreferencesWindow>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QString::fromLatin1(kWindowStyle));
    m_ui->tabView1p->tabBar()->setExpanding(false);
    // Options 6 to 12 load and store like the others but change nothing yet: a switch without
    // an effect is not shown.
    for (int number = 6; number <= 12; ++number) {
        generalCheckbox(number)->setVisible(false);
    }

    connect(
        m_ui->systempopup1p, &QComboBox::activated, this, &PreferencesWindow::systempop1pSelected);
    connect(
        m_ui->systempopup2p, &QComboBox::activated, this, &PreferencesWindow::systempop2pSelected);
    connect(
        m_ui->defaultButton1p, &QPushButton::clicked, this, &PreferencesWindow::default1pClicked);
    connect(
        m_ui->defaultButton2p, &QPushButton::clicked, this, &PreferencesWindow::default2pClicked);
    connect(m_ui->closeButton1p, &QPushButton::clicked, this, &PreferencesWindow::close1pClicked);
    connect(m_ui->saveButton1p, &QPushButton::clicked, this, &PreferencesWindow::save1pClicked);

    m_ui->openField1p->setToolTip(Strings::text("preferencesTipFolderField"));
    m_ui->destField2p->setToolTip(Strings::text("preferencesTipFolderField"));
    m_ui->systempopup1p->setToolTip(Strings::text("preferencesTipFolderPopup"));
    m_ui->systempopup2p->setToolTip(Strings::text("preferencesTipFolderPopup"));
}

PreferencesWindow::~PreferencesWindow() = default;

QTabWidget* PreferencesWindow::tabView1p() const
{
    return m_ui->tabView1p;
}

QCheckBox* PreferencesWindow::softHighlightsCheckbox() const
{
    return m_ui->softHighlightsCheckbox;
}

QCheckBox* PreferencesWindow::generalCheckbox(int number) const
{
    if (number < 1 || number > kCheckboxCount) {
        return nullptr;
    }
    return findChild<QCheckBox*>(
        QStringLiteral("generalCheckbox%1p").arg(number, 2, 10, QLatin1Char('0')));
}

QLineEdit* PreferencesWindow::openField1p() const
{
    return m_ui->openField1p;
}

QComboBox* PreferencesWindow::systempopup1p() const
{
    return m_ui->systempopup1p;
}

QPushButton* PreferencesWindow::defaultButton1p() const
{
    return m_ui->defaultButton1p;
}

QLineEdit* PreferencesWindow::destField2p() const
{
    return m_ui->destField2p;
}

QComboBox* PreferencesWindow::systempopup2p() const
{
    return m_ui->systempopup2p;
}

QPushButton* PreferencesWindow::defaultButton2p() const
{
    return m_ui->defaultButton2p;
}

QLabel* PreferencesWindow::somechangesLabel1() const
{
    return m_ui->somechangesLabel1;
}

QPushButton* PreferencesWindow::closeButton1p() const
{
    return m_ui->closeButton1p;
}

QPushButton* PreferencesWindow::saveButton1p() const
{
    return m_ui->saveButton1p;
}

void PreferencesWindow::runModal()
{
    // One height for both tabs: the tallest page's, as the titles of this run make it. The
    // folders' wrapped captions would otherwise shrink the window to that page's own height.
    QTabWidget* tabs = m_ui->tabView1p;
    tabs->setMinimumHeight(0);
    tabs->setMinimumHeight(tabs->sizeHint().height());
    exec();
}

void PreferencesWindow::stopModal()
{
    done(QDialog::Accepted);
}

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
