/*
 * Checks that the chosen export folder survives between runs, and that the path control, menu and
 * toolbar follow it. The stored folder lives in Data3.data, so the tests change that file or the
 * folder itself, relaunch, and look at what the new application shows. Chooser panels are answered
 * by a callback queued with answerNextPanel() before the step that opens the panel. The last tests
 * cover the bookmark conversions and the shortened path text.
 */
#include "PanelDriver.h"
#include "TempHomeFixture.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "app/ToolbarController.h"
#include "prefs/ExportFolder.h"
#include "state/ToolbarItem.h"
#include "store/ExportFolderFile.h"
#include "store/FolderBookmark.h"
#include "store/PlistFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExportFolderTest : public TempHomeFixture {
protected:
    // No folder: an empty value, so nothing can take the text for a folder; the control and
    // its tooltip say what to do, not a made-up path.
    void expectPlaceholder(const std::string& what)
    {
        // qtTrId returns the id itself when no translation is loaded, so the literal text below
        // also proves that the translations are there.
        const QString text = qtTrId(ExportFolder::kPlaceholderKey);
        EXPECT_EQ(text, QStringLiteral("No export folder: choose one")) << what;
        EXPECT_TRUE(exportFolder().stringValue().isEmpty()) << what;
        EXPECT_TRUE(pathControl().text().isEmpty()) << what;
        EXPECT_EQ(pathControl().placeholderText(), text) << what;
        EXPECT_EQ(pathControl().toolTip(), text) << what;
        EXPECT_EQ(exportFolder().shownText(), text) << what;
    }

    QString data3() const { return dataFolder() + QStringLiteral("/Data3.data"); }

    // Drops the old application before building the next, so only what is on disk carries over. It
    // also serves as a first launch, since resetting an empty pointer does nothing.
    void relaunch()
    {
        m_app.reset();
        launch();
    }

    ExportFolder& exportFolder() { return *m_app->exportFolder(); }
    QLineEdit& pathControl()
    {
        return *m_app->window()->findChild<QLineEdit*>(QStringLiteral("exportFolderField"));
    }
    bool exportEnabled() { return m_app->menus()->item("fileExport")->isEnabled(); }

    std::vector<bool> menuGroup()
    {
        std::vector<bool> states;
        for (const char* name : MenuController::kGroupItems) {
            states.push_back(m_app->menus()->item(name)->isEnabled());
        }
        return states;
    }

    // Runs the chooser from the toolbar's folder button and picks the folder.
    void chooseFolder(const QString& path)
    {
        // The answer has to be queued before the click: the tests read the new folder as soon as
        // click() returns, so the panel must open and be answered inside it.
        answerNextPanel([path](QFileDialog& panel) { choose(panel, path); });
        m_app->window()->findChild<QToolButton*>(QStringLiteral("selectFolderButton"))->click();
    }
};

TEST_F(ExportFolderTest, FirstLaunchShowsThePlaceholderAndDisablesExport)
{
    launch();
    expectPlaceholder("first launch");
    EXPECT_FALSE(exportEnabled());
}

TEST_F(ExportFolderTest, ChooserStartsInTheShownFolderElseThePreferredFolderElseDocuments)
{
    const QString shown = folder("shown");
    const QString preferred = folder("preferred");
    const QString documents = folder("home/Documents");
    const QString gone = folder("gone");
    QDir(gone).removeRecursively();
    struct Case {
        const char* what;
        QString exportFolder; // written to the export folder file before launch
        QString preference; // entry 1 of the Preferences list
        QString expected;
    };
    // The cases walk the fallback order: the stored folder if it exists, then the preferred one if
    // it exists, then Documents. In the third case the stored folder is gone, so the panel must
    // open in the preferred folder and not in a missing one.
    const std::vector<Case> cases {
        { "shown folder first", shown, preferred, shown },
        { "then the preferred folder", {}, preferred, preferred },
        { "a stored folder that is gone", gone, preferred, preferred },
        { "then Documents", {}, QStringLiteral("0"), documents },
        { "a preferred folder that is gone", {}, gone, documents },
    };
    for (const Case& c : cases) {
        // The file written for the case before would otherwise supply a folder to the cases that
        // need none.
        QFile::remove(data3());
        QDir().mkpath(dataFolder());
        if (!c.exportFolder.isEmpty()) {
            ASSERT_TRUE(ExportFolderFile::write(data3(), { c.exportFolder, std::nullopt }));
        }
        relaunch();
        // Set after the relaunch, because a new application starts with state of its own and would
        // not keep an earlier in-memory value.
        m_app->state().replaceInMemory(Preference::ExportFolder, c.preference);
        QString opened;
        answerNextPanel([&opened](QFileDialog& panel) {
            // Links are resolved so that two spellings of one directory compare equal; a directory
            // that does not exist would give an empty string and fail the check.
            opened = QFileInfo(panel.directory().absolutePath()).canonicalFilePath();
            panel.reject();
        });
        exportFolder().selectedSharedFolder();
        EXPECT_EQ(opened, c.expected) << c.what;
    }
}

TEST_F(ExportFolderTest, ChoosingWritesOneEntryAndChoosingAgainReplacesIt)
{
    launch();
    const QString first = folder("first");
    const QString second = folder("second");
    const std::vector<bool> before = menuGroup();

    chooseFolder(first);
    EXPECT_EQ(exportFolder().stringValue(), first);
    EXPECT_EQ(pathControl().toolTip(), first);
    EXPECT_TRUE(exportEnabled());
    // The menu is restored, and then the export items follow the new folder.
    std::vector<bool> expected = before;
    // These are positions in kGroupItems, the order in which menuGroup() collects the states; if
    // that list is reordered, the two indexes have to move with it.
    expected[8] = expected[9] = true;
    EXPECT_EQ(menuGroup(), expected);
    EXPECT_TRUE(contents(data3()).startsWith("<?xml"));

    chooseFolder(second);
    EXPECT_EQ(exportFolder().stringValue(), second);
    const PlistPtr root = PlistFile::read(data3());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(plist_get_node_type(root.get()), PLIST_ARRAY);
    // The second choice must replace the first entry, not follow it: a writer that appended would
    // give 2 here.
    EXPECT_EQ(plist_array_get_size(root.get()), 1U);
    const auto entry = ExportFolderFile::read(data3());
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->path, second);
    ASSERT_TRUE(entry->bookmark.has_value());
    EXPECT_EQ(FolderBookmark::resolve(*entry->bookmark), second);

    // The next launch shows it again.
    relaunch();
    EXPECT_EQ(exportFolder().stringValue(), second);
    EXPECT_TRUE(exportEnabled());
}

TEST_F(ExportFolderTest, CancellingLeavesEverythingAsItWas)
{
    launch();
    const QString chosen = folder("chosen");
    chooseFolder(chosen);
    const QByteArray file = contents(data3());
    const std::vector<bool> before = menuGroup();
    const bool exportBefore = exportEnabled();

    std::vector<bool> during;
    answerNextPanel([this, &during](QFileDialog& panel) {
        during = menuGroup();
        // Another folder is selected before the panel is rejected, so code that took the selection
        // without looking at the result would change the folder and fail below.
        panel.selectFile(folder("other"));
        panel.reject();
    });
    exportFolder().selectedSharedFolder();

    EXPECT_EQ(during, std::vector<bool>(MenuController::kGroupSize, false));
    EXPECT_EQ(menuGroup(), before);
    EXPECT_EQ(exportFolder().stringValue(), chosen);
    EXPECT_EQ(contents(data3()), file);
    EXPECT_EQ(exportEnabled(), exportBefore);
}

TEST_F(ExportFolderTest, AFolderDeletedBetweenRunsShowsThePlaceholderAndDisablesExport)
{
    launch();
    const QString chosen = folder("chosen");
    chooseFolder(chosen);
    ASSERT_TRUE(exportEnabled());
    const QByteArray file = contents(data3());

    // The folder goes but Data3.data still names it, so the new launch has to check the folder
    // itself and not just that an entry was read.
    QDir(chosen).removeRecursively();
    relaunch();
    expectPlaceholder("folder deleted");
    EXPECT_FALSE(exportEnabled());
    EXPECT_EQ(m_app->toolbar()->toolbarItemState().at(static_cast<int>(ToolbarItem::SavePicture)),
        QStringLiteral("0"));
    // The stale file stays until the next choice.
    EXPECT_EQ(contents(data3()), file);
}

TEST_F(ExportFolderTest, AnExportFolderFileOfTheWrongShapeCountsAsMissing)
{
    // The folder is real, so the entries that name it are turned down for their shape and not
    // because the path is missing.
    const QString chosen = folder("chosen");
    const QByteArray path = chosen.toUtf8();
    const auto plist = [](const QByteArray& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body
            + "</plist>\n";
    };
    // The cases break one level after another, from the outside in: the file format, the root
    // type, the number of entries, the entry type, then the path key and its type.
    const std::vector<std::pair<const char*, QByteArray>> cases {
        { "not a property list", "garbage\x01\x02" },
        { "empty file", "" },
        { "a dictionary, not an array",
            plist("<dict><key>path</key><string>" + path + "</string></dict>") },
        { "an empty array", plist("<array/>") },
        { "entry 0 is a string", plist("<array><string>" + path + "</string></array>") },
        { "no path", plist("<array><dict><key>bookmark</key><data>AAAA</data></dict></array>") },
        { "path is a number",
            plist("<array><dict><key>path</key><integer>7</integer></dict></array>") },
    };
    for (const auto& [what, data] : cases) {
        QDir().mkpath(dataFolder());
        QFile file(data3());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        relaunch();
        expectPlaceholder(what);
        EXPECT_FALSE(exportEnabled()) << what;
    }

    // A bookmark that resolves to nothing still leaves the path usable.
    ASSERT_TRUE(ExportFolderFile::write(data3(), { chosen, QByteArray("not a bookmark") }));
    relaunch();
    EXPECT_EQ(exportFolder().stringValue(), chosen);
    EXPECT_TRUE(exportEnabled());
}

TEST_F(ExportFolderTest, BookmarksRoundTripToTheCanonicalFolder)
{
    const QString target = folder("target");
    const QString link = m_root.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(target, link));

    const auto bookmark
        = ExportFolder::convertURLtoBookmark(ExportFolder::convertpathURL(link, false));
    ASSERT_TRUE(bookmark.has_value());
    const auto url = ExportFolder::convertBookmarktoURL(*bookmark);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toLocalFile(), target);
    EXPECT_TRUE(ExportFolder::startAccessingSecurityScopedResource(*url));

    // Through the export folder file as well.
    const QString file = m_root.path() + QStringLiteral("/Data3.data");
    ASSERT_TRUE(ExportFolderFile::write(file, { link, bookmark }));
    const auto entry = ExportFolderFile::read(file);
    ASSERT_TRUE(entry.has_value());
    // The path is stored as written, still the link, while the bookmark made from that link leads
    // to the folder behind it.
    EXPECT_EQ(*entry, (ExportFolderEntry { link, bookmark }));

    QByteArray otherVersion = *bookmark;
    // Byte 4 is the version, straight after the four letters at the start, so nothing but the
    // version differs from the good bookmark.
    otherVersion[4] = static_cast<char>(FolderBookmark::kVersion + 1);
    // In order: no bytes, a start that stops before the version, a version one too high, and a
    // wrong first letter in front of a folder that exists. Each must give no value at all, not a
    // partial path.
    for (const QByteArray& bytes : { QByteArray(), QByteArray("SBMK"), otherVersion,
             QByteArray("XBMK\x01") + target.toUtf8() }) {
        EXPECT_FALSE(FolderBookmark::resolve(bytes).has_value()) << bytes.toStdString();
    }
    EXPECT_FALSE(FolderBookmark::create(m_root.path() + QStringLiteral("/missing")).has_value());
    // This bookmark resolved above; the folder's existence has to be checked at the time of the
    // conversion, not only when the bookmark is made.
    QDir(target).removeRecursively();
    EXPECT_FALSE(ExportFolder::convertBookmarktoURL(*bookmark).has_value());
}

TEST_F(ExportFolderTest, ALongPathIsElidedInTheMiddleAndKeptWhole)
{
    launch();
    const QString deep = folder(QStringLiteral("a-rather-long-folder-name/with/several/levels/"
                                               "of/nesting/before/the/pictures"));
    chooseFolder(deep);
    const QString shown = exportFolder().shownText();
    EXPECT_EQ(exportFolder().stringValue(), deep);
    EXPECT_EQ(pathControl().text(), deep);
    EXPECT_EQ(pathControl().toolTip(), deep);
    // Only shownText() is shortened, to fit the field's width in the field's own font; text() and
    // the tooltip keep the full path.
    EXPECT_LE(pathControl().fontMetrics().horizontalAdvance(shown), pathControl().width());
    EXPECT_NE(shown, deep);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // The first three characters and the last folder name both survive, which puts the ellipsis
    // between them.
    EXPECT_TRUE(shown.startsWith(deep.left(3))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("pictures"))) << shown.toStdString();
}

} // namespace
