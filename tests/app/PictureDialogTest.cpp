/*
 * Drives the picture export dialog through a launched program and checks its controls, its
 * settings file and the commands that depend on it. The dialog runs a modal loop, so checks on the
 * open dialog are passed to whileOpen, which runs them from a timer inside that loop and then
 * closes the dialog. Settings are checked in both directions: storedStrings reads what the dialog
 * wrote, and writeFile puts a prepared file in place before launch() loads it. A relaunch within a
 * test needs m_app.reset() first.
 */
#include "AppFixture.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "app/ToolbarController.h"
#include "picture/ExportDialog.h"
#include "picture/PictureController.h"
#include "picture/PictureName.h"
#include "state/Frame.h"
#include "store/PlistFile.h"
#include "ui/SegmentedControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A control of the main window by its outlet name.
template <typename T> T* outlet(AppDelegate& app, const char* name)
{
    // The search goes by type and object name together. A miss only records a failure and returns
    // null, because EXPECT does not leave the function.
    T* found = app.window()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Longer than the waits made inside an open dialog, which reach at most about 6.2 seconds (1200
// ms, then up to 5000 ms), so the watchdog fires only for a loop that is stuck.
constexpr int kWatchdogMs = 20000;

// Puts a complete XML envelope around the body, so that a damaged-file case differs from a
// readable file in its body alone.
QByteArray xmlPlist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">"
        + body + "</plist>\n";
}

// The strings go in without XML escaping, so they must not contain "<" or "&".
QByteArray stringArray(const std::vector<const char*>& strings)
{
    QByteArray body = "<array>";
    for (const char* s : strings) {
        body += QByteArray("<string>") + s + "</string>";
    }
    return xmlPlist(body + "</array>");
}

// The strings of the file's root array; empty when it is no array of strings.
QStringList storedStrings(const QString& path)
{
    QStringList result;
    const PlistPtr root = PlistFile::read(path);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY) {
        return result;
    }
    for (uint32_t i = 0; i < plist_array_get_size(root.get()); ++i) {
        plist_t node = plist_array_get_item(root.get(), i);
        // One element of another type discards the strings gathered so far, so a partly wrong file
        // cannot pass for a shorter list.
        if (plist_get_node_type(node) != PLIST_STRING) {
            return {};
        }
        char* text = nullptr;
        plist_get_string_val(node, &text);
        result.append(QString::fromUtf8(text));
        // The library hands out an allocated copy of the text, which the caller must free; the
        // node itself still belongs to the array.
        std::free(text);
    }
    return result;
}

class PictureDialogTest : public AppFixture {
protected:
    ExportDialog& dialog() { return *m_app->picture()->exportWindow(); }
    QAction* menuItem(const char* outlet) { return m_app->menus()->item(outlet); }
    QString settingsFile() const { return dataFolder() + "/Data4.data"; }

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Opens the dialog from the File menu, runs `inside` in its modal loop, then closes it
    // with its close button.
    void whileOpen(const std::function<void(ExportDialog&)>& inside)
    {
        ExportDialog& d = dialog();
        bool ran = false;
        // Queued before the command is triggered, because trigger() returns only after the modal
        // loop has ended. The references captured here stay valid for the same reason: this
        // function is still waiting in trigger() while the timer's code runs.
        QTimer::singleShot(0, &d, [&] {
            ran = true;
            inside(d);
            if (d.isVisible()) {
                // A failed assertion leaves only this lambda. The dialog is then still open, and
                // the watchdog is what ends its loop.
                ASSERT_TRUE(d.pictureCancelButton()->isEnabled()) << "the dialog cannot be closed";
                d.pictureCancelButton()->click();
            }
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // The timer is a local object, so it is destroyed on return and cannot stop a loop that a
        // later call starts.
        QObject::connect(&watchdog, &QTimer::timeout, &d, [&] {
            ADD_FAILURE() << "the dialog's loop did not end";
            d.stopModal();
        });
        watchdog.start(kWatchdogMs);
        menuItem("fileExportsettings")->trigger();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(m_app->picture()->isExportOpen());
    }

    // The user picks a popup item.
    static void pick(QComboBox* popup, int index)
    {
        // Setting the index from code does not emit activated, the signal of a choice made by the
        // user, so it is emitted by hand after the index is in place.
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }

    // The user replaces the base name by typing.
    static void type(QLineEdit* field, const QString& text)
    {
        // The old text is removed by key presses as well, so the field sees only typed edits. Each
        // character is an edit of its own: "night/day" is a valid name up to "night" and turns
        // invalid at the slash.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // The text colour of the palette is how the field shows whether its name is accepted: black
    // for valid, red for invalid.
    static bool isBlack(const QLineEdit* field)
    {
        return field->palette().color(QPalette::Text) == QColor(Qt::black);
    }
    static bool isRed(const QLineEdit* field)
    {
        return field->palette().color(QPalette::Text) == QColor(Qt::red);
    }

    // Format index 4 is PNG and compression index 0 is 100%. These values are expected both
    // without a settings file and with one that cannot be used.
    void expectDefaults(const char* what)
    {
        ExportDialog& d = dialog();
        EXPECT_EQ(d.formatPopup()->currentIndex(), 4) << what;
        EXPECT_EQ(d.compressionPopup()->currentIndex(), 0) << what;
        EXPECT_EQ(d.baseNameField()->text(), "Picture") << what;
        EXPECT_TRUE(isBlack(d.baseNameField())) << what;
        EXPECT_TRUE(d.pictureCancelButton()->isEnabled()) << what;
    }

    // The picture and movie commands in the menu and the toolbar.
    void expectCommands(bool enabled, const std::string& what)
    {
        EXPECT_EQ(menuItem("fileExport")->isEnabled(), enabled) << what;
        EXPECT_EQ(menuItem("fileExport2")->isEnabled(), enabled) << what;
        EXPECT_EQ(outlet<QAction>(*m_app, "savepictToolbar")->isEnabled(), enabled) << what;
        EXPECT_EQ(outlet<QAction>(*m_app, "savemovieToolbar")->isEnabled(), enabled) << what;
        // The toolbar keeps its own list of "1" and "0" flags beside the actions, so both are
        // compared; entries 1 and 3 belong to the picture and movie items.
        const QStringList& flags = m_app->toolbar()->toolbarItemState();
        const QString flag = enabled ? "1" : "0";
        EXPECT_EQ(flags.at(1), flag) << what;
        EXPECT_EQ(flags.at(3), flag) << what;
    }

    // Sets up a chosen folder in three steps: the stored file, an array holding one dictionary
    // with a "path" entry, then the text of the path field, and last the validation, which must
    // find both in place.
    void useExportFolder(const QString& folder)
    {
        const PlistPtr root(plist_new_array());
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "path", plist_new_string(folder.toUtf8().constData()));
        // The array takes ownership of the entry here, which is why only the root is held in a
        // PlistPtr.
        plist_array_append_item(root.get(), entry);
        ASSERT_TRUE(PlistFile::write(m_app->state().store().exportFolderPath(), root.get()));
        outlet<QLineEdit>(*m_app, "exportFolderField")->setText(folder);
        m_app->picture()->validateImageExport();
    }
};

TEST_F(PictureDialogTest, FirstOpeningShowsTheDefaultsOverTheMainWindow)
{
    AppDelegate& app = launch();
    ExportDialog& d = dialog();
    ASSERT_EQ(d.formatPopup()->count(), 6);
    EXPECT_EQ(d.formatPopup()->currentText(), "PNG (.png)");
    ASSERT_EQ(d.compressionPopup()->count(), 20);
    EXPECT_EQ(d.compressionPopup()->itemText(0), "100%");
    EXPECT_EQ(d.compressionPopup()->itemText(19), "5%");
    // Confirms that the values above are built-in defaults and were not read from a file.
    EXPECT_FALSE(QFile::exists(settingsFile()));

    whileOpen([&](ExportDialog& open) {
        EXPECT_TRUE(app.picture()->isExportOpen());
        EXPECT_TRUE(open.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &open);
        EXPECT_EQ(open.windowModality(), Qt::ApplicationModal);
        // Titled from the strings file, not left at the keys of the interface file.
        EXPECT_EQ(open.windowTitle(), qtTrId("controlExport3Window"));
        EXPECT_NE(open.windowTitle(), "controlExport3Window");
        EXPECT_EQ(open.baseNameLabel()->text(), qtTrId("controlExport3Label3c"));
        expectDefaults("first opening");
        EXPECT_FALSE(open.compressionPopup()->isEnabled());
        for (const char* outlet : MenuController::kGroupItems) {
            EXPECT_FALSE(menuItem(outlet)->isEnabled()) << outlet;
        }
        const Frame main = Frame::of(*app.window());
        const Frame placed = Frame::of(open);
        // Half a unit can be lost when the widths differ by an odd number: a main window at 100
        // with width 901 has its centre at 550.5, while a dialog 400 wide can only sit at 550 or
        // 551. The vertical offset has no halving and must be exactly 30.
        EXPECT_NEAR(placed.left + placed.width * 0.5, main.left + main.width * 0.5, 1.0);
        EXPECT_EQ(placed.top + placed.height, main.top + main.height - 30);
    });
    EXPECT_TRUE(menuItem("fileExportsettings")->isEnabled());
    EXPECT_TRUE(menuItem("appLoadsettings")->isEnabled());
    // Closing stores nothing.
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(PictureDialogTest, OnlyJpegFormatsUseTheCompressionPopup)
{
    launch();
    whileOpen([&](ExportDialog& d) {
        // Indexed like the format popup: entries 2 and 3 are JPEG and JPEG 2000.
        const bool usesCompression[] = { false, false, true, true, false, false };
        for (int i = 0; i < 6; ++i) {
            pick(d.formatPopup(), i);
            EXPECT_EQ(d.compressionPopup()->isEnabled(), usesCompression[i])
                << d.formatPopup()->itemText(i).toStdString();
        }
    });
}

TEST_F(PictureDialogTest, InvalidNameBlocksClosingAndTheCommandsUntilCorrected)
{
    QTemporaryDir exports;
    launch();
    useExportFolder(exports.path());
    expectCommands(true, "before");

    whileOpen([&](ExportDialog& d) {
        type(d.baseNameField(), ".night");
        EXPECT_TRUE(isRed(d.baseNameField()));
        EXPECT_FALSE(d.pictureCancelButton()->isEnabled());
        expectCommands(false, "while invalid");
        // Neither Escape nor the window's close box leaves the dialog now.
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        // Lets closing that was put off to the event loop take place, so that the check below
        // would notice it.
        QApplication::processEvents();
        EXPECT_TRUE(d.isVisible());

        type(d.baseNameField(), "night");
        EXPECT_TRUE(isBlack(d.baseNameField()));
        EXPECT_TRUE(d.pictureCancelButton()->isEnabled());
        EXPECT_TRUE(outlet<QAction>(*m_app, "savepictToolbar")->isEnabled());
    });
    expectCommands(true, "after closing");
}

TEST_F(PictureDialogTest, AnInvalidNameSaysWhyInTheFieldsTooltip)
{
    launch();
    // Each row breaks one rule and names the text that explains it. The long name consists of
    // ASCII letters of one byte each, so it is exactly one byte over the limit.
    const struct {
        QString name;
        const char* key;
    } cases[] = {
        { "", "pictureNameTooShort" },
        { ".night", "pictureNameLeadingDot" },
        { "   ", "pictureNameBlank" },
        { QString(PictureName::kMaxBaseNameBytes + 1, u'n'), "pictureNameTooLong" },
        { "night/day", "pictureNameSeparator" },
        { "night:day", "pictureNameSeparator" },
    };
    whileOpen([&](ExportDialog& d) {
        for (const auto& c : cases) {
            type(d.baseNameField(), c.name);
            EXPECT_TRUE(isRed(d.baseNameField())) << c.key;
            EXPECT_EQ(d.baseNameField()->toolTip(), qtTrId(c.key)) << c.key;
            // qtTrId returns the key itself when there is no translation. Without this check, a
            // missing text would match on both sides of the comparison above.
            EXPECT_NE(qtTrId(c.key), QString::fromLatin1(c.key)) << "a text of its own";
        }
        type(d.baseNameField(), "night");
        EXPECT_TRUE(isBlack(d.baseNameField()));
        EXPECT_EQ(d.baseNameField()->toolTip(), qtTrId("pictureTipBaseName"));
    });
}

TEST_F(PictureDialogTest, StoredChoicesComeBackOnOpeningAndAfterRelaunch)
{
    launch();
    whileOpen([&](ExportDialog& d) {
        pick(d.formatPopup(), 3);
        pick(d.compressionPopup(), 5);
        type(d.baseNameField(), "Night");
        d.pictureSaveButton()->click();
        // Storing disables the button for a while, which also shows that the click was taken.
        EXPECT_FALSE(d.pictureSaveButton()->isEnabled());
        // Changed after storing: in force for pictures, but not stored.
        pick(d.formatPopup(), 0);
    });
    // The file holds the format index, the compression index and then the base name four times.
    EXPECT_EQ(storedStrings(settingsFile()),
        (QStringList { "3", "5", "Night", "Night", "Night", "Night" }));
    // Closing keeps the unsaved choice, format 0, in the controls. The next opening reads the file
    // again and brings back format 3.
    EXPECT_EQ(dialog().formatPopup()->currentIndex(), 0);

    whileOpen([&](ExportDialog& d) {
        EXPECT_EQ(d.formatPopup()->currentIndex(), 3);
        EXPECT_EQ(d.compressionPopup()->currentIndex(), 5);
        EXPECT_EQ(d.baseNameField()->text(), "Night");
        EXPECT_TRUE(d.compressionPopup()->isEnabled());
    });

    // The running program must be gone before the relaunch, so that the values below can only come
    // from the file.
    m_app.reset();
    launch();
    ExportDialog& d = dialog();
    EXPECT_EQ(d.formatPopup()->currentText(), "JPEG 2000 (.jp2)");
    // The popup goes down in steps of 5%, so index 5 is 100 - 5 * 5 = 75%.
    EXPECT_EQ(d.compressionPopup()->currentText(), "75%");
    EXPECT_EQ(d.baseNameField()->text(), "Night");
    EXPECT_TRUE(d.compressionPopup()->isEnabled());
    EXPECT_TRUE(isBlack(d.baseNameField()));
}

TEST_F(PictureDialogTest, SaveIsUnavailableForOneAndAHalfSeconds)
{
    launch();
    whileOpen([&](ExportDialog& d) {
        type(d.baseNameField(), "First");
        d.pictureSaveButton()->click();
        // A click on a disabled button does nothing, so this name is typed but must not reach the
        // file until the button is available again.
        type(d.baseNameField(), "Second");
        d.pictureSaveButton()->click();
        // Stays below the 1.5 seconds by a margin of 300 ms, so the button must still be disabled.
        QTest::qWait(1200);
        EXPECT_FALSE(d.pictureSaveButton()->isEnabled());
        EXPECT_EQ(storedStrings(settingsFile()).value(2), "First");

        QElapsedTimer waited;
        waited.start();
        // Polls instead of sleeping for a fixed time, so a slow machine gets up to 5 seconds
        // without delaying a fast one.
        while (!d.pictureSaveButton()->isEnabled() && waited.elapsed() < 5000) {
            QTest::qWait(20);
        }
        EXPECT_TRUE(d.pictureSaveButton()->isEnabled());
        d.pictureSaveButton()->click();
        EXPECT_EQ(storedStrings(settingsFile()).value(2), "Second");
    });
}

TEST_F(PictureDialogTest, CommandsNeedFolderAnimationAndValidName)
{
    QTemporaryDir exports;
    AppDelegate& app = launch();
    enum class Folder { Existing, Missing, NoFile, Garbage };
    // A row is expected to enable the commands only if the folder exists, the animation runs and
    // the name is valid. The rows share one launched program, so each sets the switch and the name
    // again.
    const struct {
        Folder folder;
        bool running;
        const char* name;
        bool enabled;
    } cases[] = {
        { Folder::Existing, true, "Picture", true },
        { Folder::Existing, false, "Picture", false },
        { Folder::Existing, true, ".x", false },
        { Folder::Existing, true, "a:b", false },
        { Folder::Missing, true, "Picture", false },
        { Folder::NoFile, true, "Picture", false },
        { Folder::Garbage, true, "Picture", false },
        { Folder::NoFile, false, "", false },
        { Folder::Existing, true, " Night", true },
    };
    SegmentedControl* onoff = app.toolbar()->onoffControl();
    for (const auto& c : cases) {
        const std::string what = std::string(c.name) + " folder "
            + std::to_string(static_cast<int>(c.folder)) + (c.running ? " on" : " off");
        switch (c.folder) {
        case Folder::Existing:
            useExportFolder(exports.path());
            break;
        case Folder::Missing:
            useExportFolder(exports.path() + "/gone");
            break;
        case Folder::NoFile:
            // This case and the next change the stored file alone; the path field keeps the text
            // an earlier row gave it.
            QFile::remove(app.state().store().exportFolderPath());
            break;
        case Folder::Garbage:
            writeFile(app.state().store().exportFolderPath(), "not a property list");
            break;
        }
        // The on/off switch and the base name as the user changes them.
        onoff->segment(c.running ? 0 : 1)->click();
        // setText does not emit textEdited, the signal of typing, so the controller is told of the
        // name directly.
        dialog().baseNameField()->setText(QString::fromLatin1(c.name));
        app.picture()->baseNameChanged(QString::fromLatin1(c.name));
        expectCommands(c.enabled, what);
    }
}

TEST_F(PictureDialogTest, DamagedSettingsFileLoadsAsDefaults)
{
    const PlistPtr root(plist_new_array());
    for (const char* s : { "2", "19", "Stars", "Stars", "Stars", "Stars" }) {
        plist_array_append_item(root.get(), plist_new_string(s));
    }
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &binary, &length);
    // The byte array copies the buffer, which is why the library's memory can be released on the
    // next line.
    const QByteArray binaryForm(binary, static_cast<qsizetype>(length));
    plist_to_bin_free(binary);

    // Most rows have a single defect, such as a wrong root, too few strings or an index just out
    // of range: 6 for six formats, 20 for twenty compression steps. The row with the NUL byte
    // passes its length of 74, because a plain C string would end at that byte.
    const QByteArray cases[] = {
        "no property list at all",
        xmlPlist("<dict><key>format</key><string>2</string></dict>"),
        stringArray({ "2", "5" }),
        xmlPlist("<array><integer>2</integer><string>5</string><string>Night</string></array>"),
        stringArray({ "6", "5", "Night", "Night", "Night", "Night" }),
        stringArray({ "-1", "5", "Night", "Night", "Night", "Night" }),
        stringArray({ "2", "20", "Night", "Night", "Night", "Night" }),
        // The property-list library aborted the program on a NUL byte in a string.
        xmlPlist(QByteArray("<array><string>2</string><string>5</string><string>Ni\0ght</string>"
                            "</array>",
            74)),
        // And overflowed its stack on deep nesting.
        xmlPlist("<array>" + QByteArray("<array>").repeated(300000)),
        // The program writes XML only; the binary form is not read.
        binaryForm,
    };
    for (const QByteArray& bytes : cases) {
        writeFile(settingsFile(), bytes);
        launch();
        expectDefaults(bytes.left(60).constData());
        // The program is shut down before the file is read back, so a write made on quitting would
        // be noticed too. An unusable file must keep its exact bytes.
        m_app.reset();
        QFile kept(settingsFile());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes) << bytes.left(60).constData();
    }
}

TEST_F(PictureDialogTest, IndicesReadTheLeadingNumberAndAnInvalidStoredNameShowsRed)
{
    writeFile(
        settingsFile(), stringArray({ "2abc", " 19", ".Stars", ".Stars", ".Stars", ".Stars" }));
    launch();
    // The dialog is examined without opening it: with its close button disabled, whileOpen could
    // not leave it.
    ExportDialog& d = dialog();
    EXPECT_EQ(d.formatPopup()->currentText(), "JPEG (.jpg)");
    // Leading spaces are skipped, so " 19" reads as 19, which is 100 - 19 * 5 = 5%.
    EXPECT_EQ(d.compressionPopup()->currentText(), "5%");
    EXPECT_EQ(d.baseNameField()->text(), ".Stars");
    EXPECT_TRUE(isRed(d.baseNameField()));
    EXPECT_FALSE(d.pictureCancelButton()->isEnabled());
    m_app.reset();

    // Text that is no number reads as 0, like everywhere else.
    writeFile(settingsFile(), stringArray({ "two", "5", "Night", "Night", "Night", "Night" }));
    launch();
    // Index 0 is in range, so the file counts as usable and its other values are kept; with the
    // defaults these would be 4, 0 and "Picture".
    EXPECT_EQ(dialog().formatPopup()->currentIndex(), 0);
    EXPECT_EQ(dialog().compressionPopup()->currentIndex(), 5);
    EXPECT_EQ(dialog().baseNameField()->text(), "Night");
}

} // namespace
