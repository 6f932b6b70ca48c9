/*
 * Exercises the Sound menu item from launch to failure: its state at start, what it does when no
 * sound server answers, and how it follows the menus being held around modal windows. The fixture
 * prepares a private environment first, then a test launches the application, finds the item by
 * its object name and compares it with the switch, the stored option and the simulation's event
 * recording. Log messages go through one global list that is emptied before each test.
 */
#include "AppFixture.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "emitter/FireworksController.h"
#include "particles/Simulation.h"
#include "stage/LiveSoundSwitch.h"
#include "state/AppState.h"
#include "ui/Strings.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <QtGlobal>

#include <fstream>

namespace {

// Global because a Qt message handler is a plain function and cannot carry captured state.
QStringList g_log;

void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_log.append(text);
}

class LiveSoundSwitchTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A sound server nobody runs, and none started for us.
        ASSERT_TRUE(m_pulse.isValid());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // launch() runs.
        std::ofstream(m_pulse.filePath("client.conf").toStdString()) << "autospawn = no\n";
        qputenv("PULSE_SERVER", ("unix:" + m_pulse.filePath("none")).toUtf8());
        qputenv("PULSE_CLIENTCONFIG", m_pulse.filePath("client.conf").toUtf8());
        g_log.clear();
    }

    QAction* toggle() const
    {
        return m_app->window()->findChild<QAction*>(QStringLiteral("liveSoundToggle"));
    }

    QTemporaryDir m_pulse;
};

TEST_F(LiveSoundSwitchTest, AWindowMenuItemOffByDefault)
{
    launch();
    QAction* sound = toggle();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->text(), Strings::text("liveSoundItem"));
    // A missing key is shown as itself, so the comparison by key alone could pass without a text;
    // this pins the real one.
    EXPECT_EQ(sound->text(), "Sound");
    EXPECT_TRUE(sound->isCheckable());
    EXPECT_FALSE(sound->isChecked());
    EXPECT_FALSE(m_app->state().isOn(Option::LiveSound));
    QMenu* window = m_app->menus()->menu("windowMenu");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->actions().contains(sound));
    EXPECT_FALSE(m_app->firecontroller()->simulation().recordsEvents());
}

TEST_F(LiveSoundSwitchTest, WithoutAServerItStaysSilentSaysWhyOnceAndTriesAgain)
{
    launch();
    QAction* sound = toggle();
    ASSERT_NE(sound, nullptr);
    // Installed only around trigger(), so messages from the launch are not counted. The count
    // below therefore also requires the message to be logged before trigger() returns.
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    sound->trigger();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(sound->isChecked());
    EXPECT_FALSE(m_app->liveSound()->isOn());
    ASSERT_FALSE(m_app->liveSound()->problem().isEmpty());
    EXPECT_EQ(g_log.filter(QStringLiteral("No live sound:")).size(), 1)
        << g_log.join('\n').toStdString();
    EXPECT_TRUE(sound->toolTip().contains(m_app->liveSound()->problem()));
    EXPECT_FALSE(m_app->firecontroller()->simulation().recordsEvents());
    EXPECT_FALSE(m_app->state().isOn(Option::LiveSound));

    // The display runs on; switching on again tries again, and says so again once.
    g_log.clear();
    qInstallMessageHandler(keepLog);
    sound->trigger();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(sound->isChecked());
    EXPECT_EQ(g_log.filter(QStringLiteral("No live sound:")).size(), 1);
}

TEST_F(LiveSoundSwitchTest, FollowsTheMenuAroundModalWindows)
{
    launch();
    QAction* sound = toggle();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->isEnabled());
    // The item is not one of the group items in the snapshot, yet it has to be disabled and given
    // back together with them.
    m_app->menus()->saveMenuStatus();
    EXPECT_FALSE(sound->isEnabled());
    m_app->menus()->loadMenuStatus();
    EXPECT_TRUE(sound->isEnabled());
}

} // namespace
