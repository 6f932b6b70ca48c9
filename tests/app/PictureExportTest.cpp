/*
 * Tests how an exported picture gets its file name, how the stage is cut out of a window capture,
 * and the whole picture command from dialog controls to written file. The first two parts call
 * PictureName and StageSnapshot directly. The last launches the program with a temporary export
 * folder, and its savePicture starts the command and then waits, because files are written on
 * another thread. Failures are observed through WarningLog, which takes over Qt's message handler
 * for as long as it lives.
 */
#include "AppFixture.h"
#include "StoredRows.h"

#include "app/MainWindow.h"
#include "emitter/FireworksController.h"
#include "particles/Simulation.h"
#include "picture/ExportDialog.h"
#include "picture/PictureController.h"
#include "picture/PictureName.h"
#include "picture/StageSnapshot.h"
#include "stage/StageSize.h"
#include "stage/StageView.h"
#include "state/StageSizeModel.h"
#include "store/PlistFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// A control of the main window by its outlet name.
template <typename T> T* outlet(AppDelegate& app, const char* name)
{
    T* found = app.window()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Collects the warnings logged while it lives, from any thread.
class WarningLog {
public:
    // The lines are shared by the whole class, so only one log may live at a time. They are
    // cleared before the handler is installed, when no other thread can be adding to them through
    // it.
    WarningLog()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    // Puts back the handler that was active before, so messages outside the log's lifetime go
    // where they went earlier.
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // logging.
    static QStringList lines()
    {
        const QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    // Qt takes a plain function pointer with no object attached, which is why this function and
    // the data it fills are static. Messages of other types are dropped while the log lives.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg) {
            const QMutexLocker lock(&s_mutex);
            s_lines.append(text);
        }
    }

    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Hidden entries and folders are listed too, so a temporary file left behind shows up. The result
// is sorted by name, which lets tests compare it with a fixed list; without filters each name
// matches.
QStringList filesIn(const QString& folder, const QStringList& filters = {})
{
    return QDir(folder).entryList(
        filters, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Opening for writing is enough to create an empty file. A failure ends only this helper, not the
// test that called it.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// ---------------------------------------------------------------------------------------------
// File naming and the base-name test

struct NamingCase {
    const char* what;
    std::vector<std::string> existing; // "name/" is a folder
    int existingNumbered; // Picture_001.png ... Picture_<n>.png also exist
    // Handed to freePath as its last argument: if true, the plain name is not tried and the search
    // starts at _001.
    bool numberFirst;
    const char* expected;
};

class FreeNameTest : public ::testing::TestWithParam<NamingCase> { };

TEST_P(FreeNameTest, FirstFreeNameNeverReplacesAnything)
{
    const NamingCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const std::string& name : c.existing) {
        const QString path = dir.filePath(QString::fromStdString(name));
        // mkpath accepts the trailing slash, so the marker needs no removal before the folder is
        // made.
        if (path.endsWith(u'/')) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            touch(path);
        }
    }
    // Uses the program's own naming, so the padding is the one freePath looks for: number 7 gives
    // Picture_007.png.
    for (int n = 1; n <= c.existingNumbered; ++n) {
        touch(PictureName::picturePath(dir.path(), "Picture", n, "png"));
    }
    const QString path = PictureName::freePath(dir.path(), "Picture", "png", c.numberFirst);
    EXPECT_EQ(path, dir.filePath(QString::fromLatin1(c.expected))) << c.what;
}

// With the plain name and _001 to _009 taken, the search ends at Picture_010.png; past _999 the
// number simply grows to four digits. The row with "Picture.PNG" expects upper and lower case to
// be different names, as on a case-sensitive file system.
INSTANTIATE_TEST_SUITE_P(Naming, FreeNameTest,
    ::testing::Values(NamingCase { "empty folder", {}, 0, false, "Picture.png" },
        NamingCase { "plain name taken", { "Picture.png" }, 0, false, "Picture_001.png" },
        NamingCase { "up to _009 taken", { "Picture.png" }, 9, false, "Picture_010.png" },
        NamingCase { "up to _099 taken", { "Picture.png" }, 99, false, "Picture_100.png" },
        NamingCase { "up to _999 taken", { "Picture.png" }, 999, false, "Picture_1000.png" },
        NamingCase { "other formats do not count", { "Picture.jpg", "Picture.PNG" }, 0, false,
            "Picture.png" },
        NamingCase { "numbering on, empty folder", {}, 0, true, "Picture_001.png" },
        NamingCase {
            "numbering on ignores the plain name", { "Picture.png" }, 0, true, "Picture_001.png" },
        NamingCase { "numbering on skips taken numbers", {}, 2, true, "Picture_003.png" },
        NamingCase {
            "a gap is filled", { "Picture.png", "Picture_002.png" }, 0, false, "Picture_001.png" },
        NamingCase { "a folder of that name counts as taken", { "Picture.png/" }, 0, false,
            "Picture_001.png" }));

TEST(PictureName, DanglingLinkCountsAsTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // QFile::exists follows links and says false for one whose target is missing, so a free-name
    // search has to look at the link itself.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere/else.png"), dir.filePath("Picture.png")));
    EXPECT_EQ(PictureName::freePath(dir.path(), "Picture", "png", false),
        dir.filePath("Picture_001.png"));
}

TEST(PictureName, NumberTextHasAtLeastThreeDigits)
{
    // Three is a minimum width, not a limit: short numbers are padded with zeros and longer ones
    // are left whole.
    EXPECT_EQ(PictureName::numberText(7), "007");
    EXPECT_EQ(PictureName::numberText(42), "042");
    EXPECT_EQ(PictureName::numberText(100), "100");
    EXPECT_EQ(PictureName::numberText(1234), "1234");
}

TEST(PictureName, LongNamesLeaveRoomForTheNumberAndExtension)
{
    // The halves and quarters below are rounded down, so the accepted names are at or just under
    // the limit. "ab" adds two bytes because, with an odd limit, the two-byte letters already end
    // one byte short and a single letter would still fit.
    const int most = PictureName::kMaxBaseNameBytes;
    // Counted in UTF-8: "é" takes two bytes, "🎆" four.
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        { QString(most, u'a'), true },
        { QString(most + 1, u'a'), false },
        { QString(most / 2, QChar(0x00e9)), true },
        { QString(most / 2, QChar(0x00e9)) + QStringLiteral("ab"), false },
        { QString::fromUtf8("\U0001f386").repeated(most / 4), true },
        { QString::fromUtf8("\U0001f386").repeated(most / 4 + 1), false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureName::isValidName(c.name, 1), c.valid) << c.name.toUtf8().size();
    }
    // The longest accepted name can be written with any number the counter reaches.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The largest number has 19 digits, the longest text the counter can add. Opening the file as
    // well as measuring its name shows that the file system accepts it.
    for (const qint64 n : { qint64 { 0 }, qint64 { 1 }, std::numeric_limits<qint64>::max() }) {
        const QString path = PictureName::picturePath(dir.path(), QString(most, u'a'), n, "jp2");
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), PictureName::kMaxFileNameBytes);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << n << file.errorString().toStdString();
    }
}

TEST(PictureName, NameTestTable)
{
    // The minimum length and the visibility rule work separately: "ab" is too short for a minimum
    // of 3, while a zero-width space is refused although it is one character long. A single
    // visible letter is enough to accept a name that also has invisible ones. A lone newline is
    // accepted, unlike tabs and spaces.
    const struct {
        const char* name;
        int minLength;
        bool valid;
    } cases[] = {
        { "Picture", 1, true },
        { " a", 1, true },
        { "a b.c", 1, true },
        { "Nacht 2024-12-31", 1, true },
        { "", 1, false },
        { "", 0, false },
        { " ", 1, false },
        { "\t \t", 1, false },
        { "\u00a0", 1, false },
        { ".", 1, false },
        { ".hidden", 1, false },
        { ":", 1, false },
        { "a:b", 1, false },
        { "/", 1, false },
        { "../escape", 1, false },
        { "sub/name", 1, false },
        { "ab", 3, false },
        { "abc", 3, true },
        // Names that show nothing.
        { "\u200b", 1, false },
        { "\u200b\u200c\u200d\ufeff", 1, false },
        { " \u2060\u00ad ", 1, false },
        { "\u3164", 1, false },
        { "\U000e0020", 1, false },
        { "\u200bA", 1, true },
        { "\n", 1, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureName::isValidName(QString::fromUtf8(c.name), c.minLength), c.valid)
            << '"' << c.name << "\" min " << c.minLength;
        // baseName takes no minimum, so only the rows with a minimum of 1 can be compared with it.
        // An accepted name must come back unchanged, spaces included.
        if (c.minLength == 1) {
            EXPECT_EQ(PictureName::baseName(QString::fromUtf8(c.name)),
                c.valid ? QString::fromUtf8(c.name) : QStringLiteral("Picture"))
                << c.name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Snapshot geometry

// Each pixel encodes its own position: red = x, green = y (top-left origin).
QImage positionImage(int w, int h)
{
    // One byte per colour holds a coordinate, so neither side may exceed 256. The constant blue
    // keeps even pixel (0, 0) different from black.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, qRgb(x, y, 200));
        }
    }
    return image;
}

TEST(StageSnapshot, CropIsMeasuredFromTheBottomLeftAndTransparentOutside)
{
    const QImage source = positionImage(40, 30);
    // Inside: 4 x 3 from (5, 2) above the bottom-left corner, so top row y = 30 - 2 - 3.
    const QImage inside = StageSnapshot::crop(source, QRectF(5, 2, 4, 3));
    ASSERT_EQ(inside.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(inside.pixel(x, y), qRgb(5 + x, 25 + y, 200)) << x << "," << y;
        }
    }
    // Sticking out at the right and the top: the outside part stays transparent.
    const QImage outside = StageSnapshot::crop(source, QRectF(36, 27, 8, 6));
    // The top row of the crop is 30 - 27 - 6 = -3 in the source, so its rows 0 to 2 lie above the
    // image. Columns 36 to 39 exist, 40 to 43 do not. What remains is columns 0 to 3 of rows 3 to
    // 5, and crop pixel (3, 5) is source pixel (39, 2).
    ASSERT_EQ(outside.size(), QSize(8, 6));
    EXPECT_EQ(qAlpha(outside.pixel(7, 0)), 0);
    EXPECT_EQ(qAlpha(outside.pixel(3, 2)), 0);
    EXPECT_EQ(qAlpha(outside.pixel(3, 3)), 255);
    EXPECT_EQ(outside.pixel(3, 5), qRgb(39, 2, 200));
    EXPECT_EQ(qAlpha(outside.pixel(4, 5)), 0);
    EXPECT_EQ(qAlpha(outside.pixel(0, 2)), 0);
    // Nothing to cut.
    EXPECT_TRUE(StageSnapshot::crop(source, QRectF(5, 2, 0, 3)).isNull());
    // A million by a million points would be 10^12 pixels. The answer is a null image, as for an
    // empty area, so callers have to test for it.
    EXPECT_TRUE(StageSnapshot::crop(source, QRectF(5, 2, 1e6, 1e6)).isNull());
}

TEST(StageSnapshot, HalvingBringsAHighDensityCaptureToPoints)
{
    // A 2x capture of a 20 x 10 point window whose left half is white.
    QImage capture(40, 20, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the right half must be filled as well.
    capture.fill(Qt::black);
    // Painted before the pixel ratio is set, so the coordinates are device pixels and 20 of the 40
    // columns turn white. The painter is a temporary and has finished with the image at the end of
    // this statement.
    QPainter(&capture).fillRect(0, 0, 20, 20, Qt::white);
    capture.setDevicePixelRatio(2.0);
    const QImage half = StageSnapshot::halve(capture);
    EXPECT_EQ(half.size(), QSize(20, 10));
    EXPECT_EQ(half.devicePixelRatio(), 1.0);
    // After halving, columns 0 to 9 are white and 10 to 19 black. The crop below begins at column
    // 5, so its column 9 is column 14 and black; column 14 of the uncut capture would still be
    // white.
    EXPECT_EQ(half.pixel(2, 5), qRgb(255, 255, 255));
    EXPECT_EQ(half.pixel(17, 5), qRgb(0, 0, 0));
    // The crop is then in points: a high-density capture is not cropped in device pixels.
    EXPECT_EQ(StageSnapshot::crop(half, QRectF(5, 2, 10, 6)).pixel(9, 0), qRgb(0, 0, 0));
}

TEST(StageSizeModel, SizeFieldsReadAsNumbers)
{
    // The leading number counts and the rest is ignored. Text without a number, negative values
    // and infinity all give 0. Both 640 and 700.5 are exact as floats, so they can be compared for
    // equality.
    EXPECT_EQ(StageSizeModel::lengthFromText("640"), 640.0F);
    EXPECT_EQ(StageSizeModel::lengthFromText(" 700.5px"), 700.5F);
    EXPECT_EQ(StageSizeModel::lengthFromText("abc"), 0.0F);
    EXPECT_EQ(StageSizeModel::lengthFromText("-480"), 0.0F);
    EXPECT_EQ(StageSizeModel::lengthFromText("inf"), 0.0F);
}

// ---------------------------------------------------------------------------------------------
// The picture command end to end

class SavePictureTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The base class prepares its part first; an invalid temporary folder then stops the test
        // before it launches anything.
        AppFixture::SetUp();
        ASSERT_TRUE(m_exports.isValid());
    }

    // Launches with the export folder chosen: its file exists and the path control shows it.
    AppDelegate& launchWithExportFolder(const QString& folder)
    {
        // Launching comes first because the path of the folder file is taken from the program's
        // state.
        AppDelegate& app = launch();
        const PlistPtr root(plist_new_array());
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "path", plist_new_string(folder.toUtf8().constData()));
        plist_array_append_item(root.get(), entry);
        // ASSERT can only be used in functions that return nothing, so a failed write is recorded
        // with EXPECT and the launch continues.
        EXPECT_TRUE(PlistFile::write(app.state().store().exportFolderPath(), root.get()));
        outlet<QLineEdit>(app, "exportFolderField")->setText(folder);
        app.picture()->validateImageExport();
        return app;
    }

    // Lets rockets burst so the stage has bright sparks, then draws that frame. The display
    // is seeded afresh on every run; a fixed seed makes the picture the same each time.
    void runFireworks(AppDelegate& app)
    {
        auto& sim = app.firecontroller()->simulation();
        // Set before reset(), so that the run starts over from this seed.
        sim.layer().seed = 20241231;
        sim.reset();
        // 480 steps of a sixtieth of a second make 8 seconds of fireworks without waiting for real
        // time.
        for (int i = 0; i < 60 * 8; ++i) {
            sim.step(1.0 / 60.0);
        }
        // The steps went straight to the simulation, so the view is asked once to draw the final
        // state.
        app.window()->fireworksView()->refresh();
    }

    ExportDialog& dialog() { return *m_app->picture()->exportWindow(); }

    void choose(int format, int compression)
    {
        // Changing the index from code does not emit activated, so the picture gets these values
        // only if the command reads the controls when it runs.
        dialog().formatPopup()->setCurrentIndex(format);
        dialog().compressionPopup()->setCurrentIndex(compression);
    }

    // The command (whether or not its items are enabled), and its file written.
    void savePicture()
    {
        m_app->picture()->savePicture();
        // The file is written on another thread, so the folder must not be examined before this
        // returns.
        m_app->picture()->waitForPictures();
    }

    QString exports() const { return m_exports.path(); }

    QTemporaryDir m_exports;
};

int brightPixels(const QImage& image)
{
    int bright = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The strongest channel decides, so coloured sparks count as well: pure blue has a
            // channel of 255, although its grey value is only 39.
            bright += std::max({ qRed(p), qGreen(p), qBlue(p) }) > 160 ? 1 : 0;
        }
    }
    return bright;
}

TEST_F(SavePictureTest, PngShowsExactlyTheStage)
{
    AppDelegate& app = launchWithExportFolder(exports());
    runFireworks(app);
    // As the toolbar sends it.
    QAction* toolbarItem = outlet<QAction>(app, "savepictToolbar");
    ASSERT_TRUE(toolbarItem->isEnabled());
    toolbarItem->trigger();
    app.picture()->waitForPictures();

    ASSERT_EQ(filesIn(exports()), QStringList { "Picture.png" });
    const QImage written(exports() + "/Picture.png");
    ASSERT_EQ(written.size(), QSize(640, 480));
    // Both images are brought to RGB32 because QImage treats different formats as unequal.
    const QImage stage
        = app.window()->fireworksView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Two black images would be equal too, so the stage must show sparks before the comparison
    // means anything.
    EXPECT_GT(brightPixels(stage), 50);
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), stage);
}

TEST_F(SavePictureTest, QuickSavesGetConsecutiveNumbersInOrder)
{
    launchWithExportFolder(exports());
    // No wait in between: the second name must skip the one still being written.
    for (int i = 0; i < 3; ++i) {
        m_app->picture()->savePicture();
    }
    m_app->picture()->waitForPictures();
    EXPECT_EQ(
        filesIn(exports()), (QStringList { "Picture.png", "Picture_001.png", "Picture_002.png" }));
}

TEST_F(SavePictureTest, NumberingOptionNumbersTheFirstPicture)
{
    {
        AppDelegate& first = launch();
        // The option is stored by one run of the program and picked up by the next, so the test
        // covers reading it at launch.
        storeRow(
            first.state(), SettingsTable::General, QStringLiteral("Value04"), QStringLiteral("1"));
        // Ends the first run; the reference to it is dead from here on, and the inner block keeps
        // it out of the later code.
        m_app.reset();
    }
    launchWithExportFolder(exports());
    savePicture();
    savePicture();
    EXPECT_EQ(filesIn(exports()), (QStringList { "Picture_001.png", "Picture_002.png" }));
}

TEST_F(SavePictureTest, FormatAndCompressionComeFromTheDialogControls)
{
    launchWithExportFolder(exports());
    runFireworks(*m_app);
    // Format 2 is JPEG, saved at index 0 (100%) and then at index 19 (5%); format 5 is TIFF. The
    // second JPEG finds its name taken and becomes Picture_001.jpg, while the TIFF has another
    // extension and gets the plain name.
    choose(2, 0);
    savePicture();
    choose(2, 19);
    savePicture();
    choose(5, 19);
    savePicture();
    ASSERT_EQ(
        filesIn(exports()), (QStringList { "Picture.jpg", "Picture.tif", "Picture_001.jpg" }));
    const qint64 best = QFileInfo(exports() + "/Picture.jpg").size();
    const qint64 worst = QFileInfo(exports() + "/Picture_001.jpg").size();
    // All files show the same frame, since nothing steps the simulation by hand between them, so
    // the difference in size is down to compression. The sparks give the encoder detail to lose.
    EXPECT_GT(best, worst * 2);
    EXPECT_EQ(QImage(exports() + "/Picture_001.jpg").size(), QSize(640, 480));
    EXPECT_EQ(QImage(exports() + "/Picture.tif").size(), QSize(640, 480));
}

TEST_F(SavePictureTest, InvalidBaseNamesFallBackToPictureInsideTheFolder)
{
    const QString folder = exports() + "/inner";
    ASSERT_TRUE(QDir().mkpath(folder));
    launchWithExportFolder(folder);
    for (const char* name : { "../escape", "/", "a:b", ".hidden", " " }) {
        dialog().baseNameField()->setText(QString::fromLatin1(name));
        savePicture();
    }
    // The export folder lies one level inside the temporary one, so a file written for "../escape"
    // would appear here next to "inner".
    EXPECT_EQ(filesIn(exports()), QStringList { "inner" });
    // All five names are replaced by "Picture", so the files are Picture.png and Picture_001.png
    // to Picture_004.png.
    EXPECT_EQ(filesIn(folder).size(), 5);
    EXPECT_TRUE(QFile::exists(folder + "/Picture_004.png"));

    dialog().baseNameField()->setText(" Night");
    savePicture();
    EXPECT_TRUE(QFile::exists(folder + "/ Night.png"));
}

TEST_F(SavePictureTest, StageSizeFieldsSetTheCrop)
{
    AppDelegate& app = launchWithExportFolder(exports());
    // A size the window was not given: the crop follows the fields, transparent beyond.
    outlet<QLineEdit>(app, "stageWidthField")->setText("700");
    // Setting the text does not tell the stage-size model, so the fields ask for more than the
    // window shows.
    outlet<QLineEdit>(app, "stageHeightField")->setText("500");
    savePicture();
    const QImage written(exports() + "/Picture.png");
    ASSERT_EQ(written.size(), QSize(700, 500));
    // The crop is anchored at the bottom left, so the missing part is at the right and the top:
    // the upper right corner is transparent, while a pixel at the lower left comes from the
    // window.
    EXPECT_EQ(qAlpha(written.pixel(699, 0)), 0);
    EXPECT_EQ(qAlpha(written.pixel(10, 499)), 255);
}

TEST_F(SavePictureTest, FailuresWriteNothingAndLogOneLine)
{
    const QString gone = exports() + "/gone";
    AppDelegate& app = launchWithExportFolder(gone);
    QLineEdit* path = outlet<QLineEdit>(app, "exportFolderField");
    // Creating files in /proc fails for every user, root included.
    const QString unwritable = QStringLiteral("/proc");
    struct Case {
        const char* what;
        std::function<void()> setUp;
        // The place watched for new files. With a missing folder this is its parent, since the
        // folder itself cannot be listed.
        QString folder;
    } cases[] = {
        { "folder gone", [&] { path->setText(gone); }, exports() },
        { "no permission", [&] { path->setText(unwritable); }, unwritable },
        { "main window hidden",
            [&] {
                // Restores a usable folder after the cases before it, so the hidden window is the
                // only cause left. The cases build on each other and depend on this order.
                path->setText(exports());
                app.window()->hide();
            },
            exports() },
        { "stage size unreadable",
            [&] {
                // Undoes the previous case, leaving the width that reads as 0 as the only reason
                // to fail.
                app.window()->show();
                outlet<QLineEdit>(app, "stageWidthField")->setText("abc");
            },
            exports() },
    };
    for (const Case& c : cases) {
        c.setUp();
        // Temporary files, too, are named after the picture.
        const QStringList ours { "*Picture*" };
        // Entries in /proc come and go with running processes, so an unfiltered list could change
        // between the two readings by itself.
        const QStringList before = filesIn(c.folder, ours);
        // Created after the set-up, so only warnings from the save itself are counted, and
        // destroyed before the next case starts.
        WarningLog log;
        savePicture();
        EXPECT_EQ(filesIn(c.folder, ours), before) << c.what;
        EXPECT_EQ(log.lines().size(), 1) << c.what << ": " << log.lines().join('|').toStdString();
    }
    EXPECT_TRUE(filesIn(exports()).isEmpty());
}

TEST_F(SavePictureTest, AFailedPictureIsToldInTheWindowWithItsFileAndReason)
{
    AppDelegate& app = launchWithExportFolder(exports());
    QLineEdit* path = outlet<QLineEdit>(app, "exportFolderField");
    const QString gone = exports() + "/gone";
    const QString plain = exports() + "/plain";
    QFile plainFile(plain);
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    struct Case {
        const char* what;
        QString folder;
        // The path the message must contain: the picture's file when writing fails, but the folder
        // when the folder is at fault.
        QString named;
        QString says;
    } cases[] = {
        // The writer finds out on its own thread.
        { "no permission", QStringLiteral("/proc"), QStringLiteral("/proc/Picture.png"),
            QString() },
        { "folder gone", gone, gone, QStringLiteral("does not exist") },
        { "a file", plain, plain, QStringLiteral("is not a folder") },
    };
    for (const Case& c : cases) {
        path->setText(c.folder);
        WarningLog log;
        savePicture();
        // A failure found on the writer's thread may reach the window through the event loop, so
        // pending events are handled before the message is read.
        QApplication::processEvents();
        const QString message = app.window()->message();
        EXPECT_TRUE(message.contains(c.named)) << c.what << ": " << message.toStdString();
        // The check below takes the first line, so an empty list must end the test here. It
        // compares the text after the line's first colon: from "label: reason" that is "reason".
        ASSERT_EQ(log.lines().size(), 1) << c.what;
        // The same reason as the log line, which is the system's.
        EXPECT_TRUE(message.contains(log.lines().front().section(':', 1).trimmed()))
            << c.what << ": " << message.toStdString();
        EXPECT_FALSE(message.contains("Unknown error")) << c.what;
        EXPECT_TRUE(message.contains(c.says)) << c.what << ": " << message.toStdString();
    }
    EXPECT_EQ(filesIn(exports()), QStringList { QStringLiteral("plain") });
    // Nothing waits for the user.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SavePictureTest, AStageLargerThanTheScreenIsPicturedWhole)
{
    AppDelegate& app = launchWithExportFolder(exports());
    QLineEdit* width = outlet<QLineEdit>(app, "stageWidthField");
    QLineEdit* height = outlet<QLineEdit>(app, "stageHeightField");
    width->setText("1500");
    // Unlike setText alone, this makes the model take over the size, so the stage itself grows. It
    // is called for each field after its text is in place.
    app.stageSize()->controlTextDidChange(width);
    height->setText("1100");
    app.stageSize()->controlTextDidChange(height);
    QApplication::processEvents();
    StageView* stage = app.window()->fireworksView();
    ASSERT_EQ(stage->size(), QSize(1500, 1100));
    // A precondition: if the window held the whole stage, a capture of the visible part would pass
    // as well.
    ASSERT_LT(app.window()->width(), 1500) << "the screen holds less than the stage";
    // Runs after the resize, so the frame is drawn at the new size.
    runFireworks(app);
    savePicture();
    const QImage written(exports() + "/Picture.png");
    ASSERT_EQ(written.size(), QSize(1500, 1100));
    // Every part of it, also what the window does not show, is the stage's rendering.
    const QImage drawn = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(brightPixels(drawn), 50);
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), drawn);
    // The conversion to RGB32 above ignores alpha, so transparency is checked on the written
    // image, at two opposite corners.
    EXPECT_EQ(written.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(written.pixelColor(1499, 1099).alpha(), 255);
}

TEST_F(SavePictureTest, AStageTooLargeForAPictureIsRefusedAndTold)
{
    AppDelegate& app = launchWithExportFolder(exports());
    QLineEdit* width = outlet<QLineEdit>(app, "stageWidthField");
    QLineEdit* height = outlet<QLineEdit>(app, "stageHeightField");
    width->setText("20000");
    app.stageSize()->controlTextDidChange(width);
    height->setText("20000");
    app.stageSize()->controlTextDidChange(height);
    QApplication::processEvents();
    // The stage really takes the size, 400 million pixels or 1.6 GB at four bytes each, so the
    // refusal comes from taking the picture and not from the size fields.
    ASSERT_EQ(app.window()->fireworksView()->size(), QSize(20000, 20000));
    savePicture();
    EXPECT_TRUE(filesIn(exports()).isEmpty());
    // The message names the file that would have been written, although none was created.
    EXPECT_TRUE(app.window()->message().contains(exports() + "/Picture.png"));
    // Asks the snapshot directly: the refusal is a null image. The limit lies somewhere between
    // the 64 million pixels of the size accepted below and these 400 million.
    EXPECT_TRUE(StageSnapshot::ofWindow(*app.window(), QSizeF(20000, 20000), false).isNull());
    // Within the limit, a stage of any size is pictured from its own rendering.
    EXPECT_EQ(StageSnapshot::ofWindow(*app.window(), QSizeF(8000, 8000), false).size(),
        QSize(8000, 8000));
}

} // namespace
