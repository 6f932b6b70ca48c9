#include "tour/TourController.h"

#include "app/Strings.h"
#include "state/AppState.h"
#include "tour/IntroductionWindow.h"
#include "tour/PageCounter.h"
#include "views/DisplayView.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QTextBrowser>

namespace {

constexpr double kPageFontSize = 16.0;

} // namespace

TourController::TourController(
    AppState& state, IntroductionWindow& window, QWidget& mainWindow, QAction& appQuicktour)
    : QObject(nullptr)
    , m_state(state)
    , m_window(window)
    , m_mainWindow(mainWindow)
    , m_appQuicktour(appQuicktour)
{
    connect(window.backButton7(), &QAbstractButton::clicked, this, &TourController::back7Clicked);
    connect(
        window.forwardButton7(), &QAbstractButton::clicked, this, &TourController::forward7Clicked);
    connect(
        window.noshowButton7(), &QAbstractButton::clicked, this, &TourController::dontshowClicked);
    connect(&window, &IntroductionWindow::introductionWillClose, this,
        &TourController::introductionWillClose);
    connect(&appQuicktour, &QAction::triggered, this, &TourController::quicktourApp);
}

void TourController::setGeneralCheckbox02p(QAbstractButton* checkbox)
{
    m_generalCheckbox02p = checkbox;
}

bool TourController::dontShowAtLaunch() const
{
    if (m_generalCheckbox02p != nullptr) {
        return m_generalCheckbox02p->isChecked();
    }
    return m_state.isOn(GeneralOption::HideTour);
}

void TourController::showAtLaunch()
{
    if (dontShowAtLaunch()) {
        m_appQuicktour.setEnabled(true);
        return;
    }
    showWindow();
}

void TourController::showWindow()
{
    // The first showing centres the tour over the main window; later ones keep its place.
    if (!m_placed) {
        QRect place(QPoint(0, 0), m_window.size());
        place.moveCenter(m_mainWindow.geometry().center());
        m_window.move(place.topLeft());
        m_placed = true;
    }
    m_window.setVisible(true);
    m_window.activateWindow();
    m_window.forwardButton7()->setFocus();
    m_state.setIntroductionWindowOpen(true);
    m_appQuicktour.setEnabled(false);
}

void TourController::prepareFirstPage()
{
    m_introductionPage = 1;
    m_window.countView7()->setImage(PageCounter::counterImage(1));
    QTextBrowser* text = m_window.introductionTextview7();
    text->setPlainText(pageText(1, m_state.appName()));
    text->setFont(pageFont());
    QPalette palette = text->palette();
    palette.setColor(QPalette::Text, Qt::white);
    text->setPalette(palette);
}

void TourController::quicktourApp()
{
    showWindow();
    // Reading the table also resets the preferences' checkboxes to it.
    m_state.readTable(SettingsTable::General);
    m_window.noshowButton7()->setChecked(m_state.storedOn(GeneralOption::HideTour));
}

void TourController::back7Clicked()
{
    if (m_introductionPage <= 1) {
        return;
    }
    const qint64 to = m_introductionPage - 1;
    step(to);
    if (to == kPageCount - 1) {
        m_window.backButton7()->setEnabled(true);
        m_window.forwardButton7()->setEnabled(true);
    } else if (to == 1) {
        m_window.backButton7()->setEnabled(false);
        m_window.forwardButton7()->setEnabled(true);
    }
}

void TourController::forward7Clicked()
{
    if (m_introductionPage >= kPageCount) {
        return;
    }
    const qint64 to = m_introductionPage + 1;
    step(to);
    if (to == 2 || to == kPageCount - 1) {
        m_window.backButton7()->setEnabled(true);
        m_window.forwardButton7()->setEnabled(true);
    } else if (to == kPageCount) {
        m_window.backButton7()->setEnabled(true);
        m_window.forwardButton7()->setEnabled(false);
    }
}

void TourController::step(qint64 to)
{
    m_window.introView7()->setImage(QImage(pictureResource(to)));
    m_introductionPage = to;
    m_window.introductionTextview7()->setPlainText(pageText(to, m_state.appName()));
    m_window.countView7()->setImage(PageCounter::counterImage(to));
}

void TourController::dontshowClicked(bool checked)
{
    if (m_generalCheckbox02p != nullptr) {
        m_generalCheckbox02p->setChecked(checked);
    }
    m_state.storeFlag(GeneralOption::HideTour, checked);
}

void TourController::introductionWillClose()
{
    m_appQuicktour.setEnabled(true);
}

QString TourController::pictureResource(qint64 page)
{
    return QStringLiteral(":/images/Screenshot_%1.png").arg(page, 3, 10, QLatin1Char('0'));
}

QByteArray TourController::textKey(qint64 page)
{
    return "introductionDescript" + QByteArray::number(page);
}

bool TourController::textTakesAppName(qint64 page)
{
    return page == 1 || page == 5 || page == 6 || page == 9 || page == 11;
}

QString TourController::pageText(qint64 page, const QString& appName)
{
    const QByteArray key = textKey(page);
    return textTakesAppName(page) ? Strings::format(key.constData(), appName)
                                  : Strings::text(key.constData());
}

QFont TourController::pageFont()
{
    // fontconfig's stand-ins for Helvetica differ in width and line height (URW's Nimbus
    // Sans overflows page 1, DejaVu fits it); with the face built in, every page fits
    // whatever fonts are installed.
    if (auto font = PageCounter::fontFromBundle(
            QLatin1String(kPageFontName), QStringLiteral("ttf"), kPageFontSize)) {
        return *font;
    }
    QFont font(QStringLiteral("Helvetica"));
    // Where no Helvetica is installed, fontconfig's closest sans face stands in.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(kPageFontSize));
    return font;
}
