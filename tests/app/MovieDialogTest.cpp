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
            if (locked) {
                EXPECT_FALSE(menuItem(outlet)->isEnabled()) << outlet << " " << what;
            }
        }
    }

    QString storedRow(int index)
    {
        return m_app->state().values(SettingsTable::Preferences).value(index);
    }
};

TEST_F(MovieDialogTest, FirstOpeningShowsTheDefaultsOverTheMainWindow)
{
    AppDelegate& app = launchWithFolder();
    MovieDialog& d = dialog();
    ASSERT_EQ(d.popupButton4a()->count(), 3);
    ASSERT_EQ(d.popupButton4b()->count(), 55);
    EXPECT_EQ(d.popupButton4b()->itemText(0), "3.0");
    EXPECT_EQ(d.popupButton4b()->itemText(54), "30.0");
    ASSERT_EQ(d.popupButton4c()->count(), 39);
    EXPECT_EQ(d.popupButton4c()->itemText(0), "1.0");
    EXPECT_EQ(d.popupButton4c()->itemText(38), "20.0");
    QStringList enabledBefore;
    for (const char* outlet : MenuController::kGroupItems) {
        enabledBefore.append(menuItem(outlet)->isEnabled() ? "1" : "0");
    }

    whileOpen([&](MovieDialog& open) {
        EXPECT_TRUE(app.state().isMakeMovieOpen());
        EXPECT_EQ(QApplication::activeModalWidget(), &open);
        EXPECT_EQ(open.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(open.windowTitle(), qtTrId("controlMakemovie4Window"));
        EXPECT_EQ(open.popupButton4a()->currentText(), "24 fps");
        EXPECT_EQ(open.popupButton4b()->currentText(), "10.0");
        EXPECT_FALSE(open.fadeinButton4()->isChecked());
        EXPECT_EQ(open.popupButton4c()->currentText(), "2.0");
        EXPECT_FALSE(open.popupButton4c()->isEnabled());
        EXPECT_TRUE(open.createButton4()->isEnabled());
        expectLocked(true, "open");
        const Frame main = Frame::of(*app.window());
        const Frame placed = Frame::of(open);
        EXPECT_NEAR(placed.left + placed.width * 0.5, main.left + main.width * 0.5, 1.0);
        EXPECT_EQ(placed.top + placed.height, main.top + main.height - 30);
        // The stage is 640 x 480 at launch; the label tells what streaming really needs.
        const double mb
            = static_cast<double>(MovieEncoderThread::peakMemoryBytes(QSize(640, 480), 24)) / 1e6;
        EXPECT_EQ(open.label4d()->text(),
            QString::asprintf(
                "Saving a movie to your disk can require a temporary RAM increase up to %0.1f MB",
                mb));
        open.closeButton4()->click();
    });
    expectLocked(false, "closed");
    for (int i = 0; i < MenuController::kGroupSize; ++i) {
        EXPECT_EQ(menuItem(MenuController::kGroupItems[i])->isEnabled(), enabledBefore[i] == "1")
            << MenuController::kGroupItems[i];
    }
}

TEST_F(MovieDialogTest, TheMemoryLabelFollowsRateAndStageButNotLength)
{
    launchWithFolder();
    whileOpen([&](MovieDialog& d) {
        const QString at24 = d.label4d()->text();
        pick(d.popupButton4b(), 54);
        EXPECT_EQ(d.label4d()->text(), at24) << "streaming: the length needs no memory";
        pick(d.popupButton4a(), 2);
        const double mb30 = MovieController::memoryMegabytes(640, 480, 30);
        EXPECT_TRUE(d.label4d()->text().contains(QString::asprintf("%0.1f MB", mb30)));
        EXPECT_GT(MovieController::memoryMegabytes(1920, 1080, 30), mb30);
        // Far below holding every frame (640 x 480 x 4 x 30 x 30 = 1105.9 MB).
        EXPECT_LT(mb30, 200.0);
        d.closeButton4()->click();
    });
}

TEST_F(MovieDialogTest, CreateNeedsALengthAtLeastTheFadeinDuration)
{
    launchWithFolder();
    whileOpen([&](MovieDialog& d) {
        pick(d.popupButton4c(), 8); // "5.0"
        pick(d.popupButton4b(), 0); // "3.0"
        EXPECT_FALSE(d.createButton4()->isEnabled()) << "fade-in off counts too";
        d.fadeinButton4()->click();
        EXPECT_FALSE(d.createButton4()->isEnabled());
        pick(d.popupButton4b(), 4); // "5.0"
        EXPECT_TRUE(d.createButton4()->isEnabled()) << "equal values are allowed";
        pick(d.popupButton4c(), 9); // "5.5"
        EXPECT_FALSE(d.createButton4()->isEnabled());
        // A disabled Create does nothing, also when triggered by its signal.
        emit d.create4Clicked();
        EXPECT_TRUE(d.isVisible());
        d.closeButton4()->click();
    });
    EXPECT_EQ(recorder().phase(), MovieRecorder::Phase::Idle);
}

TEST_F(MovieDialogTest, FadeinShowsTheStartLevelAndCloseRestoresTheLaunchRate)
{
    launchWithFolder();
    fire().rocketBirthSlider()->setFloatValue(20.0F);
    fire().slidersMoved();
    ASSERT_EQ(launchRate(), rateOf(20.0));
    whileOpen([&](MovieDialog& d) {
        EXPECT_EQ(recorder().birthRate(), 20.0);
        EXPECT_EQ(launchRate(), rateOf(20.0));
        d.fadeinButton4()->click();
        EXPECT_EQ(launchRate(), rateOf(1.0));
        EXPECT_TRUE(d.popupButton4c()->isEnabled());
        d.fadeinButton4()->click();
        EXPECT_EQ(launchRate(), rateOf(20.0));
        EXPECT_FALSE(d.popupButton4c()->isEnabled());
        d.fadeinButton4()->click();
        d.closeButton4()->click();
    });
    EXPECT_EQ(launchRate(), rateOf(20.0));
    EXPECT_EQ(fire().rocketBirthSlider()->floatValue(), 20.0F);
    expectLocked(false, "closed");
}

TEST_F(MovieDialogTest, StoredChoicesReloadAndUnstoredOnesDoNot)
{
    launchWithFolder();
    whileOpen([&](MovieDialog& d) {
        pick(d.popupButton4a(), 2);
        pick(d.popupButton4b(), 20);
        d.fadeinButton4()->click();
        pick(d.popupButton4c(), 6);
        QElapsedTimer clock;
        clock.start();
        d.saveButton4()->click();
        EXPECT_FALSE(d.saveButton4()->isEnabled());
        EXPECT_EQ(storedRow(4), "2");
        EXPECT_EQ(storedRow(5), "20");
        EXPECT_EQ(storedRow(6), "1");
        EXPECT_EQ(storedRow(7), "6");
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.saveButton4()->isEnabled(); }, 5000));
        EXPECT_GE(clock.elapsed(), 1900);
        EXPECT_TRUE(d.isVisible()) << "storing keeps the dialog open";
        d.closeButton4()->click();
    });
    // A fresh launch reads the rows from the table.
    m_app.reset();
    launchWithFolder();
    whileOpen([&](MovieDialog& d) {
        EXPECT_EQ(d.popupButton4a()->currentIndex(), 2);
        EXPECT_EQ(d.popupButton4b()->currentText(), "13.0");
        EXPECT_TRUE(d.fadeinButton4()->isChecked());
        EXPECT_TRUE(d.popupButton4c()->isEnabled());
        EXPECT_EQ(d.popupButton4c()->currentText(), "4.0");
        // Changed without storing, then Load: the stored choices again.
        pick(d.popupButton4a(), 0);
        d.fadeinButton4()->click();
        d.loadButton4()->click();
        EXPECT_EQ(d.popupButton4a()->currentIndex(), 2);
        EXPECT_TRUE(d.fadeinButton4()->isChecked());
        pick(d.popupButton4b(), 0);
        d.closeButton4()->click();
    });
    whileOpen([&](MovieDialog& d) {
        EXPECT_EQ(d.popupButton4b()->currentText(), "13.0") << "closing stores nothing";
        d.closeButton4()->click();
    });
}

TEST_F(MovieDialogTest, StoredChoicesThatForbidCreateDisableIt)
{
    launchWithFolder();
    storeRow(m_app->state(), SettingsTable::Preferences, "Value05", "0"); // "3.0"
    storeRow(m_app->state(), SettingsTable::Preferences, "Value07", "8"); // "5.0"
    m_app->state().rereadPreferences();
    whileOpen([&](MovieDialog& d) {
        EXPECT_EQ(d.popupButton4b()->currentText(), "3.0");
        EXPECT_EQ(d.popupButton4c()->currentText(), "5.0");
        EXPECT_FALSE(d.createButton4()->isEnabled());
        pick(d.popupButton4b(), 4);
        EXPECT_TRUE(d.createButton4()->isEnabled());
        d.loadButton4()->click();
        EXPECT_FALSE(d.createButton4()->isEnabled());
        d.closeButton4()->click();
    });
}

TEST_F(MovieDialogTest, DamagedRowsKeepTheSelections)
{
    launchWithFolder();
    storeRow(m_app->state(), SettingsTable::Preferences, "Value05", "99");
    storeRow(m_app->state(), SettingsTable::Preferences, "Value07", "x");
    m_app->state().rereadPreferences();
    whileOpen([&](MovieDialog& d) {
        EXPECT_GE(d.popupButton4b()->currentIndex(), 0);
        EXPECT_LT(d.popupButton4b()->currentIndex(), 55);
        EXPECT_EQ(d.popupButton4c()->currentText(), "1.0") << "text that is no number reads 0";
        d.closeButton4()->click();
    });
}

TEST_F(MovieDialogTest, TheToolbarButtonOpensItAndEscapeCloses)
{
    AppDelegate& app = launchWithFolder();
    auto* button = app.window()->findChild<QAction*>(QStringLiteral("savemovieToolbar"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    bool opened = false;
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
