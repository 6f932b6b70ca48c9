/*
 * Runs the whole application through the fixture and checks the tour: which page it is on, what
 * that page shows, which buttons are live and whether the next launch shows it. The tests click
 * the real buttons, then compare the window with the controller's page number and with the
 * pictures that the controller and page counter supply. The "do not show" choice exists in three
 * places: the stored General table, the state's list in memory and two checkboxes, so the tests
 * check when each one follows the others. Placement beside the main window is tested separately as
 * plain rectangle arithmetic, without launching anything.
 */
#include "AppFixture.h"
#include "StoredRows.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "prefs/PreferencesController.h"
#include "prefs/PreferencesWindow.h"
#include "tour/GuideController.h"
#include "tour/GuideWindow.h"
#include "tour/IntroductionWindow.h"
#include "tour/PageCounter.h"
#include "tour/TourController.h"
#include "ui/DisplayView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QTextBrowser>
#include <QTextDocument>

#include <string>

namespace {

// Looked up afresh at each use. The item is disabled while the tour is open and enabled once it is
// closed, so its state tells whether the tour can be reopened.
QAction* quicktourItem(AppDelegate& app)
{
    return app.menus()->item("appQuicktour");
}

// Reads the table from the store, not the list in memory, so it sees what the next launch would
// read. Rows count from 1 as in the names used by storeRow: row 2 is "Value02", at list index 1. A
// row beyond the end gives an empty string, which equals neither "0" nor "1".
QString storedGeneral(AppDelegate& app, int row)
{
    QStringList values;
    values = app.state().store().read(SettingsTable::General);
    return values.value(row - 1);
}

// Goes through the button, so its enabled state matters: click() does nothing on a disabled
// button, and extra steps on the last page would pass silently. Callers therefore check the page
// number afterwards.
void forward(AppDelegate& app, int times)
{
    for (int i = 0; i < times; ++i) {
        app.introductionWindow()->forwardButton()->click();
    }
}

} // namespace

TEST_F(AppFixture, FirstLaunchShowsTheTourOnPageOne)
{
    AppDelegate& app = launch();
    IntroductionWindow* tour = app.introductionWindow();
    EXPECT_TRUE(tour->isVisible());
    EXPECT_TRUE(app.state().introductionWindowOpen());
    EXPECT_FALSE(quicktourItem(app)->isEnabled());
    EXPECT_EQ(quicktourItem(app)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    EXPECT_EQ(tour->windowTitle(), QStringLiteral("Quick Tour"));

    EXPECT_EQ(app.tour()->introductionPage(), 1);
    QTextBrowser* text = tour->pageTextView();
    EXPECT_TRUE(text->toPlainText().startsWith("Welcome to Starbloom"));
    EXPECT_LE(text->document()->size().height(), text->viewport()->height());
    // White text in the built-in page face, whatever fonts are installed.
    EXPECT_EQ(text->font().family(), QStringLiteral("Liberation Sans"));
    // The check of font() only proves which family was asked for. QFontInfo reports the font that
    // was really matched, so a silent substitute fails here.
    EXPECT_EQ(QFontInfo(text->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(text->font()).pixelSize(), 16);
    EXPECT_EQ(text->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(tour->pageCounterView()->picture(), PageCounter::counterImage(1));
    EXPECT_FALSE(tour->pictureView()->picture().isNull());
    EXPECT_FALSE(tour->backButton()->isEnabled());
    EXPECT_TRUE(tour->forwardButton()->isEnabled());
    EXPECT_FALSE(tour->dontShowAgainCheckbox()->isChecked());
}

// Each case gives client rectangles, while the fitting is done on frames. A 650 wide client has a
// frame 650 + 4 + 4 = 658 wide, and its client starts 4 to the right of the frame. That is why the
// expected positions add 4 at the end.
TEST(TourPlacement, BesideTheMainWindowWhenTheScreenHasRoomElseCoveringTheLeast)
{
    // Client rectangles; decorations of 4 around and a title bar of 30.
    const QRect screen(0, 0, 1920, 1080);
    // QMargins takes left, top, right, bottom, so the title bar's 30 is the second number.
    const QMargins frame(4, 30, 4, 4);
    const QSize tour(650, 600);
    const int gap = TourController::kBesideGap;
    const int tourFrameWidth = 650 + 8;
    // For "room on the right", the main frame starts at 396 and ends at 396 + 658 = 1054, written
    // as 404 + 650; the gap and the tour's own border of 4 follow. When the pair is moved, the
    // main frame goes from 631 to 296, a shift of -335. From the menu, the main frame ends at 1289
    // and the tour's frame starts at 1920 - 658 = 1262, so they overlap by 27.
    const struct {
        const char* what;
        QRect main;
        bool mayMoveMain;
        QPoint expected; // the tour's client top left
        int mainShift;
    } cases[] = {
        { "room on the right", { 400, 200, 650, 590 }, true, { 404 + 650 + gap + 4, 200 }, 0 },
        { "room on the left only", { 1200, 200, 650, 590 }, true,
            { 1196 - gap - tourFrameWidth + 4, 200 }, 0 },
        // Centred on the screen: 619 beside it on either side, the tour needs 658.
        { "centred, the pair fits: the main window moves over", { 635, 200, 650, 590 }, true,
            { 296 + 658 + gap + 4, 200 }, 296 - 631 },
        { "the same from the menu: the main window stays", { 635, 200, 650, 590 }, false,
            { 1920 - tourFrameWidth + 4, 200 }, 0 },
        { "no room: the left edge, where there is more", { 500, 100, 1300, 800 }, true, { 4, 100 },
            0 },
        { "tops aligned but kept on the screen", { 400, 600, 650, 300 }, true,
            { 404 + 650 + gap + 4, 1080 - 4 - 600 }, 0 },
    };
    for (const auto& c : cases) {
        const TourController::Placement p
            = TourController::besidePlace(c.main, tour, screen, frame, c.mayMoveMain);
        EXPECT_EQ(p.tour.topLeft(), c.expected) << c.what;
        EXPECT_EQ(p.tour.size(), tour) << c.what;
        EXPECT_EQ(p.mainShift, c.mainShift) << c.what;
        const QRect tourFrame = p.tour.marginsAdded(frame);
        // The shift is applied before the margins, so the checks below look at the main window
        // where it ends up, not where it started.
        const QRect mainFrame = c.main.translated(p.mainShift, 0).marginsAdded(frame);
        EXPECT_TRUE(screen.contains(tourFrame)) << c.what;
        EXPECT_TRUE(screen.contains(mainFrame)) << c.what;
        // rfind with position 0 can match only at the start, so this tests for the prefix "no
        // room". Those cases, and the ones where the main window must stay, may overlap; the
        // others must not.
        if (std::string(c.what).rfind("no room", 0) != 0 && c.mayMoveMain) {
            EXPECT_FALSE(tourFrame.intersects(mainFrame)) << c.what << ": beside, not over";
        }
    }
}

TEST_F(AppFixture, ForwardTwelveTimesReachesTheLastPage)
{
    AppDelegate& app = launch();
    IntroductionWindow* tour = app.introductionWindow();
    for (int page = 2; page <= 13; ++page) {
        forward(app, 1);
        // Stops the test on a wrong page, since the checks below all use the loop's number and
        // would otherwise report misleading failures.
        ASSERT_EQ(app.tour()->introductionPage(), page);
        // Every page has its own picture and real text, the name put in where it belongs.
        EXPECT_EQ(tour->pictureView()->picture(), QImage(TourController::pictureResource(page)));
        EXPECT_FALSE(tour->pictureView()->picture().isNull()) << page;
        const QString text = tour->pageTextView()->toPlainText();
        EXPECT_FALSE(text.startsWith("introductionDescript")) << page;
        // A "%1" left in the text would be a place for the name that was not filled in.
        EXPECT_FALSE(text.contains("%1")) << page;
        // Compares two booleans, so it fails both when the name is missing from a page that takes
        // it and when it turns up on one that does not.
        EXPECT_EQ(text.contains("Starbloom"), TourController::textTakesAppName(page)) << page;
        // The page's text fits its area without scrolling.
        QTextBrowser* view = tour->pageTextView();
        EXPECT_LE(view->document()->size().height(), view->viewport()->height()) << page;
        EXPECT_TRUE(tour->backButton()->isEnabled()) << page;
        EXPECT_EQ(tour->forwardButton()->isEnabled(), page < 13) << page;
    }
    EXPECT_EQ(tour->pageCounterView()->picture(), PageCounter::counterImage(13));
    // Nothing happens past the last page.
    app.tour()->forward7Clicked();
    // The handler is called directly because the forward button is disabled on page 13 and
    // clicking it would not reach the handler's own limit. The back handler is tried the same way
    // on page 1 below.
    EXPECT_EQ(app.tour()->introductionPage(), 13);

    tour->backButton()->click();
    EXPECT_EQ(app.tour()->introductionPage(), 12);
    EXPECT_TRUE(tour->forwardButton()->isEnabled());
    EXPECT_TRUE(tour->backButton()->isEnabled());
    // One click has already gone from 13 to 12, so eleven more end on page 1.
    for (int i = 0; i < 11; ++i) {
        tour->backButton()->click();
    }
    EXPECT_EQ(app.tour()->introductionPage(), 1);
    EXPECT_FALSE(tour->backButton()->isEnabled());
    EXPECT_TRUE(tour->forwardButton()->isEnabled());
    app.tour()->back7Clicked();
    EXPECT_EQ(app.tour()->introductionPage(), 1);
}

TEST_F(AppFixture, ReopenedTourShowsThePageItWasClosedOnAndTheStoredChoice)
{
    AppDelegate& app = launch();
    IntroductionWindow* tour = app.introductionWindow();
    forward(app, 6);
    ASSERT_EQ(app.tour()->introductionPage(), 7);
    tour->close();
    EXPECT_TRUE(quicktourItem(app)->isEnabled());
    // Closing the tour enables the menu item again but leaves this flag set, so the flag does not
    // say whether the window is visible.
    EXPECT_TRUE(app.state().introductionWindowOpen());

    // The stored row changed behind the window's back; reopening reads it anew.
    storeRow(app.state(), SettingsTable::General, "Value02", "1");
    quicktourItem(app)->trigger();
    EXPECT_TRUE(tour->isVisible());
    EXPECT_FALSE(quicktourItem(app)->isEnabled());
    EXPECT_EQ(app.tour()->introductionPage(), 7);
    EXPECT_EQ(tour->pageCounterView()->picture(), PageCounter::counterImage(7));
    EXPECT_TRUE(tour->dontShowAgainCheckbox()->isChecked());
    EXPECT_EQ(app.state().text(GeneralOption::HideTour), QStringLiteral("1"));
    // Reading the table set the preferences' checkbox too.
    EXPECT_TRUE(app.preferences()->preferencesWindow()->generalCheckbox(2)->isChecked());
}

// One rule for the stored row: its leading whole number, as the launch reads it.
TEST_F(AppFixture, TourCheckboxReadsTheLeadingNumberOfItsRow)
{
    // The leading numbers are 1, 1 and 2. All are non-zero, so each hides the tour at launch and
    // ticks both checkboxes; a strict comparison with "1" would miss them.
    for (const char* text : { "1.0", "1abc", " 2" }) {
        SCOPED_TRACE(text);
        {
            // The block ends the use of this reference before the reset below, after which it must
            // not be touched.
            AppDelegate& first = launch();
            storeRow(first.state(), SettingsTable::General, "Value02", text);
        }
        m_app.reset();
        AppDelegate& app = launch();
        EXPECT_FALSE(app.introductionWindow()->isVisible());
        quicktourItem(app)->trigger();
        EXPECT_TRUE(app.introductionWindow()->dontShowAgainCheckbox()->isChecked());
        EXPECT_TRUE(app.preferences()->preferencesWindow()->generalCheckbox(2)->isChecked());
        m_app.reset();
    }
}

TEST_F(AppFixture, DontShowChoiceIsStoredAtOnceAndHonouredAtTheNextLaunch)
{
    {
        AppDelegate& app = launch();
        QCheckBox* preference = app.preferences()->preferencesWindow()->generalCheckbox(2);
        app.introductionWindow()->dontShowAgainCheckbox()->click();
        EXPECT_EQ(storedGeneral(app, 2), QStringLiteral("1"));
        EXPECT_TRUE(preference->isChecked());
        // The list in memory waits for the next showing.
        EXPECT_EQ(app.state().text(GeneralOption::HideTour), QStringLiteral("0"));
        app.introductionWindow()->dontShowAgainCheckbox()->click();
        EXPECT_EQ(storedGeneral(app, 2), QStringLiteral("0"));
        EXPECT_FALSE(preference->isChecked());
        // The third click leaves the choice on: the stored row went "1", "0" and now "1" again,
        // which is what the next launch reads.
        app.introductionWindow()->dontShowAgainCheckbox()->click();
    }
    AppDelegate& next = launch();
    EXPECT_FALSE(next.introductionWindow()->isVisible());
    EXPECT_FALSE(next.state().introductionWindowOpen());
    EXPECT_TRUE(quicktourItem(next)->isEnabled());
    EXPECT_TRUE(next.preferences()->preferencesWindow()->generalCheckbox(2)->isChecked());
    // Other General rows are untouched.
    EXPECT_EQ(storedGeneral(next, 3), QStringLiteral("0"));
}

TEST_F(AppFixture, ClosingTheMainWindowClosesTourAndGuide)
{
    AppDelegate& app = launch();
    // Opens the guide as well, so that one close of the main window has two dependent windows to
    // take down.
    app.guide()->showEmitterGuide();
    ASSERT_TRUE(app.introductionWindow()->isVisible());
    ASSERT_TRUE(app.state().isGuideOpen());
    app.window()->close();
    EXPECT_FALSE(app.introductionWindow()->isVisible());
    EXPECT_FALSE(app.guideWindow()->isVisible());
    EXPECT_FALSE(app.state().isGuideOpen());
}
