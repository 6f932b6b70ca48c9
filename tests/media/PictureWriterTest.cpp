/*
 * Checks how writePicture() treats the file system and how encodePicture() treats its input.
 * Successful writes must leave exactly the encoded bytes under the requested name. Failures are
 * provoked with missing or locked folders, unusable images, names already taken and a file-size
 * limit. After each of them the tests look at the result, at its reason or at the folder's
 * contents, which must be as they were before the call.
 */
#include "FileTools.h"
#include "TestImages.h"

#include "media/PictureWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

TEST(PictureWriter, WritesTheEncodedBytesAndNothingElse)
{
    QTemporaryDir dir;
    for (int code = 1; code <= kPictureFormatCount; ++code) {
        // Safe to dereference, since the loop stays within the codes that have a format.
        const PictureFormat format = *pictureFormatFromCode(code);
        SCOPED_TRACE(pictureExtension(format).toStdString());
        const QString path = dir.filePath(QStringLiteral("Picture.") + pictureExtension(format));
        QByteArray encoded;
        ASSERT_TRUE(encodePicture(stageFixture(), format, 0.7F, encoded).ok);
        const EncodeResult result = writePicture(stageFixture(), path, format, 0.7F);
        ASSERT_TRUE(result.ok) << result.reason.toStdString();
        EXPECT_TRUE(result.reason.isEmpty());
        // Comparing with a separate encodePicture() call works only because the same picture,
        // format and factor give the same bytes each time.
        EXPECT_EQ(readAll(path), encoded);
    }
    // The extensions all differ, so there is one file per format; a leftover temporary file would
    // raise the count.
    EXPECT_EQ(entries(dir.path()).size(), kPictureFormatCount);
}

TEST(PictureWriter, FailedWritesLeaveNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("plain.txt")), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Taken.png")));
    // A folder cannot be replaced by a file, so this name blocks the write although the parent
    // folder is writable.
    const QStringList before = entries(dir.path());

    const QString targets[] = {
        dir.filePath(QStringLiteral("gone/Picture.png")), // folder removed meanwhile
        dir.filePath(QStringLiteral("plain.txt/Picture.png")), // a file where the folder was
        dir.filePath(QStringLiteral("Taken.png")), // a folder of the same name
    };
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        const EncodeResult result = writePicture(stageFixture(), target, PictureFormat::Png, 1.0F);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_EQ(entries(dir.path()), before);
    }
    // The listing of the parent would not necessarily show a file that was put inside the folder
    // instead of replacing it.
    EXPECT_TRUE(entries(dir.filePath(QStringLiteral("Taken.png"))).isEmpty());
}

TEST(PictureWriter, ReadOnlyFolderFailsWithoutTrace)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind root";
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString existing = QDir(folder).filePath(QStringLiteral("Picture.jpg"));
    ASSERT_TRUE(writeFile(existing, "old picture"));
    // Without write permission the folder can still be entered and listed, but no name in it can
    // be created, renamed or removed.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    const EncodeResult fresh
        = writePicture(stageFixture(), QDir(folder).filePath("New.jpg"), PictureFormat::Jpeg, 0.8F);
    // The old file itself stays writable, so this fails only if the writer needs to create a new
    // file in the folder instead of overwriting the old one in place.
    const EncodeResult replacing
        = writePicture(stageFixture(), existing, PictureFormat::Jpeg, 0.8F);
    const QStringList after = entries(folder);
    // Restored before the first expectation so that the temporary folder can be deleted however
    // the checks turn out.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(fresh.ok);
    EXPECT_FALSE(fresh.reason.isEmpty());
    EXPECT_FALSE(replacing.ok);
    EXPECT_EQ(after, QStringList { QStringLiteral("Picture.jpg") });
    EXPECT_EQ(readAll(existing), QByteArray("old picture"));
}

TEST(PictureWriter, EncodingFailureLeavesAnExistingFileUntouched)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("Picture.gif"));
    ASSERT_TRUE(writeFile(existing, "old picture"));

    // A null image already fails in the encoder, so the target must not be opened or truncated
    // before the encoding has succeeded.
    const EncodeResult result = writePicture(QImage(), existing, PictureFormat::Gif, 1.0F);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(readAll(existing), QByteArray("old picture"));
    EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("Picture.gif") });
}

TEST(PictureWriter, RejectsUnusableInputWithAReason)
{
    // The old content proves that a failing call clears the output; it does so for the first call,
    // as later ones start with an empty array.
    QByteArray out("stale");
    for (int code = 1; code <= kPictureFormatCount; ++code) {
        const PictureFormat format = *pictureFormatFromCode(code);
        SCOPED_TRACE(code);
        EXPECT_FALSE(encodePicture(QImage(), format, 1.0F, out).ok);
        EXPECT_TRUE(out.isEmpty());
        // NaN compares false with everything, so a clamp to the valid range would let it through;
        // it needs a check of its own.
        EXPECT_FALSE(encodePicture(stageFixture(), format, std::nanf(""), out).ok);
        EXPECT_TRUE(out.isEmpty());
    }
}

TEST(PictureWriter, AcceptsEveryInputFormat)
{
    const QImage fixture = stageFixture();
    // Covers pixels without alpha, with straight alpha, with three bytes, in grey, with 16 bits
    // per channel and with a palette. The other tests pass premultiplied pictures, so the
    // conversions are exercised here, for success and non-empty output only.
    const QImage::Format inputs[]
        = { QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
              QImage::Format_Grayscale8, QImage::Format_RGBA64, QImage::Format_Indexed8 };
    for (QImage::Format input : inputs) {
        const QImage image = fixture.convertToFormat(input);
        for (int code = 1; code <= kPictureFormatCount; ++code) {
            SCOPED_TRACE(testing::Message() << "input " << input << " code " << code);
            QByteArray out;
            const EncodeResult result
                = encodePicture(image, *pictureFormatFromCode(code), 0.5F, out);
            EXPECT_TRUE(result.ok) << result.reason.toStdString();
            EXPECT_FALSE(out.isEmpty());
        }
    }
}

TEST(PictureWriter, KeepingExistingFilesNeverReplacesOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Picture.png"));
    const EncodeResult first
        = writePicture(stageFixture(), path, PictureFormat::Png, 1.0F, ExistingFile::Keep);
    // Keep must not get in the way when the name is still free.
    ASSERT_TRUE(first.ok) << first.reason.toStdString();
    const QByteArray written = readAll(path);
    EXPECT_FALSE(written.isEmpty());

    // A file that appeared under the chosen name stays as it is.
    ASSERT_TRUE(writeFile(path, "someone else's"));
    const EncodeResult second
        = writePicture(stageFixture(), path, PictureFormat::Png, 1.0F, ExistingFile::Keep);
    EXPECT_FALSE(second.ok);
    EXPECT_FALSE(second.reason.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("someone else's"));
    // The refused write must not leave a temporary file beside the one it kept.
    EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("Picture.png") });
}

TEST(PictureWriter, NewFilesTakeTheModeTheUmaskGives)
{
    struct Case {
        mode_t umask;
        QFile::Permissions expected;
    };
    // A new file asks for mode 0666 and the umask removes bits: 022 leaves 0644, 077 leaves 0600.
    // A private temporary file of mode 0600 that was merely renamed would fail the first row.
    const Case cases[] = {
        { 022, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther },
        { 077, QFile::ReadOwner | QFile::WriteOwner },
    };
    for (const Case& c : cases) {
        for (const ExistingFile existing : { ExistingFile::Keep, ExistingFile::Replace }) {
            // A new folder for each round, so that Replace also creates its file instead of
            // meeting the one Keep wrote.
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Picture.png"));
            // The umask belongs to the whole process. It is put back right after the write, before
            // an ASSERT can leave the test.
            const mode_t previous = ::umask(c.umask);
            const EncodeResult result
                = writePicture(stageFixture(), path, PictureFormat::Png, 1.0F, existing);
            ::umask(previous);
            ASSERT_TRUE(result.ok) << result.reason.toStdString();
            // Only the file's own bits: QFile also reports the "user" ones.
            const QFile::Permissions own = QFile::permissions(path)
                & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                    | QFile::ExeOther);
            EXPECT_EQ(own, c.expected) << "umask " << std::oct << c.umask
                                       << (existing == ExistingFile::Keep ? " keep" : " replace");
        }
    }
}

TEST(PictureWriter, FailuresGiveTheSystemsReason)
{
    QTemporaryDir dir;
    struct Case {
        QString path;
        // Zero means that the exact reason is left open and only its general form is checked.
        int error;
    };
    const Case cases[] = {
        { dir.filePath(QStringLiteral("gone/Picture.png")), ENOENT },
        // Creating files in /proc fails for every user, root included.
        { QStringLiteral("/proc/Picture.png"), 0 },
    };
    for (const Case& c : cases) {
        const EncodeResult result
            = writePicture(stageFixture(), c.path, PictureFormat::Png, 1.0F, ExistingFile::Keep);
        EXPECT_FALSE(result.ok);
        const std::string reason = result.reason.toStdString();
        EXPECT_NE(reason.find(c.path.toStdString()), std::string::npos) << reason;
        // This is the text strerror() gives for a number it does not know, a sign that the error
        // code was lost or mixed up on the way.
        EXPECT_EQ(reason.find("Unknown error"), std::string::npos) << reason;
        if (c.error != 0) {
            EXPECT_NE(reason.find(std::strerror(c.error)), std::string::npos) << reason;
        }
    }
}

TEST(PictureWriter, AWriteCutShortGivesTheSystemsReasonAndLeavesNoFile)
{
    QTemporaryDir dir;
    // A file-size limit cuts the write short as a full disk does.
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = before;
    // Only the soft limit is lowered, as an ordinary process may raise it again up to the hard
    // limit. The encoded picture is larger than 100 bytes, so the write stops part way.
    tight.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    for (const ExistingFile existing : { ExistingFile::Keep, ExistingFile::Replace }) {
        const QString path = dir.filePath(QStringLiteral("Picture.png"));
        const EncodeResult result
            = writePicture(stageFixture(), path, PictureFormat::Png, 1.0F, existing);
        // Expectations inside the loop do not return, so the limit and the signal handler are
        // restored even after a failure.
        EXPECT_FALSE(result.ok) << (existing == ExistingFile::Keep ? "keep" : "replace");
        const std::string reason = result.reason.toStdString();
        EXPECT_NE(reason.find(std::strerror(EFBIG)), std::string::npos) << reason;
        // Checked in each round, so the partial file of one mode cannot be mistaken for that of
        // the other.
        EXPECT_TRUE(entries(dir.path()).isEmpty());
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
}
