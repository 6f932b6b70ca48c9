/*
 * Drives the open command with real files and checks three things: what the file panel offers,
 * which pictures are accepted, and how a group of menu items is switched off and given back. The
 * panel's answer is set up before the command runs, because the command returns only after the
 * panel has closed. A chosen file is then measured in the background, so the test waits for
 * isMeasuring() to turn false before it counts imageAccepted signals or expects the menu back.
 */
#include "PanelDriver.h"
#include "TempHomeFixture.h"

#include "app/MenuController.h"
#include "media/PictureWriter.h"
#include "prefs/OpenCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <vector>

namespace {

class OpenCommandTest : public TempHomeFixture {
protected:
    // Writes a single-colour picture of exactly the given size and returns its path. A write error
    // is reported with EXPECT because the ASSERT macros cannot be used in a function that returns
    // a value.
    QString picture(const QString& name, QSize size, PictureFormat format) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        const QString path = m_documents + QLatin1Char('/') + name;
        EXPECT_TRUE(writePicture(image, path, format, 1.0F).ok);
        return path;
    }

    OpenCommand& command() { return *m_app->openCommand(); }

    // Takes the enabled states in the order of kGroupItems, so two snapshots can be compared as
    // whole vectors.
    std::vector<bool> menuGroup()
    {
        std::vector<bool> states;
        for (const char* name : MenuController::kGroupItems) {
            states.push_back(m_app->menus()->item(name)->isEnabled());
        }
        return states;
    }
};

TEST_F(OpenCommandTest, PanelOffersTheTenTypesAndStartsInTheOpenFolder)
{
    launch();
    const QString open = folder("open");
    struct Case {
        QString preference; // entry 0 of the Preferences list
        QString expected;
    };
    const QString gone = m_root.path() + QStringLiteral("/gone");
    // Only a folder that exists is used as the starting place. "0", an empty text and a path that
    // was never created all fall back to the documents folder.
    for (const Case& c : std::vector<Case> { { open, open }, { QStringLiteral("0"), m_documents },
             { QString(), m_documents }, { gone, m_documents } }) {
        m_app->state().replaceInMemory(Preference::OpenFolder, c.preference);
        QString opened;
        QStringList filters;
        bool filesOnly = false;
        bool readOnly = false;
        answerNextPanel([&](QFileDialog& panel) {
            // The canonical path resolves symbolic links, so one folder reached by two routes
            // compares equal. The expected paths must be canonical as well.
            opened = QFileInfo(panel.directory().absolutePath()).canonicalFilePath();
            filters = panel.nameFilters();
            filesOnly = panel.fileMode() == QFileDialog::ExistingFile;
            readOnly = panel.testOption(QFileDialog::ReadOnly);
            panel.reject();
        });
        command().runOpenPanel();
        EXPECT_EQ(opened, c.expected) << c.preference.toStdString();
        ASSERT_EQ(filters.size(), 1);
        EXPECT_TRUE(filters[0].endsWith(
            QStringLiteral("(*.bmp *.gif *.jpeg *.jpg *.jp2 *.pdf *.png *.psd *.tif *.tiff)")))
            << filters[0].toStdString();
        EXPECT_TRUE(filesOnly);
        EXPECT_TRUE(readOnly);
    }
}

TEST_F(OpenCommandTest, AcceptsPicturesOfMoreThanTwoPixelsEachWayAndAlwaysRestoresTheMenu)
{
    launch();
    struct Case {
        QString path;
        bool accepted;
    };
    // The name passes the panel's filter, so the refusal has to come from reading the content.
    QFile garbage(m_documents + QStringLiteral("/garbage.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is not a picture");
    garbage.close();
    // A named pipe used to block the program for ever.
    const QString fifo = m_documents + QStringLiteral("/pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Both sides must be greater than 2: 2 x 2 is refused and 3 x 3 accepted, while 40 x 2 and 2 x
    // 40 each fail by one side only.
    const std::vector<Case> cases {
        { picture(QStringLiteral("two.png"), { 2, 2 }, PictureFormat::Png), false },
        { picture(QStringLiteral("three.png"), { 3, 3 }, PictureFormat::Png), true },
        { picture(QStringLiteral("flat.gif"), { 40, 2 }, PictureFormat::Gif), false },
        { picture(QStringLiteral("thin.jp2"), { 2, 40 }, PictureFormat::Jpeg2000), false },
        { picture(QStringLiteral("photo.jpg"), { 64, 48 }, PictureFormat::Jpeg), true },
        { garbage.fileName(), false },
        { fifo, false },
    };
    QSignalSpy accepted(&command(), &OpenCommand::imageAccepted);
    // Taken once, before any panel has opened, so each case must bring the menu back to the same
    // starting state.
    const std::vector<bool> before = menuGroup();
    for (const Case& c : cases) {
        accepted.clear();
        std::vector<bool> during;
        answerNextPanel([&](QFileDialog& panel) {
            // Read while the panel is still open; by the time the command returns this moment has
            // passed.
            during = menuGroup();
            choose(panel, c.path);
        });
        command().runOpenPanel();
        EXPECT_EQ(during, std::vector<bool>(MenuController::kGroupSize, false))
            << c.path.toStdString();
        // The file is measured off the GUI thread: the command returns at once, with the menu
        // held until the answer is in.
        EXPECT_TRUE(command().isMeasuring());
        EXPECT_EQ(menuGroup(), std::vector<bool>(MenuController::kGroupSize, false));
        // qWaitFor keeps the event loop running, which lets the background answer arrive. A file
        // that blocks the measuring, as the pipe could, fails here after 10 s.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !command().isMeasuring(); }, 10000))
            << c.path.toStdString();
        EXPECT_EQ(menuGroup(), before) << c.path.toStdString();
        // Settles the count before accepted[0] is read below, and shows that a refused file sends
        // no signal at all.
        ASSERT_EQ(accepted.size(), c.accepted ? 1 : 0) << c.path.toStdString();
        if (c.accepted) {
            EXPECT_EQ(QFileInfo(accepted[0][0].toString()).canonicalFilePath(), c.path);
        }
    }
}

TEST_F(OpenCommandTest, CancellingRestoresTheMenuAndOpensNothing)
{
    launch();
    picture(QStringLiteral("big.png"), { 32, 32 }, PictureFormat::Png);
    // An item that was off before the panel stays off after it.
    m_app->menus()->item("fileClose")->setEnabled(false);
    // Taken after the item is switched off, so the comparison below asks for the earlier states
    // and not simply for everything enabled.
    const std::vector<bool> before = menuGroup();
    QSignalSpy accepted(&command(), &OpenCommand::imageAccepted);
    QString shown;
    answerNextPanel([&shown](QFileDialog& panel) {
        shown = panel.objectName();
        panel.reject();
    });
    // From the File menu.
    m_app->menus()->item("fileOpen")->trigger();
    // The text stays empty if no panel opened, so this also proves that the menu item reaches the
    // command.
    EXPECT_EQ(shown, QStringLiteral("openFilePanel"));
    EXPECT_EQ(menuGroup(), before);
    EXPECT_EQ(accepted.size(), 0);
}

TEST_F(OpenCommandTest, OpenImageRestoresTheMenuOnlyWhenAsked)
{
    launch();
    const std::vector<bool> before = menuGroup();
    // These saved states are what the second acceptPicture call has to bring back. With false the
    // group stays off, as it must while someone else is still to restore it; with true the same
    // call restores it.
    m_app->menus()->saveMenuStatus();
    command().acceptPicture(QStringLiteral("/dropped.png"), false);
    EXPECT_EQ(menuGroup(), std::vector<bool>(MenuController::kGroupSize, false));
    command().acceptPicture(QStringLiteral("/opened.png"), true);
    EXPECT_EQ(menuGroup(), before);
}

} // namespace
