/*
 * Drives AtomicFile::write through success, refusal and interruption in a temporary folder. After
 * a write the tests compare three things: the outcome returned, the bytes under the target name,
 * and the full folder listing, which would show a stray temporary file. The last test covers the
 * naming side, where createTemporary and isTemporaryName have to agree on what a temporary name
 * looks like.
 */
#include "files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        // A file that can't be opened gives a marker text, so a missing file can't pass for an
        // empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Everything in the folder, hidden files too.
    QStringList entries() const
    {
        return QDir(m_folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_folder;
};

TEST_F(AtomicFileTest, WritesTheWholeFileAndLeavesNothingBeside)
{
    const QString file = path("Data6.data");
    ASSERT_TRUE(AtomicFile::write(file, "first").ok);
    EXPECT_EQ(bytesOf(file), QByteArray("first"));
    // Sets mode 0640, so the second write has permissions of its own to carry over to the new
    // content.
    ASSERT_TRUE(
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    const AtomicFile::Outcome second = AtomicFile::write(file, "second");
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    EXPECT_TRUE(second.message.isEmpty());
    EXPECT_EQ(bytesOf(file), QByteArray("second"));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640U) << "the new content keeps the old permissions";
    EXPECT_EQ(entries(), QStringList { QStringLiteral("Data6.data") });
}

TEST_F(AtomicFileTest, FailuresLeaveTheOldFileAndGiveTheSystemsReason)
{
    const QString outside = path("outside");
    ASSERT_TRUE(AtomicFile::write(outside, "theirs").ok);
    // Sets up two targets that exist but can't be replaced: Data3.data is a link to a real file
    // and Data4.data is a folder. The third case needs no setup, since its parent folder is
    // missing.
    ASSERT_TRUE(QFile::link(outside, path("Data3.data")));
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("Data4.data")));

    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        { path("Data3.data"), "Too many levels of symbolic links" },
        { path("Data4.data"), "Is a directory" },
        { path("missing/Data6.data"), "No such file or directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const AtomicFile::Outcome outcome = AtomicFile::write(c.path, "ours");
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error, 0);
        // The message has to name the path and end in the system's own text for the error, so the
        // user sees both which file failed and why.
        EXPECT_TRUE(outcome.message.contains(c.path)) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.endsWith(QLatin1String(c.reason)))
            << outcome.message.toStdString();
    }
    // Had the write followed the link, the file behind it would now hold "ours".
    EXPECT_EQ(bytesOf(outside), QByteArray("theirs"));
    EXPECT_TRUE(QFileInfo(path("Data3.data")).isSymLink());
    EXPECT_EQ(entries(),
        (QStringList { QStringLiteral("Data3.data"), QStringLiteral("Data4.data"),
            QStringLiteral("outside") }));
}

// A write that the system stops half-way (here: a file size limit, as a full disk would).
TEST_F(AtomicFileTest, AWriteStoppedHalfWayKeepsTheOldContent)
{
    const QString file = path("Data4.data");
    ASSERT_TRUE(AtomicFile::write(file, "old content").ok);
    // The size limit goes into a child process because an ordinary process can't raise a hard
    // limit again, and it would then hold for the tests that follow.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGXFSZ ends the process by default. With the signal ignored, the write past the limit
        // returns an error instead, whose text is "File too large".
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // One MiB against a limit of 4096 bytes, so the write begins and then fails part of the
        // way through.
        const AtomicFile::Outcome outcome = AtomicFile::write(file, QByteArray(1024 * 1024, 'x'));
        // A test failure recorded in the child wouldn't reach the parent, so the result travels as
        // the exit status: 0 when the write failed with the right reason, 1 otherwise.
        const bool told = !outcome.ok && outcome.message.endsWith(QLatin1String("File too large"));
        ::_exit(told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(bytesOf(file), QByteArray("old content"));
    // The partly written temporary file has to be gone too, although the write failed.
    EXPECT_EQ(entries(), QStringList { QStringLiteral("Data4.data") });
}

TEST_F(AtomicFileTest, KeepingTheExistingFileFailsWithEexist)
{
    const QString file = path("picture.png");
    // Keep still creates the file when the name is free; it refuses only when something is there
    // already.
    ASSERT_TRUE(AtomicFile::write(file, "first", AtomicFile::Existing::Keep).ok);
    const AtomicFile::Outcome again = AtomicFile::write(file, "second", AtomicFile::Existing::Keep);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, EEXIST);
    EXPECT_EQ(bytesOf(file), QByteArray("first"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("picture.png") });
}

TEST(AtomicFileNames, OnlyTheProgramsOwnNamesAreTemporary)
{
    QByteArray made;
    QTemporaryDir folder;
    // The call returns an open descriptor, which the caller has to close, and puts the path it
    // made into the second argument.
    const int fd = AtomicFile::createTemporary(folder.filePath(QStringLiteral("Data1.data")), made);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(AtomicFile::isTemporaryName(QFileInfo(QFile::decodeName(made)).fileName()));

    // Accepted names have the prefix, the target's name and a six-character ending, with
    // "-journal" allowed after it. The target's name may contain spaces and dots.
    for (const char* name : { ".starbloom-Data1.data-Ab12Cd",
             ".starbloom-Data1.data-Ab12Cd-journal", ".starbloom-picture 001.png-000000" }) {
        EXPECT_TRUE(AtomicFile::isTemporaryName(QString::fromLatin1(name))) << name;
    }
    // Near misses: an ending of five or seven characters, no leading dot, an empty target name,
    // and "-wal" where only "-journal" is accepted. Such files may be the user's own, so a loose
    // match would be costly.
    for (const char* name : { "Data1.data.Ab12Cd", "Data1.data.backup", "Data0.data.before",
             ".starbloom-Data1.data-Ab12C", ".starbloom-Data1.data-Ab12Cde",
             "starbloom-Data1.data-Ab12Cd", ".starbloom--Ab12Cd",
             ".starbloom-Data1.data-Ab12Cd-wal" }) {
        EXPECT_FALSE(AtomicFile::isTemporaryName(QString::fromLatin1(name))) << name;
    }
}

} // namespace
