/*
 * Checks the help features: the support page behind a question, the user guide in its own window,
 * the about box, and the order in which guide files are looked up. Addresses meant for a browser
 * go to a stub that records them in m_opened and answers with m_browserStarts, so a working and a
 * failing browser can both be played. The fixture points XDG_DATA_DIRS at its own folder before
 * launch and puts the old value back at the end.
 */
#include "AppFixture.h"

#include "app/AboutBox.h"
#include "app/HelpAddresses.h"
#include "app/HelpLinks.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "state/AppState.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

class HelpLinksTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The guide is also looked up in the system's data folders, where a package installed
        // or removed meanwhile would change the address under the test: use folders of its own,
        // with a guide installed there.
        m_oldDataDirs = qgetenv("XDG_DATA_DIRS");
        // qgetenv gives an empty array for an unset variable and for an empty one, so the
        // difference is kept here for TearDown. Both values are saved before the first ASSERT
        // below, since gtest runs TearDown even when SetUp fails.
        m_hadDataDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", m_home.filePath("system").toUtf8());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(installedGuide()).path()));
        QFile guide(installedGuide());
        ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
        guide.write("<title>Starbloom User Guide</title>\n");
        guide.close();
        launch();
        // The lambda reads m_browserStarts at each call, so a test can change the outcome after
        // launch.
        m_app->helpLinks()->setUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return m_browserStarts;
        });
    }

    void TearDown() override
    {
        AppFixture::TearDown();
        if (m_hadDataDirs) {
            qputenv("XDG_DATA_DIRS", m_oldDataDirs);
        } else {
            qunsetenv("XDG_DATA_DIRS");
        }
    }

    // Has to stay below the folder that SetUp puts in XDG_DATA_DIRS, or the lookup will not find
    // this guide.
    QString installedGuide() const { return m_home.filePath("system/starbloom/help/index.html"); }

    QAction* menuItem(const char* outlet) { return m_app->menus()->item(outlet); }

    QStringList groupStates()
    {
        QStringList states;
        for (const char* outlet : MenuController::kGroupItems) {
            states.append(menuItem(outlet)->isEnabled() ? "1" : "0");
        }
        return states;
    }

    // Chooses the menu item and answers its sheet with the button titled from `buttonKey`.
    void answer(const char* outlet, const char* messageKey, const char* buttonKey)
    {
        // Taken before the trigger, as the whole group goes off while the sheet is up and must
        // come back to exactly these states.
        const QStringList before = groupStates();
        menuItem(outlet)->trigger();
        QMessageBox* alert = m_app->helpLinks()->alert();
        // A fatal check leaves only this helper, not the calling test, so callers still have to
        // check m_opened themselves.
        ASSERT_NE(alert, nullptr);
        QTRY_VERIFY(alert->isVisible());
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->parentWidget(), m_app->window()) << "a sheet on the main window";
        EXPECT_EQ(alert->text(), qtTrId(messageKey));
        EXPECT_TRUE(alert->informativeText().isEmpty());
        EXPECT_EQ(alert->icon(), QMessageBox::Question);
        const QList<QAbstractButton*> buttons = alert->buttons();
        ASSERT_EQ(buttons.size(), 2);
        for (const char* item : MenuController::kGroupItems) {
            EXPECT_FALSE(menuItem(item)->isEnabled()) << item;
        }
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : buttons) {
            // Found by its translated title and not by its role, so a sheet with the wrong wording
            // fails at the null check below.
            if (b->text() == qtTrId(buttonKey)) {
                chosen = b;
            }
        }
        ASSERT_NE(chosen, nullptr) << buttonKey;
        chosen->click();
        // Waits because the sheet may be let go only later, from the event loop; the group is
        // compared once it is gone.
        QTRY_VERIFY(m_app->helpLinks()->alert() == nullptr);
        EXPECT_EQ(groupStates(), before);
    }

    QList<QUrl> m_opened;
    bool m_browserStarts = true;
    QByteArray m_oldDataDirs;
    bool m_hadDataDirs = false;
};

TEST_F(HelpLinksTest, YesOpensTheSupportPage)
{
    answer("helpSupport", "accessHelpSupport", "accessYes");
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.at(0), HelpAddresses::supportUrl());
    EXPECT_TRUE(m_opened.at(0).isValid());
    EXPECT_EQ(m_opened.at(0).scheme(), "https");
    EXPECT_EQ(m_app->helpLinks()->failure(), nullptr);
}

TEST_F(HelpLinksTest, CancelOpensNothingAndRestoresTheMenu)
{
    answer("helpSupport", "accessHelpSupport", "accessCancel");
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(HelpLinksTest, ASupportPageThatCannotOpenIsToldWithItsAddress)
{
    // Set before the answer, because the opener is called as a result of clicking Yes.
    m_browserStarts = false;
    answer("helpSupport", "accessHelpSupport", "accessYes");
    QMessageBox* failure = m_app->helpLinks()->failure();
    ASSERT_NE(failure, nullptr);
    QTRY_VERIFY(failure->isVisible());
    EXPECT_EQ(failure->text(), qtTrId("helpBrowserFailed"));
    EXPECT_EQ(failure->informativeText(), HelpAddresses::supportUrl().toString());
    EXPECT_TRUE(failure->textInteractionFlags() & Qt::TextSelectableByMouse);
    failure->accept();
}

TEST_F(HelpLinksTest, TheUserGuideOpensInsideWithoutABrowser)
{
    m_browserStarts = false;
    const QStringList before = groupStates();
    menuItem("helpUserguide")->trigger();
    HelpWindow* help = m_app->helpLinks()->helpWindow();
    ASSERT_NE(help, nullptr);
    QTRY_VERIFY(help->isVisible());
    // Nothing was asked and nothing went to a browser: the guide is read here.
    EXPECT_EQ(m_app->helpLinks()->alert(), nullptr);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(groupStates(), before);
    // The window shows the guide built in as a resource, while the browser button further down
    // hands over the installed file, which a browser can reach.
    EXPECT_EQ(help->browser()->source(), QUrl(QString::fromLatin1(HelpWindow::kGuideResource)));
    const QString text = help->browser()->toPlainText();
    EXPECT_TRUE(text.contains("Starbloom User Guide")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Saving pictures"));
    EXPECT_FALSE(help->failureLabel()->isVisible());
    EXPECT_FALSE(help->addressField()->isVisible());

    // The browser button: a browser that does not start is told, with the address to copy.
    help->browserButton()->click();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.at(0), QUrl::fromLocalFile(installedGuide()));
    EXPECT_EQ(m_opened.at(0), HelpAddresses::userGuideUrl());
    EXPECT_TRUE(help->failureLabel()->isVisible());
    EXPECT_EQ(help->failureLabel()->text(), qtTrId("helpBrowserFailed"));
    EXPECT_TRUE(help->addressField()->isVisible());
    EXPECT_TRUE(help->addressField()->isReadOnly());
    EXPECT_EQ(help->addressField()->text(), HelpAddresses::userGuideUrl().toString());

    // Once a browser starts, the message goes.
    m_browserStarts = true;
    help->browserButton()->click();
    // A failure is not remembered: the second click calls the opener again.
    EXPECT_EQ(m_opened.size(), 2);
    EXPECT_FALSE(help->failureLabel()->isVisible());
    EXPECT_FALSE(help->addressField()->isVisible());
}

TEST_F(HelpLinksTest, F1OpensTheUserGuide)
{
    MainWindow* window = m_app->window();
    window->activateWindow();
    // Shortcuts are matched against the active window, so the key is sent only once this one is
    // active.
    QTRY_VERIFY(QApplication::activeWindow() == window);
    HelpWindow* help = m_app->helpLinks()->helpWindow();
    // The window object exists before it is shown, so it has to be hidden here for the key press
    // to prove anything.
    ASSERT_FALSE(help->isVisible());
    QTest::keyClick(window, Qt::Key_F1);
    QTRY_VERIFY(help->isVisible());
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(HelpLinksTest, AboutNamesTheVersionLicenceHomePageAndFontAndOffersQt)
{
    menuItem("appAbout")->trigger();
    AboutBox* about = nullptr;
    // The search is repeated on every try, as the box may turn up later; && keeps isVisible() from
    // being called on null.
    QTRY_VERIFY((about = m_app->window()->findChild<AboutBox*>()) != nullptr && about->isVisible());
    const QString text = about->textLabel()->text();
    EXPECT_TRUE(text.contains(m_app->state().appVersion())) << text.toStdString();
    // contains() is true for an empty string, so the check above would pass with no version at
    // all.
    EXPECT_FALSE(m_app->state().appVersion().isEmpty());
    EXPECT_TRUE(text.contains("GPL-3.0-or-later")) << text.toStdString();
    EXPECT_TRUE(text.contains(HelpAddresses::supportUrl().toString())) << text.toStdString();
    EXPECT_TRUE(text.contains("League Spartan")) << text.toStdString();
    EXPECT_TRUE(text.contains("SIL Open Font License")) << text.toStdString();

    // About Qt is Qt's own box; it is closed as soon as it shows.
    bool qtBoxShown = false;
    // Queued before the click, because click() is expected not to return until Qt's box is closed:
    // the timer fires in the box's own event loop and accepts it there. Queued afterwards, it
    // would come too late.
    QTimer::singleShot(0, [&qtBoxShown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box) {
            qtBoxShown = box->text().contains("Qt");
            box->accept();
        }
    });
    about->aboutQtButton()->click();
    EXPECT_TRUE(qtBoxShown);
    EXPECT_TRUE(about->isVisible()) << "the about box stays after Qt's";
    about->close();
}

TEST(HelpAddressesTest, TheGuideBesideTheExecutableComesFirstThenTheInstalledOne)
{
    QTemporaryDir root;
    const QString bin = root.filePath("prefix/bin");
    const QString installed = root.filePath("prefix/share/starbloom/help/index.html");
    ASSERT_TRUE(QDir().mkpath(bin));
    // Nothing there yet: whatever is found lies elsewhere (an installed copy, or none).
    EXPECT_FALSE(HelpAddresses::userGuideFile(bin).startsWith(root.path()));

    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
    // The unnamed QFile creates an empty file and closes it at the end of the statement; for the
    // lookup it is enough that the file exists.
    QFile(installed).open(QIODevice::WriteOnly);
    // From prefix/bin the lookup reaches prefix/share, so an installed guide is found by its place
    // relative to the executable.
    EXPECT_EQ(HelpAddresses::userGuideFile(bin), QFileInfo(installed).absoluteFilePath());

    const QString beside = bin + "/help/index.html";
    ASSERT_TRUE(QDir().mkpath(bin + "/help"));
    QFile(beside).open(QIODevice::WriteOnly);
    // Both files exist now, so this proves the order and not just what is there.
    EXPECT_EQ(HelpAddresses::userGuideFile(bin), QFileInfo(beside).absoluteFilePath());
    EXPECT_EQ(HelpAddresses::userGuideCandidates(bin).at(0), beside);
}

} // namespace
