/*
 * Checks which folders the application offers for pictures and movies, and that it clears
 * abandoned movie parts out of them at launch. Each test prepares a temporary home first, with or
 * without a user-dirs.dirs file and with chosen folders present, and only then asks for a default
 * or launches. The folder rule is tested directly first, then through the preferences window and
 * the movie save panel. Both of those run a nested event loop, so the helpers arrange the answer
 * before they open them.
 */
#include "PanelDriver.h"
#include "TempHomeFixture.h"

#include "media/LeftoverFiles.h"
#include "movie/MovieRecorder.h"
#include "prefs/ExportFolder.h"
#include "prefs/PreferencesController.h"
#include "prefs/PreferencesWindow.h"
#include "prefs/UserFolders.h"
#include "store/PlistFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>

namespace {

using Kind = UserFolders::Kind;

// A temporary home whose desktop user folders are named by a user-dirs.dirs file, as the
// desktop's user-dirs tool writes it.
class UserFoldersTest : public TempHomeFixture {
protected:
    // Leaves an empty home, since a Documents folder already there would be picked up as a
    // fallback and hide the step down to the home folder.
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_homePath = folder("home");
        // TempHomeFixture makes Documents; each case says what exists.
        QDir(m_documents).removeRecursively();
    }

    // Must run before anything that should see these names. The file is closed when the function
    // returns, so its contents are on disk by then.
    void writeUserDirs(const QString& lines)
    {
        QFile file(folder("home/.config") + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.toUtf8());
    }

    // Opens the preferences, runs `inside` in its loop, leaves with Close.
    void whilePreferencesOpen(const std::function<void(PreferencesWindow&)>& inside)
    {
        PreferencesWindow& w = *m_app->preferences()->preferencesWindow();
        // Queued before the preferences open, because openPreferences() returns only after the
        // window closes. The lambda may hold references to local variables for the same reason:
        // they outlive the call that runs it.
        QTimer::singleShot(0, &w, [&] {
            inside(w);
            // Without this click the nested loop would not end and the test would hang.
            w.preferencesCloseButton()->click();
        });
        m_app->preferences()->openPreferences();
    }

    // The folder the movie save panel opens in (the panel is cancelled).
    QString movieStart()
    {
        QString start;
        // The answer is set up first because chooseFileAndRecord() waits for the panel. Rejecting
        // it means that nothing is recorded; only the folder is noted. The path is made canonical,
        // so that a symbolic link on the way does not spoil a comparison.
        answerNextPanel([&start](QFileDialog& panel) {
            start = QFileInfo(panel.directory().absolutePath()).canonicalFilePath();
            panel.reject();
        });
        m_app->movieRecorder()->chooseFileAndRecord(MovieSettings {});
        return start;
    }

    QString m_homePath;
};

TEST_F(UserFoldersTest, EachKindTakesItsUserFolderThenDocumentsThenHome)
{
    writeUserDirs(QStringLiteral("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                 "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"
                                 "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    // An empty expected name stands for the home folder itself. With Dokumente and Bilder present,
    // pictures go to Bilder, while movies find no Filme and fall back to Dokumente.
    const struct {
        QStringList existing;
        QString pictures;
        QString movies;
    } cases[] = {
        { {}, "", "" },
        { { "Dokumente" }, "Dokumente", "Dokumente" },
        { { "Dokumente", "Bilder" }, "Bilder", "Dokumente" },
        { { "Dokumente", "Bilder", "Filme" }, "Bilder", "Filme" },
        // The plain names are not the configured ones: they do not count.
        { { "Pictures", "Videos", "Documents" }, "", "" },
    };
    for (const auto& c : cases) {
        // The cases share one home, so every name used by any of them is removed first; otherwise
        // a folder from an earlier case would count in a later one.
        for (const char* name :
            { "Bilder", "Filme", "Dokumente", "Pictures", "Videos", "Documents" }) {
            QDir(m_homePath + QLatin1Char('/') + QLatin1String(name)).removeRecursively();
        }
        for (const QString& name : c.existing) {
            folder("home/" + name);
        }
        const auto expected = [this](const QString& name) {
            return name.isEmpty() ? m_homePath : m_homePath + QLatin1Char('/') + name;
        };
        const std::string what = c.existing.join(',').toStdString();
        EXPECT_EQ(UserFolders::defaultFor(Kind::Pictures), expected(c.pictures)) << what;
        EXPECT_EQ(UserFolders::defaultFor(Kind::Movies), expected(c.movies)) << what;
        // A stored folder that exists wins; "0", empty and a gone folder fall back.
        EXPECT_EQ(UserFolders::orStored(m_homePath, Kind::Movies), m_homePath);
        for (const QString& stored : { QString("0"), QString(), m_homePath + "/gone" }) {
            EXPECT_EQ(UserFolders::orStored(stored, Kind::Pictures), expected(c.pictures));
        }
    }
}

// No user-dirs.dirs is written here, so the English names that were ignored beside a configured
// file are now the ones found.
TEST_F(UserFoldersTest, WithoutUserDirsThePlainNamesCount)
{
    folder("home/Pictures");
    folder("home/Videos");
    EXPECT_EQ(UserFolders::defaultFor(Kind::Pictures), m_homePath + "/Pictures");
    EXPECT_EQ(UserFolders::defaultFor(Kind::Movies), m_homePath + "/Videos");
}

TEST_F(UserFoldersTest, PreferencesShowThePicturesFolderAndDefaultChoosesIt)
{
    writeUserDirs(QStringLiteral("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    const QString pictures = folder("home/Bilder");
    const QString other = folder("elsewhere");
    launch();
    whilePreferencesOpen([&](PreferencesWindow& w) {
        // Nothing has been stored yet, so both fields start from the default folder.
        for (QLineEdit* field : { w.openFolderField(), w.defaultExportFolderField() }) {
            EXPECT_EQ(field->text(), pictures);
        }
        EXPECT_EQ(w.openFolderPopup()->itemText(0), "Bilder");
        // Both fields are first set to another folder, so that the buttons have something to undo;
        // otherwise they could do nothing and the checks would still pass.
        w.openFolderField()->setText(other);
        w.defaultExportFolderField()->setText(other);
        w.openFolderDefaultButton()->click();
        w.exportFolderDefaultButton()->click();
        EXPECT_EQ(w.openFolderField()->text(), pictures);
        EXPECT_EQ(w.defaultExportFolderField()->text(), pictures);
        // The popup shows just the folder's own name, not its path, and it must follow the button
        // too.
        EXPECT_EQ(w.exportFolderPopup()->itemText(0), "Bilder");
    });
}

TEST_F(UserFoldersTest, TheMovieSavePanelStartsInTheExportFolderElseInVideos)
{
    writeUserDirs(QStringLiteral("XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"));
    const QString videos = folder("home/Filme");
    const QString exports = folder("exports");
    launch();
    // No export folder yet: the placeholder names none.
    EXPECT_EQ(movieStart(), videos);
    // The folder is changed while the application runs, so the panel's start must be worked out
    // anew at each opening.
    m_app->exportFolder()->setStringValue(exports);
    EXPECT_EQ(movieStart(), exports);
    // An export folder removed since: Videos again.
    QDir(exports).removeRecursively();
    EXPECT_EQ(movieStart(), videos);
}

TEST_F(UserFoldersTest, AKilledRunsMoviePartsGoAtLaunchFromTheExportFolderAndVideos)
{
    writeUserDirs(QStringLiteral("XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"));
    const QString videos = folder("home/Filme");
    const QString exports = folder("exports");
    // The data folder is normally the application's to make, but the list has to be in it before
    // the launch.
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    // Builds an array with one dictionary whose "path" is the export folder. Setting and appending
    // hand each node to its parent, so freeing the root frees them all and the entry must not be
    // freed separately.
    const PlistPtr root(plist_new_array());
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "path", plist_new_string(exports.toUtf8().constData()));
    plist_array_append_item(root.get(), entry);
    ASSERT_TRUE(PlistFile::write(dataFolder() + QStringLiteral("/Data3.data"), root.get()));
    // Made on this host by a process that cannot run: no process has the number pid_max.
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    ASSERT_TRUE(pidMax.open(QIODevice::ReadOnly));
    // The owner tag's first part, up to the dot, is the host. Using the real one matters: the name
    // must look like a part made here, whose process can be checked.
    const QString host = leftoverOwnerTag().section(QLatin1Char('.'), 0, 0);
    // The name starts with a dot, which makes the file hidden; the listings below ask for hidden
    // files so that a part left behind would show. The number is trimmed because the file it comes
    // from ends in a newline.
    const QString part = QStringLiteral(".clip.m4v.%1.%2.AbCdEf.part")
                             .arg(host, QString::fromLatin1(pidMax.readAll().trimmed()));
    for (const QString& where : { exports, videos }) {
        QFile file(where + QLatin1Char('/') + part);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a movie");
    }
    // A finished movie beside the part must survive, even though it is empty, so the cleaning has
    // to go by the name's pattern and not by the folder or size.
    QFile kept(exports + QStringLiteral("/clip.m4v"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    launch();
    // Proves that the launch took the folder from the prepared list; without that, the check on
    // its contents would say little about the cause.
    ASSERT_EQ(m_app->exportFolder()->stringValue(), exports);
    EXPECT_EQ(QDir(exports).entryList(QDir::Files | QDir::Hidden), QStringList { "clip.m4v" });
    EXPECT_TRUE(QDir(videos).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
