/*
 * Drives the movie dialog while its modal loop is running, and checks what it shows, what it
 * locks, when Create is allowed and which choices survive. The test body is handed to whileOpen(),
 * which queues it, opens the dialog from the File menu and returns once the dialog has closed;
 * checks of the open state therefore sit inside the lambda and checks of the restored state after
 * it. Popup choices are stored as indexes in the preferences table, and a few tests write those
 * rows directly to open the dialog with chosen or damaged values.
 */
#include "MovieFixture.h"
#include "StoredRows.h"

#include "app/ToolbarController.h"
#include "emitter/SettingsPanel.h"
#include "media/MovieEncoderThread.h"
#include "state/Frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>

#include <string>

namespace {

class MovieDialogTest : public MovieFixture {
protected:
    // Everything the open dialog holds: sliders, panel buttons, menus.
    void expectLocked(bool locked, const std::string& what)
    {
        EXPECT_EQ(fire().rocketBirthSlider()->isEnabled(), !locked) << what;
        EXPECT_EQ(fire().animateSpeedSlider()->isEnabled(), !locked) << what;
        EXPECT_EQ(fire().resetButton()->isEnabled(), !locked) << what;
        EXPECT_EQ(m_app->settingsWindow()->loadPositionsButton()->isEnabled(), !locked) << what;
        EXPECT_EQ(m_app->settingsWindow()->savePositionsButton()->isEnabled(), !locked) << what;
        for (const char* outlet : MenuController::kGroupItems) {
            // Only the locked direction holds for the whole group. After closing, an item returns
            // to its earlier state, which may have been disabled.
            if (locked) {
                EXPECT_FALSE(menuItem(outlet)->isEnabled()) << outlet << " " << what;
            }
        }
    }

    // Reads the application's current preference values. The index matches the number in the row
    // name, so 5 is row Value05.
    QString storedRow(int index)
    {
        return m_app->state().values(SettingsTable::Preferences).value(index);
    }
};

TEST_F(MovieDialogTest, FirstOpeningShowsTheDefaultsOverTheMainWindow)
{
    AppDelegate& app = launchWithFolder();
    MovieDialog& d = dialog();
    ASSERT_EQ(d.frameRatePopup()->count(), 3);
    // Half-second steps from 3.0 to 30.0 give 27 / 0.5 + 1 = 55 entries, so index i stands for 3.0
    // + 0.5 * i seconds.
    ASSERT_EQ(d.lengthPopup()->count(), 55);
    EXPECT_EQ(d.lengthPopup()->itemText(0), "3.0");
    EXPECT_EQ(d.lengthPopup()->itemText(54), "30.0");
    // Also half-second steps: 19 / 0.5 + 1 = 39 entries, and index i stands for 1.0 + 0.5 * i
    // seconds.
    ASSERT_EQ(d.fadeinDurationPopup()->count(), 39);
    EXPECT_EQ(d.fadeinDurationPopup()->itemText(0), "1.0");
    EXPECT_EQ(d.fadeinDurationPopup()->itemText(38), "20.0");
    // Taken before opening, because the open dialog disables these items and their own states can
    // no longer be read.
    QStringList enabledBefore;
    for (const char* outlet : MenuController::kGroupItems) {
        enabledBefore.append(menuItem(outlet)->isEnabled() ? "1" : "0");
    }

    whileOpen([&](MovieDialog& open) {
        EXPECT_TRUE(app.state().isMakeMovieOpen());
        EXPECT_EQ(QApplication::activeModalWidget(), &open);
        EXPECT_EQ(open.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(open.windowTitle(), qtTrId("controlMakemovie4Window"));
        EXPECT_EQ(open.frameRatePopup()->currentText(), "24 fps");
        EXPECT_EQ(open.lengthPopup()->currentText(), "10.0");
        EXPECT_FALSE(open.fadeinCheckbox()->isChecked());
        EXPECT_EQ(open.fadeinDurationPopup()->currentText(), "2.0");
        EXPECT_FALSE(open.fadeinDurationPopup()->isEnabled());
        EXPECT_TRUE(open.movieCreateButton()->isEnabled());
        expectLocked(true, "open");
        const Frame main = Frame::of(*app.window());
        const Frame placed = Frame::of(open);
        // The centres may differ by up to one unit, which leaves room for rounding when a width is
        // odd.
        EXPECT_NEAR(placed.left + placed.width * 0.5, main.left + main.width * 0.5, 1.0);
        EXPECT_EQ(placed.top + placed.height, main.top + main.height - 30);
        // The stage is 640 x 480 at launch; the label tells what streaming really needs.
        const double mb
            = static_cast<double>(MovieEncoderThread::peakMemoryBytes(QSize(640, 480), 24)) / 1e6;
        // Megabytes are counted as 1,000,000 bytes here and shown with one decimal.
        EXPECT_EQ(open.memoryLabel()->text(),
            QString::asprintf(
                "Saving a movie to your disk can require a temporary RAM increase up to %0.1f MB",
                mb));
        open.movieCloseButton()->click();
    });
    expectLocked(false, "closed");
    for (int i = 0; i < MenuController::kGroupSize; ++i) {
        // Compared item by item with the earlier state, since closing must not enable a command
        // that was disabled before.
        EXPECT_EQ(menuItem(MenuController::kGroupItems[i])->isEnabled(), enabledBefore[i] == "1")
            << MenuController::kGroupItems[i];
    }
}

TEST_F(MovieDialogTest, TheMemoryLabelFollowsRateAndStageButNotLength)
{
    launchWithFolder();
    whileOpen([&](MovieDialog& d) {
        const QString at24 = d.memoryLabel()->text();
        // The last entry, 30.0 seconds, is the largest change in length the popup allows.
        pick(d.lengthPopup(), 54);
        EXPECT_EQ(d.memoryLabel()->text(), at24) << "streaming: the length needs no memory";
        // Index 2 is 30 frames per second, the rate used for the expected figure below.
        pick(d.frameRatePopup(), 2);
        const double mb30 = MovieController::memoryMegabytes(640, 480, 30);
        EXPECT_TRUE(d.memoryLabel()->text().contains(QString::asprintf("%0.1f MB", mb30)));
        EXPECT_GT(MovieController::memoryMegabytes(1920, 1080, 30), mb30);
        // Far below holding every frame (640 x 480 x 4 x 30 x 30 = 1105.9 MB).
        EXPECT_LT(mb30, 200.0);
        d.movieCloseButton()->click();
    });
}

TEST_F(MovieDialogTest, CreateNeedsALengthAtLeastTheFadeinDuration)
{
    launchWithFolder();
    whileOpen([&](MovieDialog& d) {
        pick(d.fadeinDurationPopup(), 8); // "5.0"
        pick(d.lengthPopup(), 0); // "3.0"
        // 3.0 is shorter than 5.0, and the durations are compared even while the checkbox is off.
        EXPECT_FALSE(d.movieCreateButton()->isEnabled()) << "fade-in off counts too";
        d.fadeinCheckbox()->click();
        EXPECT_FALSE(d.movieCreateButton()->isEnabled());
        pick(d.lengthPopup(), 4); // "5.0"
        EXPECT_TRUE(d.movieCreateButton()->isEnabled()) << "equal values are allowed";
        pick(d.fadeinDurationPopup(), 9); // "5.5"
        // One step further, 5.5 against 5.0, forbids Create again, so the rule is also applied
        // when the fade-in duration changes.
        EXPECT_FALSE(d.movieCreateButton()->isEnabled());
        // A disabled Create does nothing, also when triggered by its signal.
        emit d.createClicked();
        EXPECT_TRUE(d.isVisible());
        d.movieCloseButton()->click();
    });
    // Checked after closing: a recording started by the signal would have left the idle phase.
    EXPECT_EQ(recorder().phase(), MovieRecorder::Phase::Idle);
}

TEST_F(MovieDialogTest, FadeinShowsTheStartLevelAndCloseRestoresTheLaunchRate)
{
    launchWithFolder();
    fire().rocketBirthSlider()->setFloatValue(20.0F);
    // Setting the slider's value is followed by this call so that the simulation takes it over;
    // position 20 becomes a launch rate of 20 * 0.1 = 2.0.
    fire().slidersMoved();
    ASSERT_EQ(launchRate(), rateOf(20.0));
    whileOpen([&](MovieDialog& d) {
        EXPECT_EQ(recorder().birthRate(), 20.0);
        EXPECT_EQ(launchRate(), rateOf(20.0));
        d.fadeinCheckbox()->click();
        // Ticking fade-in shows the level at which the ramp starts, slider position 1, a launch
        // rate of 0.1. Unticking goes back to the rate remembered on opening.
        EXPECT_EQ(launchRate(), rateOf(1.0));
        EXPECT_TRUE(d.fadeinDurationPopup()->isEnabled());
        d.fadeinCheckbox()->click();
        EXPECT_EQ(launchRate(), rateOf(20.0));
        EXPECT_FALSE(d.fadeinDurationPopup()->isEnabled());
        // Left ticked on purpose, so the low rate is in force when the dialog closes and closing
        // itself has to restore it.
        d.fadeinCheckbox()->click();
        d.movieCloseButton()->click();
    });
    EXPECT_EQ(launchRate(), rateOf(20.0));
    // The fade-in level changes only the simulation's rate; the slider keeps its position.
    EXPECT_EQ(fire().rocketBirthSlider()->floatValue(), 20.0F);
    expectLocked(false, "closed");
}

TEST_F(MovieDialogTest, StoredChoicesReloadAndUnstoredOnesDoNot)
{
    launchWithFolder();
    whileOpen([&](MovieDialog& d) {
        pick(d.frameRatePopup(), 2);
        pick(d.lengthPopup(), 20);
        d.fadeinCheckbox()->click();
        pick(d.fadeinDurationPopup(), 6);
        QElapsedTimer clock;
        // Started before the click, because the Save button is disabled from the click on and the
        // wait is measured from there.
        clock.start();
        d.movieSaveButton()->click();
        EXPECT_FALSE(d.movieSaveButton()->isEnabled());
        EXPECT_EQ(storedRow(4), "2");
        // The index is stored, not the seconds: 20 stands for 3.0 + 20 * 0.5 = 13.0, the text
        // expected after the next launch.
        EXPECT_EQ(storedRow(5), "20");
        EXPECT_EQ(storedRow(6), "1");
        EXPECT_EQ(storedRow(7), "6");
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.movieSaveButton()->isEnabled(); }, 5000));
        // The button stays disabled for about two seconds; the limit is slightly lower to allow
        // for timer tolerance.
        EXPECT_GE(clock.elapsed(), 1900);
        EXPECT_TRUE(d.isVisible()) << "storing keeps the dialog open";
        d.movieCloseButton()->click();
    });
    // A fresh launch reads the rows from the table.
    m_app.reset();
    launchWithFolder();
    whileOpen([&](MovieDialog& d) {
        EXPECT_EQ(d.frameRatePopup()->currentIndex(), 2);
        EXPECT_EQ(d.lengthPopup()->currentText(), "13.0");
        EXPECT_TRUE(d.fadeinCheckbox()->isChecked());
        EXPECT_TRUE(d.fadeinDurationPopup()->isEnabled());
        EXPECT_EQ(d.fadeinDurationPopup()->currentText(), "4.0");
        // Changed without storing, then Load: the stored choices again.
        pick(d.frameRatePopup(), 0);
        d.fadeinCheckbox()->click();
        d.movieLoadButton()->click();
        EXPECT_EQ(d.frameRatePopup()->currentIndex(), 2);
        EXPECT_TRUE(d.fadeinCheckbox()->isChecked());
        // Changed and then closed without storing, so the next opening has to show 13.0 again.
        pick(d.lengthPopup(), 0);
        d.movieCloseButton()->click();
    });
    whileOpen([&](MovieDialog& d) {
        EXPECT_EQ(d.lengthPopup()->currentText(), "13.0") << "closing stores nothing";
        d.movieCloseButton()->click();
    });
}

TEST_F(MovieDialogTest, StoredChoicesThatForbidCreateDisableIt)
{
    launchWithFolder();
    storeRow(m_app->state(), SettingsTable::Preferences, "Value05", "0"); // "3.0"
    storeRow(m_app->state(), SettingsTable::Preferences, "Value07", "8"); // "5.0"
    // The rows are written without the dialog, so the state must read them again before it opens.
    // That gives it a forbidden pair, 3.0 against 5.0, that no popup choice has been checked for.
    m_app->state().rereadPreferences();
    whileOpen([&](MovieDialog& d) {
        EXPECT_EQ(d.lengthPopup()->currentText(), "3.0");
        EXPECT_EQ(d.fadeinDurationPopup()->currentText(), "5.0");
        EXPECT_FALSE(d.movieCreateButton()->isEnabled());
        pick(d.lengthPopup(), 4);
        EXPECT_TRUE(d.movieCreateButton()->isEnabled());
        // Load brings back the stored 3.0, so the rule has to be applied after loading as well as
        // after a choice.
        d.movieLoadButton()->click();
        EXPECT_FALSE(d.movieCreateButton()->isEnabled());
        d.movieCloseButton()->click();
    });
}

TEST_F(MovieDialogTest, DamagedRowsKeepTheSelections)
{
    launchWithFolder();
    // Outside the popup's indexes 0 to 54. The checks below only require that a real entry is
    // still selected, not which one.
    storeRow(m_app->state(), SettingsTable::Preferences, "Value05", "99");
    storeRow(m_app->state(), SettingsTable::Preferences, "Value07", "x");
    m_app->state().rereadPreferences();
    whileOpen([&](MovieDialog& d) {
        EXPECT_GE(d.lengthPopup()->currentIndex(), 0);
        EXPECT_LT(d.lengthPopup()->currentIndex(), 55);
        // The reading of 0 is then used as an index, and the first entry is "1.0".
        EXPECT_EQ(d.fadeinDurationPopup()->currentText(), "1.0")
            << "text that is no number reads 0";
        d.movieCloseButton()->click();
    });
}

TEST_F(MovieDialogTest, TheToolbarButtonOpensItAndEscapeCloses)
{
    AppDelegate& app = launchWithFolder();
    auto* button = app.window()->findChild<QAction*>(QStringLiteral("savemovieToolbar"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // Noted inside the modal loop, because the dialog is closed again by the time trigger()
    // returns.
    bool opened = false;
    // Queued before the button is triggered: trigger() does not return while the dialog is open,
    // so the key press has to come from a timer that fires inside its loop.
    QTimer::singleShot(0, &dialog(), [&] {
        opened = dialog().isVisible();
        QTest::keyClick(&dialog(), Qt::Key_Escape);
    });
    button->trigger();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(dialog().isVisible());
    expectLocked(false, "closed by Escape");
    EXPECT_TRUE(menuItem("fileExport2")->isEnabled());
}

} // namespace
