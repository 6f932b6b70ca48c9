#include "AppFixture.h"

#include "app/HelpAddresses.h"
#include "app/HelpLinks.h"
#include "app/MainWindow.h"
#include "app/MenuController.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

class HelpLinksTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        launch();
        m_app->helpLinks()->setUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }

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
        const QStringList before = groupStates();
        menuItem(outlet)->trigger();
        QMessageBox* alert = m_app->helpLinks()->alert();
        ASSERT_NE(alert, nullptr);
        QTRY_VERIFY(alert->isVisible());
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->parentWidget(), m_app->window()) << "a sheet on the main window";
        EXPECT_EQ(alert->text(), qtTrId(messageKey));
        EXPECT_TRUE(alert->informativeText().isEmpty());
        EXPECT_EQ(alert->icon(), QMessageBox::Warning);
        const QList<QAbstractButton*> buttons = alert->buttons();
        ASSERT_EQ(buttons.size(), 2);
        for (const char* item : MenuController::kGroupItems) {
            EXPECT_FALSE(menuItem(item)->isEnabled()) << item;
        }
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : buttons) {
            if (b->text() == qtTrId(buttonKey)) {
                chosen = b;
            }
        }
        ASSERT_NE(chosen, nullptr) << buttonKey;
        chosen->click();
        QTRY_VERIFY(m_app->helpLinks()->alert() == nullptr);
        EXPECT_EQ(groupStates(), before);
    }

    QList<QUrl> m_opened;
};

TEST_F(HelpLinksTest, YesOpensTheUserGuideAndTheSupportPage)
{
    answer("helpUserguide", "accessHelpuserguide", "accessYes");
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.at(0), HelpAddresses::userGuideUrl());
    answer("helpSupport", "accessHelpSupport", "accessYes");
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_EQ(m_opened.at(1), HelpAddresses::supportUrl());
    EXPECT_TRUE(m_opened.at(1).isValid());
    EXPECT_EQ(m_opened.at(1).scheme(), "https");
}

TEST_F(HelpLinksTest, CancelOpensNothingAndRestoresTheMenu)
{
    answer("helpUserguide", "accessHelpuserguide", "accessCancel");
    answer("helpSupport", "accessHelpSupport", "accessCancel");
    EXPECT_TRUE(m_opened.isEmpty());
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
    QFile(installed).open(QIODevice::WriteOnly);
    EXPECT_EQ(HelpAddresses::userGuideFile(bin), QFileInfo(installed).absoluteFilePath());

    const QString beside = bin + "/help/index.html";
    ASSERT_TRUE(QDir().mkpath(bin + "/help"));
    QFile(beside).open(QIODevice::WriteOnly);
    EXPECT_EQ(HelpAddresses::userGuideFile(bin), QFileInfo(beside).absoluteFilePath());
    EXPECT_EQ(HelpAddresses::userGuideCandidates(bin).at(0), beside);
}

} // namespace
