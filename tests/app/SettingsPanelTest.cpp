/*
 * Follows slider positions between the sliders, the simulation they drive and the Preferences
 * table on disk. Save waits for a delay before it stores, and quitting or destroying the
 * application in the meantime must store at once; Load and the opening of a closed panel bring
 * stored values back. The tests compare these places separately, because during the delay the
 * sliders and the disk rightly differ. The last tests cover where the panel is placed and when it
 * closes.
 */
#include "AppFixture.h"
#include "StoredRows.h"

#include "app/MainWindow.h"
#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "state/Frame.h"
#include "state/WindowFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using Table = SettingsTable;

// The helpers give two independent views: storedPreference goes to the disk and passes by the rows
// held in memory, and fireworkLifetime asks the simulation and not the slider.
class SettingsPanelTest : public AppFixture {
protected:
    // Launches once to create the tables, stores the rows, and launches again.
    AppDelegate& relaunchWith(const std::vector<std::pair<QString, QString>>& preferences,
        const std::vector<QString>& generalOptionsOn)
    {
        AppDelegate& first = launch();
        for (const auto& [row, value] : preferences) {
            storeRow(first.state(), SettingsTable::Preferences, row, value);
        }
        for (const QString& row : generalOptionsOn) {
            storeRow(first.state(), SettingsTable::General, row, QStringLiteral("1"));
        }
        // The first application has to be gone before the second starts, so that the rows are read
        // at launch. `first` is dangling from here on.
        m_app.reset();
        return launch();
    }

    // The Preferences row as it is on disk now.
    std::string storedPreference(int index) const
    {
        QStringList rows;
        rows = m_app->state().store().read(Table::Preferences);
        // Index and row name agree, so 16 is "Value16", the explode life. A row the table does not
        // have gives an empty string instead of a read past the end.
        return index < rows.size() ? rows.at(index).toStdString() : std::string();
    }

    float fireworkLifetime() const
    {
        // A missing value becomes -1, which none of the expected lifetimes equals.
        return static_cast<float>(m_app->firecontroller()
                                      ->simulation()
                                      .value("emitterCells.rocket.emitterCells.firework.lifetime")
                                      .value_or(-1));
    }
};

TEST_F(SettingsPanelTest, FreshInstallationLoadsTheFactoryPositionsAtLaunch)
{
    AppDelegate& app = launch();
    FireworksController* fire = app.firecontroller();
    for (int i = 0; i < kSliderCount; ++i) {
        EXPECT_EQ(fire->slider(static_cast<SliderId>(i))->floatValue(), resetPosition(i))
            << kSliders[i].outlet;
    }
    // The simulation gets a tenth of the slider's position: the factory position 20 becomes a
    // lifetime of 2.0, and 12.5 becomes 1.25.
    EXPECT_EQ(fireworkLifetime(), 2.0F);
    EXPECT_EQ(fire->simulation().value("emitterPosition.x"), 320.0);
    EXPECT_EQ(fire->simulation().value("emitterPosition.y"), 0.0);
    EXPECT_FALSE(app.state().isSidebarOpen());
    EXPECT_FALSE(app.settingsWindow()->isVisible());
}

TEST_F(SettingsPanelTest, SaveStoresThePositionsOfTwoSecondsAfterTheClickAndLoadRestoresThem)
{
    AppDelegate& app = launch();
    FireworksController* fire = app.firecontroller();
    SettingsPanel* panel = app.settingsWindow();

    panel->savePositionsButton()->click();
    // The button stays disabled while a save is pending, and the wait below uses its return as the
    // sign that the save has run.
    EXPECT_FALSE(panel->savePositionsButton()->isEnabled());
    // Moved after the click, before the store runs.
    fire->explodeLifeSlider()->setFloatValue(12.5F);
    fire->rocketVelocitySlider()->setValue(650);
    // Still the factory value: neither the click nor the move has written anything yet.
    EXPECT_EQ(storedPreference(16), "20");

    QElapsedTimer waited;
    waited.start();
    // qWaitFor keeps the event loop running, without which the delay would not end. The extra
    // second is for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->savePositionsButton()->isEnabled(); },
        SettingsPanel::kSaveDelayMs + 1000));
    // Qt's coarse timers may fire a little early, and the clock was started after the click, hence
    // the 50 ms of slack.
    EXPECT_GE(waited.elapsed(), SettingsPanel::kSaveDelayMs - 50);
    EXPECT_EQ(storedPreference(16), "12.5");
    EXPECT_EQ(storedPreference(13), "650");
    // Row 10 belongs to neither of the moved sliders, and the save must leave it with its value.
    EXPECT_EQ(storedPreference(10), "5");
    EXPECT_EQ(app.state().text(Preference::ExplodeLife).toStdString(), "12.5")
        << "the table is read again";

    // Moves the sliders away from what was saved, otherwise the checks after the load would pass
    // even if it did nothing.
    fire->resetSliders();
    ASSERT_EQ(fireworkLifetime(), 2.0F);
    panel->loadPositionsButton()->click();
    EXPECT_EQ(fire->explodeLifeSlider()->floatValue(), 12.5F);
    EXPECT_EQ(fire->rocketVelocitySlider()->floatValue(), 650.0F);
    EXPECT_EQ(fireworkLifetime(), 1.25F);
}

TEST_F(SettingsPanelTest, SaveThenQuitStoresAtOnce)
{
    AppDelegate& app = launch();
    app.firecontroller()->rocketVelocitySlider()->setValue(650);
    app.settingsWindow()->savePositionsButton()->click();
    // Quit long before the save's delay is over, as the Quit menu item does.
    QElapsedTimer quitting;
    quitting.start();
    // Queued, so that it runs inside exec(): a quit() called before the loop has started has no
    // effect.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_LT(quitting.elapsed(), SettingsPanel::kSaveDelayMs);
    EXPECT_EQ(storedPreference(13), "650");
}

TEST_F(SettingsPanelTest, SaveThenCloseTheProgramStores)
{
    AppDelegate& app = launch();
    app.firecontroller()->rocketVelocitySlider()->setValue(620);
    app.settingsWindow()->savePositionsButton()->click();
    // Destroys the application with the save still pending and no event loop running, so the store
    // has to happen during destruction.
    m_app.reset();
    QStringList rows;
    // m_app is gone, so the table is read through a store of its own, opened under the
    // application's name.
    rows = SettingsStore(QStringLiteral("Starbloom")).read(Table::Preferences);
    EXPECT_EQ(rows.value(13).toStdString(), "620");
}

TEST(SettingsPanelText, StoredTextReadsAsItsLeadingNumber)
{
    struct Case {
        const char* text;
        float position;
    };
    // Leading blanks, a sign and an exponent are accepted, and reading stops at the first
    // character that does not fit, so "7abc" is 7. Text without a leading number, the empty one
    // included, is 0.
    const Case cases[] = {
        { "12.5", 12.5F },
        { "  7", 7.0F },
        { "7abc", 7.0F },
        { "abc", 0.0F },
        { "", 0.0F },
        { "-3.25", -3.25F },
        { "1e2", 100.0F },
        { "+4", 4.0F },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsPanel::positionFromText(QString::fromLatin1(c.text)), c.position)
            << c.text;
    }
}

TEST_F(SettingsPanelTest, StoredValuesApplyAtLaunchAndTheOpenPanelIsNotReloaded)
{
    // Options 3 (open the panel at launch) and 4 (opening loads the stored values).
    AppDelegate& app = relaunchWith({ { QStringLiteral("Value16"), QStringLiteral("12.5") },
                                        { QStringLiteral("Value11"), QStringLiteral("7") },
                                        { QStringLiteral("Value13"), QStringLiteral("abc") } },
        { QStringLiteral("Value03"), QStringLiteral("Value04") });
    FireworksController* fire = app.firecontroller();
    SettingsPanel* panel = app.settingsWindow();
    EXPECT_TRUE(app.state().isSidebarOpen());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(fire->explodeLifeSlider()->floatValue(), 12.5F);
    EXPECT_EQ(fireworkLifetime(), 1.25F);
    // The stored 7 arrives as 0.7 computed in float and then widened. The double 0.7 is a slightly
    // different number and would not compare equal.
    EXPECT_EQ(fire->simulation().value("emitterCells.rocket.birthRate"), double(0.7F));
    // The stored "abc" reads as 0 and is applied as such; the factory position does not take its
    // place.
    EXPECT_EQ(fire->rocketVelocitySlider()->floatValue(), 0.0F);

    // Opening an open panel does nothing, so unsaved positions stay.
    fire->explodeLifeSlider()->setValue(30);
    const QRect before = panel->geometry();
    app.settingsWindow()->openSettings();
    EXPECT_EQ(fire->explodeLifeSlider()->floatValue(), 30.0F);
    EXPECT_EQ(panel->geometry(), before);

    // Opening a closed panel replaces them by the stored ones.
    panel->close();
    EXPECT_FALSE(app.state().isSidebarOpen());
    app.settingsWindow()->openSettings();
    EXPECT_TRUE(app.state().isSidebarOpen());
    EXPECT_EQ(fire->explodeLifeSlider()->floatValue(), 12.5F);
}

TEST_F(SettingsPanelTest, FirstOpeningPlacesThePanelAtTheMainWindowsRightEdge)
{
    AppDelegate& app = launch();
    SettingsPanel* panel = app.settingsWindow();
    // Taken before the panel opens, since the expected place is worked out from it.
    const Frame main = Frame::of(*app.window());
    app.settingsWindow()->openSettings();
    EXPECT_TRUE(app.state().isSidebarOpen());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->objectName(), QStringLiteral("settingsWindow"));
    EXPECT_EQ(panel->windowTitle(), qtTrId("settingsWindowTitle"));
    // The offset of 296 is also the panel's width, so the right edges meet: a main window at left
    // 100 and 650 wide gives a panel from 454 to 750. Vertically the panel ends 640 - 559 = 81
    // short of the main window's top plus height.
    const Frame expected { main.left + main.width - 296, main.top + main.height - 640, 296, 559 };
    EXPECT_EQ(Frame::of(*panel), expected);

    // Closing the main window takes the panel with it.
    app.window()->close();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(app.state().isSidebarOpen());
}

TEST_F(SettingsPanelTest, OpeningUsesTheRememberedFrame)
{
    AppDelegate& app = launch();
    const Frame remembered { 100, 150, 310, 520 };
    // Set before opening, because a remembered frame takes the place of the computed position at
    // the right edge.
    app.state().setSettingsFrame(remembered);
    app.settingsWindow()->openSettings();
    EXPECT_EQ(Frame::of(*app.settingsWindow()), remembered);
}

} // namespace
