/*
 * Exercises SettingsStore against real SQLite files in a temporary data folder. A launch is played
 * by creating the folder and then the missing tables; after that, values are stored and read
 * through the store. The results are checked by helpers that open the files with SQLite directly,
 * so the store isn't its own witness. Qt messages are captured throughout, which lets a test
 * demand silence or an exact error. Later parts put locks, leftovers, damaged files and unusual
 * tables in the way; there the rule is that reads fall back to the defaults and the file stays as
 * it was.
 */
#include "store/SettingsStore.h"

#include "store/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Table = SettingsTable;

namespace {

// The marker takes SQLite's own message. The text is compared with what the store logs, so the two
// have to stay alike.
const char* const kUpdateError = "Error while creating update statement. '%1'";

// One row as stored. Equality takes in the ID too, so rows with the right content in the wrong
// order don't compare equal.
struct Row {
    int id = 0;
    QString field;
    QString value;

    bool operator==(const Row&) const = default;
};

// GoogleTest finds this overload by the type of its argument and uses it to show rows when a
// comparison fails.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.id << " " << row.field.toStdString() << "=" << row.value.toStdString();
}

// The rows every table file must hold after the first launch, written out independently of
// the store's own tables.
std::vector<Row> expectedRows(Table table)
{
    std::vector<Row> rows;
    // IDs run from 1 in the order of the calls, as AUTOINCREMENT gives them in a new table.
    auto add = [&rows](const QString& field, const QString& value) {
        rows.push_back({ static_cast<int>(rows.size()) + 1, field, value });
    };
    switch (table) {
    case Table::Windows:
        // Five windows with four fields each give 20 rows: Width0, Height0, Left0, Top0, then
        // Width1 and so on.
        for (int window = 0; window < 5; ++window) {
            for (const char* kind : { "Width", "Height", "Left", "Top" }) {
                add(QString::fromLatin1(kind) + QString::number(window), QStringLiteral("0"));
            }
        }
        break;
    case Table::Preferences: {
        // The keys are the numbers in the field names, not the IDs: 5 stands for Value05, which is
        // row index 5 and has ID 6. A number not listed here defaults to "0".
        const std::map<int, QString> defaults {
            { 5, "14" },
            { 7, "2" },
            { 10, "5" },
            { 11, "5" },
            { 12, "1" },
            { 13, "400" },
            { 14, "100" },
            { 15, "250" },
            { 16, "20" },
            { 17, "130" },
            { 19, "80" },
            { 20, "10" },
            { 21, "18" },
            { 22, "6" },
            { 23, "100" },
        };
        // From 0 to 98, so the table has 99 rows and a field's number equals its row index.
        for (int n = 0; n <= 98; ++n) {
            const auto it = defaults.find(n);
            add(QString::asprintf("Value%02d", n),
                it != defaults.end() ? it->second : QStringLiteral("0"));
        }
        break;
    }
    case Table::General:
        // This table begins at Value01, so its 24 rows have an index one below their number:
        // Value12 is at index 11.
        for (int n = 1; n <= 24; ++n) {
            add(QString::asprintf("Value%02d", n), QStringLiteral("0"));
        }
        break;
    case Table::Options:
        add(QStringLiteral("SoftHighlights"), QStringLiteral("1"));
        add(QStringLiteral("BackdropFit"), QStringLiteral("fill"));
        add(QStringLiteral("BackdropDimmer"), QStringLiteral("0"));
        add(QStringLiteral("MovieWithSound"), QStringLiteral("0"));
        add(QStringLiteral("LiveSound"), QStringLiteral("0"));
        add(QStringLiteral("SoundVolume"), QStringLiteral("80"));
        add(QStringLiteral("SoundDistance"), QStringLiteral("300"));
        break;
    }
    return rows;
}

// The name goes into SQL text by joining strings, since SQLite can't take a table name as a bound
// parameter.
const char* tableName(Table table)
{
    switch (table) {
    case Table::Windows:
        return "Windows";
    case Table::Preferences:
        return "Preferences";
    case Table::General:
        return "General";
    case Table::Options:
        return "Options";
    }
    return "";
}

// The tables made at launch, and all four.
const std::vector<Table> kTables { Table::Windows, Table::Preferences, Table::General };
// The order counts: one test compares the logged errors with a list built by walking through this
// one.
const std::vector<Table> kAllTables { Table::Windows, Table::Preferences, Table::General,
    Table::Options };

// What a read has to return: one value for each row, in row order and without the names.
QStringList expectedValues(Table table)
{
    QStringList values;
    for (const Row& row : expectedRows(table)) {
        values.append(row.value);
    }
    return values;
}

// Reads a table file with SQLite directly, bypassing the store.
std::vector<Row> readRows(const QString& path, Table table)
{
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    // Opened read-only so that a missing file isn't created by looking at it. A failure gives an
    // empty list, which then fails the caller's comparison with the expected rows.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        const std::string sql
            = std::string("SELECT ID, field, value FROM ") + tableName(table) + " ORDER BY ID";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // The text is copied here, since SQLite's pointers hold only until the next step.
                // A NULL column turns into a null QString, which equals an empty one.
                rows.push_back({ sqlite3_column_int(statement, 0),
                    QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))),
                    QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))) });
            }
        }
        // Also reached when the statement couldn't be prepared; finalizing a null statement does
        // nothing.
        sqlite3_finalize(statement);
    }
    // SQLite hands out a connection even when opening fails, so closing stands outside the
    // condition.
    sqlite3_close(db);
    return rows;
}

// Fetches the creating statement as SQLite keeps it in sqlite_master; the result is empty when the
// file or the table is missing.
QString storedSchema(const QString& path, Table table)
{
    QString sql;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(
                db, "SELECT sql FROM sqlite_master WHERE name = ?", -1, &statement, nullptr)
            == SQLITE_OK) {
            // Here the table's name is a value compared with a column, so it can be bound.
            sqlite3_bind_text(statement, 1, tableName(table), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                sql = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return sql;
}

// Runs one or more statements outside the store. Unlike the readers above, this open creates the
// file when it is missing, and tests use that to plant their own tables.
void execSql(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The error text SQLite gives for preparing the table's update statement on this file.
QString prepareError(const QString& path, Table table)
{
    // The statement is only prepared, never run, so a read-only connection is enough and the file
    // can't change.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql
        = std::string("update ") + tableName(table) + " set value=? where field=?";
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    // The message has to be copied before the statement and the connection are released, since it
    // belongs to the connection.
    const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return message;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing file, and a folder too, reads as empty bytes, so comparisons of before and after
    // also work for those.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Truncates first, so a shorter text leaves no tail of the old content.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Collects every Qt message logged while it lives.
class MessageCapture {
public:
    // Puts the handler in place and remembers the one before it, which the destructor restores.
    // The memory is static, so only one capture may live at a time.
    MessageCapture() { s_previous = qInstallMessageHandler(&MessageCapture::handle); }
    ~MessageCapture() { qInstallMessageHandler(s_previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // Static because the message handler is a plain function and has no object to reach. The list
    // outlives each capture, which is why SetUp clears it.
    static QStringList& messages() { return s_messages; }

private:
    // Messages are only kept, not passed on, so nothing appears in the test output unless a test
    // prints it.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        s_messages.append(message);
    }

    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
};

// Points the XDG data location at a fresh temporary folder for each test.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        MessageCapture::messages().clear();
        // Only the path is set; the folder "share" isn't made. One test needs that name to be free
        // so that it can put a link there.
        setDataHome(m_temp.filePath(QStringLiteral("share")));
    }

    // Changes the environment of the whole process, so each test starts by setting it anew.
    static void setDataHome(const QString& path) { qputenv("XDG_DATA_HOME", path.toUtf8()); }

    // Plays one program launch. The folder comes first, because the table files go inside it.
    void createAll() const
    {
        m_store.createDataFolder();
        m_store.createMissingTables();
    }

    QStringList read(Table table) const { return m_store.read(table); }

    QTemporaryDir m_temp;
    // Built before SetUp sets the data location. That works because the store works out its paths
    // on each call, as the first test checks.
    SettingsStore m_store { QStringLiteral("Starbloom") };
    // Declared last, so the capture starts after the other members exist and ends before they are
    // destroyed.
    MessageCapture m_capture;
};

TEST_F(SettingsStoreTest, PathsFollowTheDataLocationOnEveryCall)
{
    // The store already exists at this point; only the environment changes, and its paths have to
    // follow.
    setDataHome(QStringLiteral("/home/ann/.local/share"));
    EXPECT_EQ(m_store.dataFolder(), QStringLiteral("/home/ann/.local/share/Starbloom"));
    EXPECT_EQ(m_store.pictureSettingsPath(),
        QStringLiteral("/home/ann/.local/share/Starbloom/Data4.data"));

    const QString folder = m_temp.filePath(QStringLiteral("other"));
    setDataHome(folder);
    const QString dataFolder = folder + QStringLiteral("/Starbloom");
    EXPECT_EQ(m_store.dataFolder(), dataFolder);
    // Pairs each path the store gives with its fixed file name. Files from earlier runs are found
    // only as long as these names stay the same.
    const std::vector<std::pair<QString, const char*>> files {
        { m_store.tablePath(Table::Windows), "Data0.data" },
        { m_store.tablePath(Table::Preferences), "Data1.data" },
        { m_store.tablePath(Table::General), "Data2.data" },
        { m_store.exportFolderPath(), "Data3.data" },
        { m_store.pictureSettingsPath(), "Data4.data" },
        { m_store.backgroundColorPath(), "Data6.data" },
        { m_store.tablePath(Table::Options), "Data7.data" },
    };
    for (const auto& [path, name] : files) {
        EXPECT_EQ(path, dataFolder + QLatin1Char('/') + QLatin1String(name));
    }
}

TEST_F(SettingsStoreTest, FileExistsForFilesAndFoldersOnly)
{
    const QString file = m_temp.filePath(QStringLiteral("file.txt"));
    writeFile(file, "x");
    // The current folder has to exist for the next two checks to mean something: an empty path
    // taken as the current folder would give true.
    ASSERT_TRUE(QDir::current().exists());
    EXPECT_FALSE(SettingsStore::fileExists(QString()));
    EXPECT_FALSE(SettingsStore::fileExists(QStringLiteral("")));
    EXPECT_TRUE(SettingsStore::fileExists(m_temp.path()));
    EXPECT_TRUE(SettingsStore::fileExists(file));
    EXPECT_FALSE(SettingsStore::fileExists(m_temp.filePath(QStringLiteral("missing"))));
}

TEST_F(SettingsStoreTest, CreateAppFolderMakesMissingParentsAndKeepsAnExistingFolder)
{
    setDataHome(m_temp.filePath(QStringLiteral("a/b/share")));
    // Makes sure that three levels are missing above the data folder, so the call has to create
    // them all.
    ASSERT_FALSE(QFileInfo::exists(m_temp.filePath(QStringLiteral("a"))));
    m_store.createDataFolder();
    ASSERT_TRUE(QFileInfo(m_store.dataFolder()).isDir());

    const QString marker = m_store.dataFolder() + QStringLiteral("/marker");
    // A file put into the folder shows whether the second call keeps it or clears and remakes it.
    writeFile(marker, "kept");
    m_store.createDataFolder();
    EXPECT_EQ(fileBytes(marker), QByteArray("kept"));

    // Something that is not a folder is left alone.
    const QString file = m_temp.filePath(QStringLiteral("plain"));
    writeFile(file, "plain");
    // The path is taken by a plain file. The call has to leave it in place, and neither this nor
    // the empty path below may log anything.
    SettingsStore::createFolder(file);
    EXPECT_TRUE(QFileInfo(file).isFile());
    SettingsStore::createFolder(QString());
    EXPECT_TRUE(MessageCapture::messages().isEmpty())
        << MessageCapture::messages().join('\n').toStdString();
}

TEST_F(SettingsStoreTest, FirstLaunchCreatesTheDefaultRowsInOrder)
{
    createAll();
    for (const Table table : kTables) {
        SCOPED_TRACE(tableName(table));
        const QString path = m_store.tablePath(table);
        const std::vector<Row> expected = expectedRows(table);
        EXPECT_EQ(readRows(path, table), expected);

        // SQLite keeps the creating statement, minus "IF NOT EXISTS".
        const QString schema = storedSchema(path, table);
        // The statement is compared letter for letter, and Windows has spaces after its commas
        // where the other tables have none.
        EXPECT_EQ(schema,
            table == Table::Windows ? QStringLiteral("CREATE TABLE Windows (ID INTEGER PRIMARY KEY "
                                                     "AUTOINCREMENT, field text, value text)")
                                    : QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY "
                                                     "AUTOINCREMENT,field text,value text)")
                                          .arg(QLatin1String(tableName(table))));

        const QStringList values = read(table);
        ASSERT_EQ(values.size(), static_cast<qsizetype>(expected.size()));
        ASSERT_EQ(SettingsSchema::rowCount(table), static_cast<int>(expected.size()));
        // Ties four views of a row together at the same index: the value read, the schema's field
        // name, its default, and the index found from the name.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const int index = static_cast<int>(i);
            EXPECT_EQ(values.at(index), expected[i].value) << index;
            EXPECT_EQ(SettingsSchema::row(table, index).field, expected[i].field);
            EXPECT_EQ(SettingsSchema::row(table, index).defaultValue, expected[i].value);
            EXPECT_EQ(SettingsSchema::indexOf(table, expected[i].field), index);
        }
    }
    // Options is made on its first store only.
    EXPECT_FALSE(QFileInfo::exists(m_store.tablePath(Table::Options)));
    // A table file that doesn't exist yet reads as its defaults, so callers needn't know whether
    // it has been made.
    EXPECT_EQ(read(Table::Options), expectedValues(Table::Options));
    EXPECT_TRUE(MessageCapture::messages().isEmpty());
}

TEST_F(SettingsStoreTest, SecondLaunchInsertsNothingAndKeepsStoredValues)
{
    createAll();
    // Values are changed in all three tables, one through a plain row index and two through named
    // rows, before the second launch.
    m_store.store(Table::Windows, 0, QStringLiteral("812.5"));
    m_store.store(Preference::ExportFolder, QStringLiteral("/home/ann/Pictures"));
    m_store.store(GeneralOption::Unassigned12, QStringLiteral("1"));

    createAll();

    std::vector<Row> windows = expectedRows(Table::Windows);
    windows[0].value = QStringLiteral("812.5");
    std::vector<Row> preferences = expectedRows(Table::Preferences);
    // ExportFolder is row index 1, so its value is expected in the second row, with the ID
    // unchanged.
    preferences[1].value = QStringLiteral("/home/ann/Pictures");
    std::vector<Row> general = expectedRows(Table::General);
    // Index 11 is the field Value12, since this table counts from Value01.
    general[11].value = QStringLiteral("1");
    EXPECT_EQ(readRows(m_store.tablePath(Table::Windows), Table::Windows), windows);
    EXPECT_EQ(readRows(m_store.tablePath(Table::Preferences), Table::Preferences), preferences);
    EXPECT_EQ(readRows(m_store.tablePath(Table::General), Table::General), general);
}

TEST_F(SettingsStoreTest, StoredTextComesBackUnchanged)
{
    createAll();
    // Quotes and SQL text have to stay plain data, umlauts and the percent sign have to survive,
    // and a null string has to come back equal to an empty one.
    const QStringList samples {
        QStringLiteral("Ann's \"fireworks\""),
        QStringLiteral("'); DROP TABLE Preferences; --"),
        QStringLiteral("/home/ann/Bilder/Größe 100%"),
        QString(),
    };
    for (const QString& sample : samples) {
        m_store.store(Preference::OpenFolder, sample);
        const std::vector<Row> rows
            = readRows(m_store.tablePath(Table::Preferences), Table::Preferences);
        // The count is checked for each sample: neither a dropped table nor an added row would
        // leave 99. It also guards the element access below.
        ASSERT_EQ(rows.size(), 99U);
        EXPECT_EQ(rows[0].value, sample);
        EXPECT_EQ(read(Table::Preferences).value(0), sample);
    }
}

TEST_F(SettingsStoreTest, RowOutsideTheTableChangesNothingAndAddsNothing)
{
    createAll();
    // -1 is below the first row, 99 is the first index after the last preference, and 1000 is far
    // out. All three are outside the 20 rows of Windows as well.
    for (const int row : { -1, 99, 1000 }) {
        m_store.store(Table::Preferences, row, QStringLiteral("7"));
        m_store.store(Table::Windows, row, QStringLiteral("7"));
    }
    EXPECT_EQ(readRows(m_store.tablePath(Table::Preferences), Table::Preferences),
        expectedRows(Table::Preferences));
    EXPECT_EQ(
        readRows(m_store.tablePath(Table::Windows), Table::Windows), expectedRows(Table::Windows));
    // An index outside the table is ignored without a message.
    EXPECT_TRUE(MessageCapture::messages().isEmpty());
}

TEST_F(SettingsStoreTest, RowsAreReadByTheirFieldNames)
{
    m_store.createDataFolder();
    const QString path = m_store.tablePath(Table::General);
    // Rows in another order, an unknown row, a row named twice and a missing row.
    execSql(path,
        "CREATE TABLE General (ID INTEGER PRIMARY KEY AUTOINCREMENT,field text,value text);"
        "INSERT INTO General (field,value) VALUES ('Value03','1'),('Color','blue'),"
        "('Value01','7'),('Value03','9'),('value02','5'),(NULL,'1');");
    // Value01 and Value03 are the only names that match. Value03 occurs twice and the first wins,
    // giving "1" and not "9". "value02" differs in case, so Value02 keeps its default; the unknown
    // name and the NULL name are passed over.
    QStringList expected = expectedValues(Table::General);
    expected[0] = QStringLiteral("7");
    expected[2] = QStringLiteral("1");
    EXPECT_EQ(read(Table::General), expected);

    // A store finds its row by name too.
    m_store.store(GeneralOption::CentreMainWindow, QStringLiteral("0"));
    // CentreMainWindow is the first row by the schema, though here Value01 is the third row in the
    // file. The value goes from "7" to "0", so the match was made by name.
    EXPECT_EQ(read(Table::General).at(0), QStringLiteral("0"));
}

TEST_F(SettingsStoreTest, OptionsTableIsMadeOnItsFirstStore)
{
    createAll();
    const QString path = m_store.tablePath(Table::Options);
    ASSERT_FALSE(QFileInfo::exists(path));
    m_store.store(Option::SoundVolume, QStringLiteral("35"));
    std::vector<Row> expected = expectedRows(Table::Options);
    // The first store has to make the whole table and then change its one row: SoundVolume at
    // index 5, the others at their defaults.
    expected[5].value = QStringLiteral("35");
    EXPECT_EQ(readRows(path, Table::Options), expected);
    EXPECT_EQ(storedSchema(path, Table::Options),
        QStringLiteral(
            "CREATE TABLE Options (ID INTEGER PRIMARY KEY AUTOINCREMENT,field text,value text)"));
    m_store.store(Option::BackdropFit, QStringLiteral("centre"));
    expected[1].value = QStringLiteral("centre");
    // The second store finds the table in place and must keep the "35" from the first.
    EXPECT_EQ(readRows(path, Table::Options), expected);
    EXPECT_TRUE(MessageCapture::messages().isEmpty());

    // A leading part of the rows (a table of an older version) is mended at launch.
    execSql(path, "DELETE FROM Options WHERE ID > 2");
    // Rows 1 and 2 are left, which is a leading part of the table, so this launch appends the
    // other five.
    createAll();
    // The stored "35" went with its row, so the default comes back. "centre" at index 1 was kept.
    expected[5].value = QStringLiteral("80");
    // New IDs follow the highest ever given (7).
    for (std::size_t i = 2; i < expected.size(); ++i) {
        // AUTOINCREMENT doesn't reuse IDs: index 2 gets ID 8 and index 6 gets ID 12.
        expected[i].id = static_cast<int>(i) + 6;
    }
    EXPECT_EQ(readRows(path, Table::Options), expected);
}

TEST_F(SettingsStoreTest, UpdateOnAFileWithoutItsTableLogsTheError)
{
    m_store.createDataFolder();
    for (const Table table : kAllTables) {
        // Each file is a good database, but the table that the store wants to update isn't in it.
        execSql(m_store.tablePath(table), "CREATE TABLE Other (a text)");
    }
    m_store.store(Table::Windows, 0, QStringLiteral("1"));
    m_store.store(Preference::OpenFolder, QStringLiteral("1"));
    m_store.store(GeneralOption::CentreMainWindow, QStringLiteral("1"));
    m_store.store(Option::LiveSound, QStringLiteral("1"));

    QStringList expected;
    for (const Table table : kAllTables) {
        // The reason comes from SQLite itself for the same update, so the test doesn't depend on
        // the wording of the library in use.
        const QString reason = prepareError(m_store.tablePath(table), table);
        ASSERT_FALSE(reason.isEmpty());
        expected.append(QString::fromLatin1(kUpdateError).arg(reason));
    }
    // One message for each store, in the order of the four calls above, and no others.
    EXPECT_EQ(MessageCapture::messages(), expected);
}

TEST_F(SettingsStoreTest, MissingTableFilesAreNotCreatedByReadsOrUpdates)
{
    m_store.createDataFolder();
    // Reading an absent file gives the defaults and has to leave it absent.
    EXPECT_EQ(read(Table::General), expectedValues(Table::General));
    m_store.store(GeneralOption::CentreMainWindow, QStringLiteral("1"));
    // A file made here without rows would stand in the way of the defaults at the next launch.
    EXPECT_FALSE(QFileInfo::exists(m_store.tablePath(Table::General)));
    EXPECT_TRUE(MessageCapture::messages().isEmpty());

    // So the next launch still gets its default rows.
    m_store.createMissingTables();
    EXPECT_EQ(
        readRows(m_store.tablePath(Table::General), Table::General), expectedRows(Table::General));
}

TEST_F(SettingsStoreTest, ShortTableReadsItsRowsAndDefaultsFillIn)
{
    createAll();
    const QString path = m_store.tablePath(Table::Preferences);
    // Leaves IDs 1, 2, 3 and 51. ID 51 is Value50, at row index 50, because IDs start at 1 and
    // indices at 0.
    execSql(path, "DELETE FROM Preferences WHERE ID > 3 AND ID <> 51");
    m_store.store(Preference::ExportFolder, QStringLiteral("9"));
    m_store.store(Table::Preferences, 50, QStringLiteral("9"));
    // Row 60 is in the schema but not in the file, so the update matches nothing and no row is
    // added.
    m_store.store(Table::Preferences, 60, QStringLiteral("9"));

    // Rows missing in the middle: no leading part, so nothing is added.
    const QByteArray before = fileBytes(path);
    m_store.createTable(Table::Preferences);
    // Comparing the whole file also catches a rewrite that would leave the rows the same.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(readRows(path, Table::Preferences).size(), 4U);
    QStringList expected = expectedValues(Table::Preferences);
    // The two stores that had a row to change show up at indices 1 and 50. Index 60 keeps its
    // default.
    expected[1] = QStringLiteral("9");
    expected[50] = QStringLiteral("9");
    EXPECT_EQ(read(Table::Preferences), expected);
}

// What an interrupted creation of older versions left: the first rows, each committed alone.
TEST_F(SettingsStoreTest, LeadingPartOfTheRowsGetsTheOthersAppended)
{
    m_store.createDataFolder();
    for (const Table table : kTables) {
        SCOPED_TRACE(tableName(table));
        const QString path = m_store.tablePath(table);
        const std::vector<Row> all = expectedRows(table);
        // No row at all, a part, and all but the last: 19 of 20 for Windows, 98 of 99 for
        // Preferences and 23 of 24 for General.
        for (const std::size_t present : { std::size_t { 0 }, std::size_t { 7 }, all.size() - 1 }) {
            // Each round starts from a new file, so the IDs begin at 1 again.
            QFile::remove(path);
            execSql(path,
                QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT,field "
                               "text,value text)")
                    .arg(QLatin1String(tableName(table)))
                    .toUtf8());
            // Each call opens the file and inserts one row in a transaction of its own. The value
            // "stored" is no default, so overwritten rows would show.
            for (std::size_t i = 0; i < present; ++i) {
                execSql(path,
                    QStringLiteral("INSERT INTO %1 (field,value) VALUES ('%2','stored')")
                        .arg(QLatin1String(tableName(table)), all[i].field)
                        .toUtf8());
            }
            m_store.createTable(table);
            std::vector<Row> expected = all;
            for (std::size_t i = 0; i < present; ++i) {
                expected[i].value = QStringLiteral("stored");
            }
            // Rows already there keep their values, and the appended ones carry on with the
            // following IDs, so the result looks like a table made in one go.
            EXPECT_EQ(readRows(path, table), expected) << present;
        }
    }
}

// Launches killed at many moments while they make their tables: every launch after them finds
// all rows of every table.
TEST_F(SettingsStoreTest, KilledCreationIsCompleteAtTheNextLaunch)
{
    const auto makeTables = [this] {
        m_store.createDataFolder();
        m_store.createMissingTables();
    };
    // Removes the data folder with everything in it, so each round is a first launch. The ASSERT
    // leaves only the lambda.
    const auto clearFolder
        = [this] { ASSERT_TRUE(QDir(m_store.dataFolder()).removeRecursively()); };
    // Times one complete creation; the kills below are spread over that span, however fast the
    // machine is.
    const auto started = std::chrono::steady_clock::now();
    makeTables();
    const auto whole = std::chrono::steady_clock::now() - started;
    clearFolder();

    constexpr int kMoments = 40;
    for (int moment = 0; moment < kMoments; ++moment) {
        SCOPED_TRACE(moment);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child has to end through _exit. Returning would run the rest of the tests in it and
        // destroy the fixture, whose temporary folder the parent still uses.
        if (child == 0) {
            makeTables();
            ::_exit(0);
        }
        // The divisor is 32, so moment 16 kills about half-way and moment 39 at 39/32, about 1.2
        // times the measured span. The last rounds thus tend to hit a child that has already
        // finished.
        std::this_thread::sleep_for(whole * moment / (kMoments - 8));
        ::kill(child, SIGKILL);
        // Waiting makes sure that the child is gone and its file locks are released before the
        // parent goes on with the same folder. It also keeps finished children from piling up.
        int status = 0;
        ::waitpid(child, &status, 0);

        // As at a launch, temporary files of the killed run are cleared first and the tables made
        // after that.
        m_store.removeLeftovers();
        makeTables();
        for (const Table table : kTables) {
            SCOPED_TRACE(tableName(table));
            EXPECT_EQ(readRows(m_store.tablePath(table), table), expectedRows(table));
        }
        // One file for each of the three tables, with hidden files counted, so a temporary file or
        // a journal left behind would show.
        EXPECT_EQ(QDir(m_store.dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 3);
        clearFolder();
    }
}

// A table file replaced by a link is left alone; the data folder itself may be a link.
TEST_F(SettingsStoreTest, TableLinksAreRefusedAndAFolderLinkIsFollowed)
{
    const QString elsewhere = m_temp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString realShare = m_temp.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(realShare + QStringLiteral("/Starbloom")));
    // The folder "share" is itself a link, so every path the store gives runs through it to the
    // real folder.
    ASSERT_TRUE(QFile::link(realShare, m_temp.filePath(QStringLiteral("share"))));

    // Options too: its first store would otherwise make a table through the link.
    for (const Table table : kAllTables) {
        SCOPED_TRACE(tableName(table));
        const QString target = elsewhere + QLatin1Char('/') + QLatin1String(tableName(table));
        // For Options no target is made, so its link leads nowhere. Opening such a link with
        // permission to create would make the file at the other end.
        if (table != Table::Options) {
            // The single row holds "7", which is no first-row default, so a read through the link
            // would be seen.
            execSql(target,
                QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT,field "
                               "text,value text); INSERT INTO %1 (field,value) VALUES "
                               "('%2','7')")
                    .arg(QLatin1String(tableName(table)), SettingsSchema::row(table, 0).field)
                    .toUtf8());
        }
        ASSERT_TRUE(QFile::link(target, m_store.tablePath(table)));
    }
    std::map<Table, QByteArray> before;
    for (const Table table : kAllTables) {
        // The absent Options target counts as empty bytes here and has to be the same afterwards.
        before[table] = fileBytes(elsewhere + QLatin1Char('/') + QLatin1String(tableName(table)));
    }
    createAll();
    for (const Table table : kAllTables) {
        EXPECT_EQ(read(table), expectedValues(table));
        // The store aims at the one row that the linked table has, so an update that got through
        // would change the target.
        m_store.store(table, 0, QStringLiteral("8"));
    }
    for (const Table table : kAllTables) {
        SCOPED_TRACE(tableName(table));
        EXPECT_TRUE(QFileInfo(m_store.tablePath(table)).isSymLink());
        EXPECT_EQ(fileBytes(elsewhere + QLatin1Char('/') + QLatin1String(tableName(table))),
            before[table]);
    }
    // Three targets and no fourth: neither an Options file nor a journal was made at the far end.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // Through the linked folder, plain files work as always.
    for (const Table table : kAllTables) {
        // Removing a link takes away the link itself and leaves its target.
        ASSERT_TRUE(QFile::remove(m_store.tablePath(table)));
    }
    createAll();
    m_store.store(Preference::MovieLength, QStringLiteral("20"));
    // MovieLength is row index 5 and its default is "14", so "20" can only come from the store
    // above.
    EXPECT_EQ(read(Table::Preferences).at(5), QStringLiteral("20"));
    EXPECT_TRUE(QFileInfo(realShare + QStringLiteral("/Starbloom/Data1.data")).isFile());
}

TEST_F(SettingsStoreTest, TablesWithOtherRowsAreNotMended)
{
    m_store.createDataFolder();
    const QString path = m_store.tablePath(Table::General);
    // Four ways of not being a leading part: it starts at the second row, an unknown name follows
    // the first row, the first row occurs twice, or the name is NULL.
    const char* const cases[] = {
        "insert into General (field,value) values ('Value02','0')",
        "insert into General (field,value) values ('Value01','0'),('Color','red')",
        "insert into General (field,value) values ('Value01','0'),('Value01','0')",
        "insert into General (field,value) values (NULL,'0')",
    };
    for (const char* rows : cases) {
        SCOPED_TRACE(rows);
        QFile::remove(path);
        execSql(path,
            "create table General (ID INTEGER PRIMARY KEY AUTOINCREMENT,field text,value "
            "text)");
        execSql(path, rows);
        const QByteArray before = fileBytes(path);
        createAll();
        // The launch has to leave the file as it is, byte for byte, though rows are missing.
        EXPECT_EQ(fileBytes(path), before);
    }
}

TEST_F(SettingsStoreTest, FileWithoutAnythingIsBuiltAnew)
{
    m_store.createDataFolder();
    for (const Table table : kTables) {
        // A file of no bytes is what SQLite sees as an empty database, so it holds nothing that
        // could be lost.
        writeFile(m_store.tablePath(table), QByteArray());
    }
    // Runs a statement on the Windows file that makes no table, so a file that SQLite has already
    // worked on is covered beside the untouched ones.
    execSql(m_store.tablePath(Table::Windows), "PRAGMA user_version = 0");
    createAll();
    for (const Table table : kTables) {
        SCOPED_TRACE(tableName(table));
        EXPECT_EQ(readRows(m_store.tablePath(table), table), expectedRows(table));
    }
    // The new files may have been built under temporary names; none of those may be left.
    EXPECT_TRUE(
        QDir(m_store.dataFolder())
            .entryList(QStringList { QStringLiteral(".starbloom-*") }, QDir::Files | QDir::Hidden)
            .isEmpty());
}

TEST_F(SettingsStoreTest, NullOrMissingValuesReadAsTheRowsDefault)
{
    createAll();
    const QString path = m_store.tablePath(Table::Preferences);
    execSql(path, "UPDATE Preferences SET value = NULL WHERE field = 'Value13'");
    const QStringList preferences = read(Table::Preferences);
    ASSERT_EQ(preferences.size(), 99);
    // The NULL at Value13 gives that row's own default rather than an empty text, and the row at
    // index 5 isn't affected.
    EXPECT_EQ(preferences.at(13), QStringLiteral("400"));
    EXPECT_EQ(preferences.at(5), QStringLiteral("14"));

    // A table without its value column gives every row its default.
    ASSERT_TRUE(QFile::remove(path));
    execSql(path, "CREATE TABLE Preferences (ID INTEGER PRIMARY KEY AUTOINCREMENT, field text)");
    // Every row has its right name, so the only thing that can send the read to the defaults is
    // the missing column.
    for (const RowDefinition& row : SettingsSchema::rows(Table::Preferences)) {
        execSql(path,
            QStringLiteral("INSERT INTO Preferences (field) VALUES ('%1')")
                .arg(row.field)
                .toUtf8()
                .constData());
    }
    EXPECT_EQ(read(Table::Preferences), SettingsSchema::defaults(Table::Preferences));
}

// A program killed in the middle of a store leaves the file changed and its journal beside it;
// the next read rolls the change back instead of giving up on the table.
TEST_F(SettingsStoreTest, AHalfDoneStoreIsRolledBackByTheNextRead)
{
    createAll();
    const QString path = m_store.tablePath(Table::Preferences);
    // Commits "640" first. The unfinished change writes "1" and the default is "400", so the three
    // outcomes can be told apart.
    m_store.store(Preference::RocketVelocity, QStringLiteral("640"));
    const QString copy = m_temp.filePath(QStringLiteral("copy.data"));
    {
        // This connection plays the killed program. The filler is 200000 zero bytes written as
        // hex, 400000 characters, far more than a cache of one page holds, so pages reach the file
        // before any commit.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // A tiny cache makes SQLite write changed pages to the file before the commit.
        ASSERT_EQ(sqlite3_exec(db,
                      "PRAGMA cache_size=1; BEGIN IMMEDIATE; UPDATE Preferences SET value = "
                      "'1' WHERE field = 'Value13'; CREATE TABLE Filler (a); INSERT INTO Filler "
                      "SELECT hex(zeroblob(200000));",
                      nullptr, nullptr, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(db);
        // The files as a kill at this moment leaves them.
        ASSERT_TRUE(QFile::copy(path, copy));
        // The journal holds the old pages. Without its copy, the copied table file couldn't be put
        // back to its earlier state.
        ASSERT_TRUE(
            QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
        // Ends the transaction on the original only; the two copies keep the half-done state.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(copy, path));
    // SQLite finds a journal by its name, the database's name with "-journal" added, so both files
    // have to be renamed as a pair.
    ASSERT_TRUE(
        QFile::rename(copy + QStringLiteral("-journal"), path + QStringLiteral("-journal")));

    // The committed value is back. Reading "400" would mean that the table was given up, and "1"
    // that the unfinished change was taken.
    EXPECT_EQ(read(Table::Preferences).at(13), QStringLiteral("640"));
    // The journal goes once it has been played back, so the read needs to be able to write to the
    // folder.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

// Another program holds the write lock on the table file.
class LockedTableTest : public SettingsStoreTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it sets the data location that the table files are then made
        // in.
        SettingsStoreTest::SetUp();
        createAll();
        ASSERT_EQ(
            sqlite3_open(m_store.tablePath(Table::Preferences).toUtf8().constData(), &m_other),
            SQLITE_OK);
        // An exclusive transaction keeps out readers as well as writers while the file is in
        // SQLite's default journal mode.
        ASSERT_EQ(sqlite3_exec(m_other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void TearDown() override
    {
        // The thread uses the connection, so it has to finish before the close. A thread destroyed
        // while still joinable would end the program.
        if (m_releaser.joinable()) {
            m_releaser.join();
        }
        sqlite3_close(m_other);
    }

    void releaseAfter(std::chrono::milliseconds delay)
    {
        // The release has to come from another thread, because the test's own thread is waiting
        // inside the store at that time.
        m_releaser = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            sqlite3_exec(m_other, "COMMIT", nullptr, nullptr, nullptr);
        });
    }

    // Reads past the store without a busy timeout, so the lock has to be released before this is
    // called.
    QString stored(int index) const
    {
        return readRows(m_store.tablePath(Table::Preferences), Table::Preferences).at(index).value;
    }

    sqlite3* m_other = nullptr;
    std::thread m_releaser;
};

TEST_F(LockedTableTest, StoreWaitsForAShortLock)
{
    // A fifth of the store's own waiting time, which leaves it room to succeed on a slow machine.
    releaseAfter(std::chrono::milliseconds(SqliteConnection::kBusyTimeoutMs / 5));
    m_store.store(Preference::RocketVelocity, QStringLiteral("77"));
    // Waits until the commit has been made before reading. TearDown then finds the thread no
    // longer joinable and skips its own join.
    m_releaser.join();
    EXPECT_EQ(stored(13), QStringLiteral("77"));
    EXPECT_TRUE(MessageCapture::messages().isEmpty());
}

TEST_F(LockedTableTest, StoreAndReadGiveUpOnALongLockAndSaySo)
{
    // The lock isn't released during this read, so it waits out its timeout and gives the
    // defaults.
    const QStringList list = read(Table::Preferences);
    m_store.store(Preference::RocketVelocity, QStringLiteral("77"));
    // Ends the lock, since the direct read below couldn't get at the table otherwise.
    ASSERT_EQ(sqlite3_exec(m_other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(list, expectedValues(Table::Preferences));
    EXPECT_EQ(stored(13), QStringLiteral("400"));
    // One message from the read and one from the store, in that order. The one from the store also
    // names the field that wasn't saved.
    ASSERT_EQ(MessageCapture::messages().size(), 2);
    for (const QString& message : MessageCapture::messages()) {
        EXPECT_TRUE(message.startsWith(QStringLiteral("Data1.data is locked by another program")))
            << message.toStdString();
    }
    EXPECT_TRUE(MessageCapture::messages().at(1).contains(QStringLiteral("Value13")));
}

TEST_F(SettingsStoreTest, LeftoverTemporaryFilesAreRemovedOwnFilesStay)
{
    createAll();
    const QDir folder(m_store.dataFolder());
    // Only names the program gives its temporary files go; a user's copies that look like
    // what older versions left ("Data1.data.backup", "Data6.data.Ab12Cd") stay.
    const QStringList leftovers { QStringLiteral(".starbloom-Data6.data-Ab12Cd"),
        QStringLiteral(".starbloom-Data3.data-x9Y8z7"),
        QStringLiteral(".starbloom-Data1.data-000000"),
        QStringLiteral(".starbloom-Data1.data-a1B2c3-journal") };
    // These miss the pattern by one point each: an ending of five characters, a hyphen inside the
    // ending, no leading dot, or no prefix at all. Data1.data-journal belongs to a real table name
    // and not to a temporary one.
    const QStringList kept { QStringLiteral("Data6.data"), QStringLiteral("Data1.data-journal"),
        QStringLiteral("Data6.data.Ab12Cd"), QStringLiteral("Data1.data.backup"),
        QStringLiteral("Data0.data.before"), QStringLiteral(".starbloom-Data6.data-Ab12C"),
        QStringLiteral(".starbloom-Data6.data-Ab-12C"),
        QStringLiteral("starbloom-Data6.data-Ab12Cd"), QStringLiteral("notes.txt"),
        QStringLiteral("Other.data.Ab12Cd") };
    for (const QString& name : leftovers + kept) {
        writeFile(folder.filePath(name), "x");
    }
    // The name fits the pattern, "Folder" being six characters, so only its being a folder keeps
    // it.
    ASSERT_TRUE(folder.mkdir(QStringLiteral(".starbloom-Data2.data-Folder")));
    const QString outside = m_temp.filePath(QStringLiteral("outside"));
    writeFile(outside, "keep me");
    // Here too the name fits. The link has to stay, and so does the file it leads to.
    ASSERT_TRUE(
        QFile::link(outside, folder.filePath(QStringLiteral(".starbloom-Data0.data-Link01"))));

    m_store.removeLeftovers();

    for (const QString& name : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    }
    for (const QString& name : kept
            + QStringList { QStringLiteral("Data0.data"), QStringLiteral("Data1.data"),
                QStringLiteral("Data2.data"), QStringLiteral(".starbloom-Data2.data-Folder"),
                QStringLiteral(".starbloom-Data0.data-Link01") }) {
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    }
    EXPECT_EQ(fileBytes(outside), QByteArray("keep me"));
    EXPECT_EQ(read(Table::Preferences).size(), 99);

    // No data folder: nothing happens.
    setDataHome(m_temp.filePath(QStringLiteral("nowhere")));
    // The path now leads to a folder that was never made; the call has to return quietly.
    m_store.removeLeftovers();
}

enum class Damage { RandomBytes, Text, Empty, Truncated, ForeignDatabase, Folder };

// Runs the same test once for each kind of damage. GetParam gives the kind, and damage() turns it
// into a file.
class DamagedTableTest : public SettingsStoreTest, public ::testing::WithParamInterface<Damage> {
protected:
    // Puts the damaged file at the table's path; a real table file for the truncated case.
    void damage(Table table)
    {
        const QString path = m_store.tablePath(table);
        switch (GetParam()) {
        case Damage::RandomBytes: {
            QByteArray bytes(4096, Qt::Uninitialized);
            // The fixed seed gives the same bytes in each run, and as the generator is made anew
            // for each call, in each table too.
            QRandomGenerator generator(42);
            for (char& byte : bytes) {
                byte = static_cast<char>(generator.bounded(256));
            }
            writeFile(path, bytes);
            break;
        }
        case Damage::Text:
            writeFile(path, "width=640\nheight=480\n");
            break;
        case Damage::Empty:
            writeFile(path, QByteArray());
            break;
        case Damage::Truncated: {
            // Starts from a real table and keeps only its first 1024 bytes, so the file begins
            // like a good database but is cut short.
            m_store.createTable(table);
            const QByteArray whole = fileBytes(path);
            // If the file weren't longer than the cut, nothing would be damaged and the case would
            // test a good table.
            ASSERT_GT(whole.size(), 1024);
            writeFile(path, whole.left(1024));
            break;
        }
        case Damage::ForeignDatabase:
            // A good database with the same column names and even a field called Value05, but
            // under another table name.
            execSql(path, "CREATE TABLE Other (field text, value text)");
            execSql(path, "INSERT INTO Other VALUES ('Value05', '3')");
            break;
        case Damage::Folder:
            // A folder stands where the file belongs. Its bytes read as empty before and after, so
            // the comparison still holds.
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        }
    }
};

TEST_P(DamagedTableTest, IsNeverRewrittenAndNothingFails)
{
    m_store.createDataFolder();
    std::map<Table, QByteArray> before;
    for (const Table table : kTables) {
        damage(table);
        before[table] = fileBytes(m_store.tablePath(table));
    }
    // Creating the real table for the truncated case goes through the store, so messages from the
    // setup are dropped before the part under test.
    MessageCapture::messages().clear();

    createAll();
    for (const Table table : kTables) {
        // The number of values is right even for unreadable files, so callers can index the result
        // without checking.
        EXPECT_EQ(read(table).size(), SettingsSchema::rowCount(table));
        m_store.store(table, 0, QStringLiteral("1"));
        m_store.store(table, 5, QStringLiteral("1"));
    }
    // A second launch after the failed stores, since a repair might come only then.
    createAll();

    for (const Table table : kTables) {
        SCOPED_TRACE(tableName(table));
        EXPECT_EQ(fileBytes(m_store.tablePath(table)), before[table]);
        // A journal left beside the file would be replayed by the next program to open it, so none
        // may remain.
        EXPECT_FALSE(QFileInfo::exists(m_store.tablePath(table) + QStringLiteral("-journal")));
    }
    // The only line ever logged is the update failure.
    const QString prefix = QString::fromLatin1(kUpdateError).arg(QString()).chopped(1);
    // The prefix is the message with an empty reason and its last quote cut off, so it ends at the
    // opening quote and matches whatever SQLite gives as the reason.
    for (const QString& message : MessageCapture::messages()) {
        EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
    }
}

const char* damageName(Damage damage)
{
    switch (damage) {
    case Damage::RandomBytes:
        return "RandomBytes";
    case Damage::Text:
        return "Text";
    case Damage::Empty:
        return "Empty";
    case Damage::Truncated:
        return "Truncated";
    case Damage::ForeignDatabase:
        return "ForeignDatabase";
    case Damage::Folder:
        return "Folder";
    }
    return "Unknown";
}

// Found by GoogleTest through the argument's type, so a failing case shows the name of the damage
// and not a number.
void PrintTo(Damage damage, std::ostream* out)
{
    *out << damageName(damage);
}

// The result becomes part of the test's name, which GoogleTest allows to hold letters, digits and
// underscores only.
std::string damageTestName(const ::testing::TestParamInfo<Damage>& param)
{
    return damageName(param.param);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedTableTest,
    ::testing::Values(Damage::RandomBytes, Damage::Text, Damage::Truncated, Damage::ForeignDatabase,
        Damage::Folder),
    damageTestName);

// Table files made to hang, flood or trick the reader. Each is read as the defaults and left
// exactly as it was by reads, stores and the launch.
struct Hostile {
    const char* name;
    // SQL that builds the file. "%1" stands for the usual column list and is filled in by the
    // test; a case without it brings its own columns or a view.
    const char* sql;
};

void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.name;
}

// The same column list as in the store's own Preferences statement, so a case using it differs
// from a real table only in what the case adds.
const char* const kTableColumns = "(ID INTEGER PRIMARY KEY AUTOINCREMENT,field text,value text)";

// Nearly all cases plant "3", in most under Value05, whose default is "14", so a value taken from
// the file shows in the result. The recursive view never runs out of rows. The huge texts are
// 100000 zero bytes as hex, 200000 characters. OneRowTooMany counts from 0 to 99, which is 100
// rows where the schema has 99, and ManyRows repeats one name 300001 times.
const Hostile kHostile[] = {
    { "RecursiveView",
        "create view Preferences as with recursive r(ID,field,value) as (select 1,'a','1' union "
        "all select ID+1,'a','1' from r) select * from r" },
    { "ViewOfRows",
        "create table Rows %1; insert into Rows (field,value) values ('Value05','3'); create view "
        "Preferences as select * from Rows" },
    { "UpdateTrigger",
        "create table Preferences %1; insert into Preferences (field,value) values "
        "('Value05','3'); "
        "create trigger t after update on Preferences begin insert into Preferences (field,value) "
        "select field, value from Preferences; end" },
    { "TriggerElsewhere",
        "create table Preferences %1; create table Log (a); insert into Preferences (field,value) "
        "values ('Value05','3'); create trigger t after insert on Log begin delete from "
        "Preferences; end" },
    { "HugeValue",
        "create table Preferences %1; insert into Preferences (field,value) values "
        "('Value05','3'),('Value07',(select hex(zeroblob(100000))))" },
    { "HugeField",
        "create table Preferences %1; insert into Preferences (field,value) values "
        "('Value05','3'),((select hex(zeroblob(100000))),'1')" },
    { "OneRowTooMany",
        "create table Preferences %1; with recursive n(i) as (select 0 union all select i+1 from n "
        "where i < 99) insert into Preferences (field,value) select printf('Value%02d',i), '3' "
        "from n" },
    { "ManyRows",
        "create table Preferences %1; with recursive n(i) as (select 0 union all select i+1 from n "
        "where i < 300000) insert into Preferences (field,value) select 'Value05', '3' from n" },
    { "ExtraColumn",
        "create table Preferences (ID INTEGER PRIMARY KEY AUTOINCREMENT,field text,value "
        "text,extra text); insert into Preferences (field,value) values ('Value05','3')" },
    { "ColumnsSwapped",
        "create table Preferences (ID INTEGER PRIMARY KEY AUTOINCREMENT,value text,field text); "
        "insert into Preferences (field,value) values ('Value05','3')" },
    { "GeneratedValue",
        "create table Preferences (ID INTEGER PRIMARY KEY AUTOINCREMENT,field text,value text "
        "generated always as ('3') virtual); insert into Preferences (field) values ('Value05')" },
    { "VirtualTable",
        "create virtual table Preferences using fts5(ID, field, value); insert into Preferences "
        "(ID,field,value) values (1,'Value05','3')" },
};

// Adds only the parameter to the usual fixture; each case builds its own file in the test.
class HostileTableTest : public SettingsStoreTest,
                         public ::testing::WithParamInterface<Hostile> { };

TEST_P(HostileTableTest, IsReadAsTheDefaultsAndLeftAlone)
{
    m_store.createDataFolder();
    const QString path = m_store.tablePath(Table::Preferences);
    // arg replaces the lowest-numbered marker, here "%1", so the "%02d" inside the SQL printf
    // stays as it is.
    execSql(path, QString::fromLatin1(GetParam().sql).arg(QLatin1String(kTableColumns)).toUtf8());
    const QByteArray before = fileBytes(path);
    // Makes sure that the planted file has content; two empty results would compare equal and
    // prove nothing.
    ASSERT_FALSE(before.isEmpty());

    EXPECT_EQ(read(Table::Preferences), expectedValues(Table::Preferences));
    // MovieLength is the Value05 row that most cases contain, so an update that got through would
    // have a row to change.
    m_store.store(Preference::MovieLength, QStringLiteral("9"));
    m_store.store(Preference::RocketBirth, QStringLiteral("9"));
    createAll();
    // The defaults have to come back again after the stores and a launch, not just at the first
    // read.
    EXPECT_EQ(read(Table::Preferences), expectedValues(Table::Preferences));

    // One comparison at the end covers both reads, both stores and the launch between them.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

std::string hostileName(const ::testing::TestParamInfo<Hostile>& param)
{
    // The case's name is used as it stands, so new entries need names that GoogleTest accepts and
    // that differ from each other.
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileTableTest, ::testing::ValuesIn(kHostile), hostileName);

TEST_F(SettingsStoreTest, ValuesUpToTheBoundAreStoredAndReadBack)
{
    createAll();
    // The bound is in bytes. The letter takes one byte in UTF-8, so here characters and bytes are
    // the same number.
    const QString longest(SqliteConnection::kMaxTextBytes, QLatin1Char('a'));
    m_store.store(Preference::OpenFolder, longest);
    EXPECT_EQ(read(Table::Preferences).at(0), longest);
    EXPECT_TRUE(MessageCapture::messages().isEmpty());

    // One byte more is refused with a word in the log, and the stored value stays.
    m_store.store(Preference::OpenFolder, longest + QLatin1Char('a'));
    // The longer text is neither cut to fit nor stored as empty; the earlier value is still there.
    EXPECT_EQ(read(Table::Preferences).at(0), longest);
    EXPECT_EQ(MessageCapture::messages().size(), 1);
}

class UncreatableFolderTest : public SettingsStoreTest {
protected:
    // Runs a launch, then a read and a store for each table, and expects defaults, no files and no
    // messages. The caller has to make the data folder impossible to create first.
    void expectEverythingIsANoOp()
    {
        createAll();
        for (const Table table : kAllTables) {
            EXPECT_EQ(read(table), expectedValues(table));
            m_store.store(table, 0, QStringLiteral("1"));
            EXPECT_FALSE(QFileInfo::exists(m_store.tablePath(table)));
        }
        EXPECT_TRUE(MessageCapture::messages().isEmpty())
            << MessageCapture::messages().join('\n').toStdString();
    }
};

TEST_F(UncreatableFolderTest, FileWhereTheFolderBelongs)
{
    // The parent is made, so the only obstacle is the file that takes the data folder's own name.
    QDir().mkpath(m_temp.filePath(QStringLiteral("share")));
    writeFile(m_store.dataFolder(), "not a folder");
    expectEverythingIsANoOp();
    EXPECT_TRUE(QFileInfo(m_store.dataFolder()).isFile());
    // The file in the way belongs to someone else and has to keep its content.
    EXPECT_EQ(fileBytes(m_store.dataFolder()), QByteArray("not a folder"));
}

TEST_F(UncreatableFolderTest, ReadOnlyParent)
{
    const QString parent = m_temp.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(parent));
    // Without write permission nothing can be made inside, so both "share" and the data folder
    // below it are out of reach.
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner);
    setDataHome(parent + QStringLiteral("/share"));
    m_store.createDataFolder();
    // If the folder appeared all the same, this user isn't held by permission bits. The parent
    // gets its rights back before the skip, because the skip leaves the test at once.
    if (QFileInfo::exists(m_store.dataFolder())) {
        QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    expectEverythingIsANoOp();
    // Gives the rights back so that the temporary folder can be removed with everything inside.
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
