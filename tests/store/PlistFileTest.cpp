/*
 * Tests PlistFile at its edges: trees built with the property-list library are written and read
 * back, and files of many damaged or unusual kinds are read directly. A failed read gives a null
 * pointer and a failed write gives false, so callers need no other error path. Where a file is
 * refused, several tests also compare its bytes before and after, since neither reading nor a
 * failed write may change what is on disk.
 */
#include "store/PlistFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <utility>
#include <vector>

namespace {

// Builds a dict with a string, a real, an integer and an array. Adding an item hands it to its
// parent, so the one PlistPtr at the root frees the whole tree.
PlistPtr sampleSettings()
{
    PlistPtr dict(plist_new_dict());
    plist_dict_set_item(dict.get(), "name", plist_new_string("Größe 'Feuer' & <Funken>"));
    plist_dict_set_item(dict.get(), "quality", plist_new_real(0.75));
    plist_dict_set_item(dict.get(), "count", plist_new_uint(12));
    // Held as a plain pointer because the dict takes it over below; a second owner would free it
    // twice.
    plist_t colour = plist_new_array();
    for (const double component : { 0.1, 0.2, 0.3, 1.0 }) {
        plist_array_append_item(colour, plist_new_real(component));
    }
    plist_dict_set_item(dict.get(), "colour", colour);
    return dict;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Closing happens when this object goes out of scope, so the bytes are on disk by the time the
    // caller goes on. A failed ASSERT leaves this helper only, not the calling test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class PlistFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.isValid()); }

    QString path(const char* name) const { return m_temp.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_temp;
};

TEST_F(PlistFileTest, WritesXmlAndReadsItBack)
{
    const PlistPtr settings = sampleSettings();
    const QString file = path("Data4.data");
    ASSERT_TRUE(PlistFile::write(file, settings.get()));
    EXPECT_TRUE(fileBytes(file).startsWith("<?xml"));

    const PlistPtr back = PlistFile::read(file);
    ASSERT_NE(back, nullptr);
    // The trees are compared as XML, since comparing the pointers would only tell whether they are
    // the same object.
    EXPECT_EQ(PlistFile::toXml(back.get()), PlistFile::toXml(settings.get()));
    char* name = nullptr;
    // The library hands out a copy of the string that the caller has to release with free.
    plist_get_string_val(plist_dict_get_item(back.get(), "name"), &name);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Größe 'Feuer' & <Funken>");
    std::free(name);

    // A shorter tree replaces the file whole, and no temporary file stays behind.
    const PlistPtr small(plist_new_string("x"));
    ASSERT_TRUE(PlistFile::write(file, small.get()));
    EXPECT_EQ(PlistFile::toXml(PlistFile::read(file).get()), PlistFile::toXml(small.get()));
    EXPECT_EQ(
        QDir(m_temp.path()).entryList(QDir::Files), QStringList { QStringLiteral("Data4.data") });
}

TEST_F(PlistFileTest, BinaryPropertyListsReadAsMissing)
{
    const PlistPtr settings = sampleSettings();
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(settings.get(), &binary, &length);
    ASSERT_NE(binary, nullptr);
    // Takes a copy, so the library's buffer can be freed before the file is written.
    const QByteArray bytes(binary, static_cast<qsizetype>(length));
    plist_to_bin_free(binary);

    writeFile(path("binary"), bytes);
    EXPECT_EQ(PlistFile::read(path("binary")), nullptr);
    EXPECT_EQ(fileBytes(path("binary")), bytes);
}

// The property-list library parses recursively: without the bound such a file overflows the
// stack at every launch.
TEST_F(PlistFileTest, DeeplyNestedOrHugeListsReadAsMissingAndStayUntouched)
{
    // Repeats the opening tag and then the closing tag, so a depth of 2 gives one array inside
    // another between the plist tags. An empty closing tag leaves the elements open.
    auto nested = [](int depth, const char* open, const char* close) {
        return QByteArray("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">")
            + QByteArray(open).repeated(depth) + QByteArray(close).repeated(depth) + "</plist>\n";
    };
    // kMaxDepth arrays are already refused, while one fewer still reads at the end of this test,
    // so the two pin the bound exactly. In "many-tags" the nesting is shallow, but kMaxTags
    // elements plus the array and plist tags around them go over the tag bound.
    const std::vector<std::pair<const char*, QByteArray>> files {
        { "deep-arrays", nested(300000, "<array>", "</array>") },
        { "deep-dicts", nested(300000, "<dict><key>k</key>", "</dict>") },
        { "just-too-deep", nested(PlistFile::kMaxDepth, "<array>", "</array>") },
        { "unclosed", nested(1, "<array><array", "") },
        { "many-tags",
            nested(1, "<array>", "</array>")
                .replace(
                    "<array>", "<array>" + QByteArray("<true/>").repeated(PlistFile::kMaxTags)) },
    };
    for (const auto& [name, bytes] : files) {
        writeFile(path(name), bytes);
        EXPECT_EQ(PlistFile::read(path(name)), nullptr) << name;
        // The refused file keeps its bytes, so nothing is repaired or replaced by a read.
        EXPECT_EQ(fileBytes(path(name)), bytes) << name;
    }
    // Just within the bounds still reads.
    const PlistPtr deepest
        = PlistFile::fromData(nested(PlistFile::kMaxDepth - 1, "<array>", "</array>"));
    // Without this check, a reader that refused every nested list would pass the cases above.
    EXPECT_NE(deepest, nullptr);
}

TEST_F(PlistFileTest, StringsAreReadWithTheirLength)
{
    const QByteArray head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>";
    const QByteArray tail = "</string></array></plist>";
    // A raw NUL byte inside a string: no XML at all, and the library would abort on it.
    EXPECT_EQ(PlistFile::fromData(head + QByteArray("Pic\0ture", 8) + tail), nullptr);

    // The umlaut and the entity check that the text is decoded from UTF-8 and that "&amp;" comes
    // back as a plain ampersand.
    const PlistPtr plain = PlistFile::fromData(head + "Größe &amp; mehr" + tail);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(
        PlistFile::stringOf(plist_array_get_item(plain.get(), 0)), QStringLiteral("Größe & mehr"));

    // A null node gives std::nullopt, so a lookup that found nothing can be passed straight in. A
    // node of another type does the same; the number 3 doesn't become "3".
    EXPECT_EQ(PlistFile::stringOf(nullptr), std::nullopt);
    const PlistPtr number(plist_new_uint(3));
    EXPECT_EQ(PlistFile::stringOf(number.get()), std::nullopt);
}

TEST_F(PlistFileTest, UnreadableOrUndecodableFilesReadAsMissing)
{
    const PlistPtr settings = sampleSettings();
    const QByteArray xml = PlistFile::toXml(settings.get());
    // The byte cases have explicit lengths because they contain NUL bytes. "bad-binary" starts
    // like a binary property list, and "half-xml" starts like a good file and breaks off in the
    // middle.
    const std::vector<std::pair<const char*, QByteArray>> files {
        { "empty", QByteArray() },
        { "text", "just some text, not a property list\n" },
        { "bytes", QByteArray("\x00\xff\x13\x37\x80\x01\xfe\x7f\x00\x00", 10).repeated(50) },
        { "bad-binary", QByteArray("bplist00\xd1\x01\x02\x51\x61\x51", 14) },
        { "half-xml", xml.left(xml.size() / 2) },
    };
    for (const auto& [name, bytes] : files) {
        writeFile(path(name), bytes);
        EXPECT_EQ(PlistFile::read(path(name)), nullptr) << name;
    }
    EXPECT_EQ(PlistFile::read(path("missing")), nullptr);
    // A folder and an empty path go through the same call as files and must also give null.
    EXPECT_EQ(PlistFile::read(m_temp.path()), nullptr);
    EXPECT_EQ(PlistFile::read(QString()), nullptr);
}

// A named pipe where a data file belongs, directly or behind a link, must not hang the launch.
TEST_F(PlistFileTest, NamedPipesReadAsMissingAtOnce)
{
    const QString fifo = path("Data3.data");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, path("link.data")));
    for (const QString& file : { fifo, path("link.data") }) {
        // The read runs on a second thread so that this one can time it. The file name is captured
        // by value, because the loop variable may not be used past its own turn.
        auto reading = std::async(std::launch::async, [file] { return PlistFile::read(file); });
        // Ten seconds is far more than a read needs; only a blocked one gets here. Opening the
        // pipe for writing lets the reader's open return, and without that the get below would
        // wait forever.
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Release the blocked reader so that the test can end.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            ADD_FAILURE() << "reading " << file.toStdString() << " blocked";
        }
        EXPECT_EQ(reading.get(), nullptr);
    }
}

// Data files are the program's own: one replaced by a link is neither read nor written through.
TEST_F(PlistFileTest, LinksAreNeitherReadNorWrittenThrough)
{
    const PlistPtr settings = sampleSettings();
    const QString elsewhere = path("elsewhere.plist");
    ASSERT_TRUE(PlistFile::write(elsewhere, settings.get()));
    const QByteArray before = fileBytes(elsewhere);
    const QString link = path("Data4.data");
    ASSERT_TRUE(QFile::link(elsewhere, link));

    // The link leads to a good property list, so a null result here can come only from the link
    // being refused.
    EXPECT_EQ(PlistFile::read(link), nullptr);
    const PlistPtr small(plist_new_string("x"));
    EXPECT_FALSE(PlistFile::write(link, small.get()));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(elsewhere), before);
    // Exactly these two names may be left; a temporary file from the refused write would be a
    // third.
    EXPECT_EQ(QDir(m_temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        (QStringList { QStringLiteral("Data4.data"), QStringLiteral("elsewhere.plist") }));
}

TEST_F(PlistFileTest, FailedWritesLeaveTheOldFileAlone)
{
    const PlistPtr settings = sampleSettings();
    EXPECT_FALSE(PlistFile::write(path("missing-folder/Data4.data"), settings.get()));
    writeFile(path("plain"), "plain");
    // Here the parent in the path is a plain file rather than a missing folder.
    EXPECT_FALSE(PlistFile::write(path("plain/Data4.data"), settings.get()));
    // The failed write must not have made the missing parent on the way.
    EXPECT_FALSE(QFileInfo::exists(path("missing-folder")));

    writeFile(path("Data3.data"), "old");
    // A null tree has to fail without emptying the file that is already there.
    EXPECT_FALSE(PlistFile::write(path("Data3.data"), nullptr));
    EXPECT_EQ(fileBytes(path("Data3.data")), QByteArray("old"));

    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString file = locked + QStringLiteral("/Data4.data");
    writeFile(file, "old");
    // Takes the write permission from the folder, not from the file: making or replacing a name
    // inside it now fails, although the file itself could still be written.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(locked + QStringLiteral("/probe"));
    // Some users, root among them, can write regardless of the permission bits. If the probe
    // opens, the case can't be set up, so the folder is put back and the test skipped.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    EXPECT_FALSE(PlistFile::write(file, settings.get()));
    EXPECT_EQ(fileBytes(file), QByteArray("old"));
    // The folder needs its write permission back, or the temporary folder couldn't be cleared at
    // the end.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
