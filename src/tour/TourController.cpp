/*
 * Runs the quick tour: it places and shows the window, steps its pages and keeps the don't-show
 * option in step with the preferences. prepareFirstPage() sets up page 1 without its picture,
 * which the window's constructor loads. Back and Forward check their bounds, then share step(),
 * which swaps picture, text and counter and records the page. showWindow() serves both launch and
 * the menu item, but only launch may push the main window aside. The menu action is disabled on
 * showing and enabled again when the window closes.
 */
#include "tour/TourController.h"

#include "state/AppState.h"
#include "tour/IntroductionWindow.h"
#include "tour/PageCounter.h"
#include "ui/DisplayView.h"
#include "ui/Strings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QScreen>
#include <QTextBrowser>

#include <algorithm>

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
    connect(window.backButton(), &QAbstractButton::clicked, this, &TourController::back7Clicked);
    connect(
        window.forwardButton(), &QAbstractButton::clicked, this, &TourController::forward7Clicked);
    connect(window.dontShowAgainCheckbox(), &QAbstractButton::clicked, this,
        &TourController::dontshowClicked);
    connect(&window, &IntroductionWindow::introductionWillClose, this,
        &TourController::introductionWillClose);
    connect(&appQuicktour, &QAction::triggered, this, &TourController::quicktourApp);
}

void TourController::setHideTourCheckbox(QAbstractButton* checkbox)
{
    m_generalCheckbox02p = checkbox;
}

bool TourController::dontShowAtLaunch() const
{
    // The QPointer turns null when the checkbox is destroyed, and the answer then comes from the
    // state again.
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
    // At launch the main window was just placed: it may move over to make room.
    showWindow(true);
}

TourController::Placement TourController::besidePlace(const QRect& main, const QSize& tour,
    const QRect& screen, const QMargins& frame, bool mayMoveMain)
{
    const QRect mainFrame = main.marginsAdded(frame);
    const QSize tourFrame = tour.grownBy(frame);
    // QRect's right() is the last column inside, so the difference counts free columns. On a
    // screen 1920 wide, a main frame at 100 with width 800 ends at 899: 1919 - 899 - 12 = 1008
    // columns are left, and a tour frame 600 wide starts at 899 + 1 + 12 = 912.
    const int roomRight = screen.right() - mainFrame.right() - kBesideGap;
    const int roomLeft = mainFrame.left() - screen.left() - kBesideGap;
    const int pairWidth = mainFrame.width() + kBesideGap + tourFrame.width();
    Placement placement;
    int x = 0;
    if (roomRight >= tourFrame.width()) {
        x = mainFrame.right() + 1 + kBesideGap;
    } else if (roomLeft >= tourFrame.width()) {
        x = mainFrame.left() - kBesideGap - tourFrame.width();
    } else if (mayMoveMain && pairWidth <= screen.width()) {
        // Room for both, but not beside the window where it is: the pair is centred.
        const int pairLeft = screen.left() + (screen.width() - pairWidth) / 2;
        // On a screen 1920 wide, a main frame of 1000 at 460 leaves 448 on either side, too little
        // for a tour frame of 600. The pair takes 1612, so it starts at 154: the main window
        // shifts by -306 and the tour's frame starts at 1166.
        placement.mainShift = pairLeft - mainFrame.left();
        x = pairLeft + mainFrame.width() + kBesideGap;
    } else if (roomRight >= roomLeft) {
        x = screen.right() + 1 - tourFrame.width();
    } else {
        x = screen.left();
    }
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // A tour wider than the screen then starts at the screen's left edge.
    x = std::clamp(
        x, screen.left(), std::max(screen.left(), screen.right() + 1 - tourFrame.width()));
    const int y = std::clamp(mainFrame.top(), screen.top(),
        std::max(screen.top(), screen.bottom() + 1 - tourFrame.height()));
    // The sums so far placed the outer frame; adding the left and top margins gives the client
    // corner that setGeometry() expects.
    placement.tour = QRect(QPoint(x + frame.left(), y + frame.top()), tour);
    return placement;
}

void TourController::showWindow(bool mayMoveMain)
{
    // The first showing puts the tour beside the main window; later ones keep its place.
    if (!m_placed) {
        // Both windows wear the same decorations; before the window manager has put them
        // on the main window, an allowance stands in for them.
        const QRect main = m_mainWindow.geometry();
        const QRect mainFrame = m_mainWindow.frameGeometry();
        QMargins frame(main.left() - mainFrame.left(), main.top() - mainFrame.top(),
            mainFrame.right() - main.right(), mainFrame.bottom() - main.bottom());
        // Equal inner and outer rectangles mean that no decorations are known yet.
        if (frame.isNull()) {
            frame = kFrameAllowance;
        }
        const QScreen* screen = m_mainWindow.screen();
        // With no screen, an area one pixel larger on each side leaves no room beside the main
        // window, so the tour is laid over it.
        const QRect available
            = screen != nullptr ? screen->availableGeometry() : mainFrame.adjusted(-1, -1, 1, 1);
        const Placement placement
            = besidePlace(main, m_window.size(), available, frame, mayMoveMain);
        if (placement.mainShift != 0) {
            // move() works on the frame position and the shift is a plain distance, so the
            // decorations need no correction here.
            m_mainWindow.move(m_mainWindow.pos() + QPoint(placement.mainShift, 0));
        }
        m_window.setGeometry(placement.tour);
        m_placed = true;
    }
    m_window.setVisible(true);
    m_window.activateWindow();
    m_window.forwardButton()->setFocus();
    m_state.setIntroductionWindowOpen(true);
    m_appQuicktour.setEnabled(false);
}

void TourController::prepareFirstPage()
{
    m_introductionPage = 1;
    m_window.pageCounterView()->setImage(PageCounter::counterImage(1));
    QTextBrowser* text = m_window.pageTextView();
    text->setPlainText(pageText(1, m_state.appName()));
    // Font and palette belong to the widget, so step() can later replace the text alone and keep
    // the look.
    text->setFont(pageFont());
    QPalette palette = text->palette();
    palette.setColor(QPalette::Text, Qt::white);
    text->setPalette(palette);
}

void TourController::quicktourApp()
{
    showWindow(false);
    // Reading the table also resets the preferences' checkboxes to it.
    m_state.readTable(SettingsTable::General);
    // Read after readTable(), so it shows what the table holds now. setChecked() does not emit
    // clicked, so dontshowClicked() is not called and nothing is written back.
    m_window.dontShowAgainCheckbox()->setChecked(m_state.storedOn(GeneralOption::HideTour));
}

void TourController::back7Clicked()
{
    if (m_introductionPage <= 1) {
        return;
    }
    const qint64 to = m_introductionPage - 1;
    step(to);
    // Leaving page 13 for 12 makes Forward available again, and reaching page 1 turns Back off.
    // Pages between keep the buttons as they are.
    if (to == kPageCount - 1) {
        m_window.backButton()->setEnabled(true);
        m_window.forwardButton()->setEnabled(true);
    } else if (to == 1) {
        m_window.backButton()->setEnabled(false);
        m_window.forwardButton()->setEnabled(true);
    }
}

void TourController::forward7Clicked()
{
    if (m_introductionPage >= kPageCount) {
        return;
    }
    const qint64 to = m_introductionPage + 1;
    step(to);
    // Arriving on page 2 brings Back to life after page 1; page 13 turns Forward off.
    if (to == 2 || to == kPageCount - 1) {
        m_window.backButton()->setEnabled(true);
        m_window.forwardButton()->setEnabled(true);
    } else if (to == kPageCount) {
        m_window.backButton()->setEnabled(true);
        m_window.forwardButton()->setEnabled(false);
    }
}

// Does no range check of its own: both callers pass only pages from 1 to kPageCount. The buttons'
// enabled states are left to them as well.
void TourController::step(qint64 to)
{
    m_window.pictureView()->setImage(QImage(pictureResource(to)));
    m_introductionPage = to;
    m_window.pageTextView()->setPlainText(pageText(to, m_state.appName()));
    m_window.pageCounterView()->setImage(PageCounter::counterImage(to));
}

void TourController::dontshowClicked(bool checked)
{
    if (m_generalCheckbox02p != nullptr) {
        // Runs only for a user's click; setting the other checkbox from code does not come back
        // here.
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
    // Pads the number to three digits: page 7 gives Screenshot_007.png and page 13 gives
    // Screenshot_013.png.
    return QStringLiteral(":/images/Screenshot_%1.png").arg(page, 3, 10, QLatin1Char('0'));
}

QByteArray TourController::textKey(qint64 page)
{
    return "introductionDescript" + QByteArray::number(page);
}

bool TourController::textTakesAppName(qint64 page)
{
    // Must match the texts: pages listed here go through Strings::format() with the name, the rest
    // through Strings::text() without it.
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
    // A pixel size keeps the text's height independent of the screen's DPI, as in the built-in
    // face above.
    font.setPixelSize(static_cast<int>(kPageFontSize));
    return font;
}
