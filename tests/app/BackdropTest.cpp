/*
 * Drives the application, started on a temporary home, through the life of a backdrop picture:
 * opening, dropping, fitting, dimming, clearing, restoring after a restart, and drawing into
 * snapshots and movie frames. A test writes a picture to disk, hands it to the open command or
 * drops it on the stage, and waits for the controller's loaded signal before it looks at the
 * stage, the menu items or the stored copy. Loading finishes in the event loop, so nothing about
 * the new picture may be checked before that signal. A restart is played by destroying the
 * application and launching again on the same data folder.
 */
#include "PanelDriver.h"
#include "TempHomeFixture.h"

#include "app/BackdropController.h"
#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "emitter/FireworksController.h"
#include "movie/RecordingRenderer.h"
#include "particles/Renderer.h"
#include "picture/StageSnapshot.h"
#include "prefs/OpenCommand.h"
#include "stage/StageView.h"
#include "store/SettingsStore.h"

#include <QAction>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

class BackdropTest : public TempHomeFixture {
protected:
    QString picture(const QString& name, QSize size, QColor colour, const char* format = "PNG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_documents + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    BackdropController& backdrop() { return *m_app->backdrop(); }
    StageView& stage() { return *m_app->window()->fireworksView(); }
    QString storedCopy() const
    {
        return dataFolder() + QLatin1Char('/') + QLatin1String(BackdropController::kFileName);
    }

    // Hands the file over as a drop on the guide's drop box does, and waits for the outcome.
    void openAndWait(const QString& path)
    {
        // The spy has to exist before the file is handed over. Its wait() counts only signals that
        // arrive while it runs, so loaded must come from the event loop after acceptPicture has
        // returned; one emitted inside that call would let the wait run out.
        QSignalSpy loaded(&backdrop(), &BackdropController::loaded);
        m_app->openCommand()->acceptPicture(path, false);
        // The signal also comes for a file that is turned down, so the failing cases can use this
        // helper too. A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(loaded.wait(20000)) << path.toStdString();
    }

    QAction* item(const char* name)
    {
        // Null when no action has this object name, so callers that dereference the result at once
        // rely on the name being right.
        return m_app->window()->findChild<QAction*>(QString::fromLatin1(name));
    }

    // The stage as drawn, paused so no spark moves between looks.
    QImage drawnStage()
    {
        stage().refresh();
        return stage().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(BackdropTest, AnOpenedPictureLiesUnderTheSparksAndComesBackAtTheNextLaunch)
{
    launch();
    EXPECT_TRUE(stage().backdropPicture().isNull());
    EXPECT_FALSE(QFileInfo::exists(storedCopy()));
    openAndWait(picture(QStringLiteral("place.jpg"), { 320, 240 }, QColor(30, 90, 150), "JPEG"));
    ASSERT_FALSE(stage().backdropPicture().isNull());
    EXPECT_TRUE(QFileInfo(storedCopy()).isFile()) << "a copy is kept in the data folder";
    const QImage shown = drawnStage();
    // Somewhere the stage shows the picture's colour (no spark there), nowhere the black stage.
    int asPicture = 0;
    int black = 0;
    for (int y = 0; y < shown.height(); y += 7) {
        for (int x = 0; x < shown.width(); x += 7) {
            const QColor c = shown.pixelColor(x, y);
            // JPEG is lossy, so a channel may miss the fill colour by up to 3. The condition
            // yields 0 or 1, so the sum counts the matching samples.
            asPicture += std::abs(c.red() - 30) <= 3 && std::abs(c.green() - 90) <= 3
                && std::abs(c.blue() - 150) <= 3;
            black += c.red() + c.green() + c.blue() == 0;
        }
    }
    EXPECT_GT(asPicture, 100);
    EXPECT_EQ(black, 0) << "fill covers the whole stage";

    // The fit and the dimmer have to outlive the application as the picture does; both are read
    // back below from a fresh instance.
    backdrop().setFit(BackdropFit::Centre);
    backdrop().setDimmer(40);
    m_app.reset();
    launch();
    ASSERT_FALSE(stage().backdropPicture().isNull()) << "restored from the kept copy";
    // Still the size of the opened file, so the kept copy was not scaled to the stage.
    EXPECT_EQ(stage().backdropPicture().size(), QSize(320, 240));
    EXPECT_EQ(stage().backdropFit(), BackdropFit::Centre);
    EXPECT_EQ(stage().backdropDim(), 40);
    EXPECT_TRUE(item("backdrop_centre")->isChecked());
    EXPECT_TRUE(item("backdropDimmer40")->isChecked());
}

TEST_F(BackdropTest, ClearTakesThePictureAwayAndForgetsTheCopy)
{
    launch();
    EXPECT_FALSE(item("backdropClear")->isEnabled()) << "nothing to clear yet";
    openAndWait(picture(QStringLiteral("place.png"), { 64, 48 }, Qt::darkGreen));
    ASSERT_TRUE(item("backdropClear")->isEnabled());
    item("backdropClear")->trigger();
    EXPECT_TRUE(stage().backdropPicture().isNull());
    EXPECT_FALSE(QFileInfo::exists(storedCopy()));
    EXPECT_FALSE(item("backdropClear")->isEnabled());
    // The restart shows that clearing holds beyond the session: with the copy gone there is
    // nothing to restore.
    m_app.reset();
    launch();
    EXPECT_TRUE(stage().backdropPicture().isNull());
}

TEST_F(BackdropTest, ADamagedOrMissingCopyReadsAsNoBackdrop)
{
    launch();
    // QFile creates a file but not its folder, so the data folder has to exist before a copy is
    // written by hand below. The application is closed again so that the next start finds that
    // copy in place.
    m_app.reset();
    // The first copy carries the PNG signature and then breaks off into text, so it is
    // recognisable but cannot be decoded; the second is empty.
    for (const QByteArray& bytes : { QByteArray("\x89PNG\r\n\x1a\n not really"), QByteArray() }) {
        QFile copy(storedCopy());
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
        // Closing flushes the bytes to disk before the launch reads them.
        copy.close();
        launch();
        EXPECT_TRUE(stage().backdropPicture().isNull());
        // The program still works with it: a new picture replaces the damaged copy.
        openAndWait(picture(QStringLiteral("place.png"), { 64, 48 }, Qt::darkCyan));
        EXPECT_FALSE(stage().backdropPicture().isNull());
        EXPECT_FALSE(QImage(storedCopy()).isNull());
        m_app.reset();
    }
}

TEST_F(BackdropTest, FilesThatCannotBeUsedAreToldAndChangeNothing)
{
    launch();
    openAndWait(picture(QStringLiteral("first.png"), { 64, 48 }, Qt::darkRed));
    // QImage compares by content, and this copy keeps its pixels whatever the stage shows later.
    const QImage before = stage().backdropPicture();
    const QByteArray keptBefore = [this] {
        QFile f(storedCopy());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A PNG header that claims 20000 x 6000 pixels, and a file no reader takes.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // Writes v with the highest byte first, as PNG stores its numbers: 20000 is 0x4E20 and becomes
    // 00 00 4E 20.
    const auto put = [&png](int at, quint32 v) {
        for (int k = 0; k < 4; ++k) {
            png[at + k] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
        }
    };
    // The signature takes 8 bytes and the header chunk's length and type 4 each, so the width
    // starts at byte 16 and the height at 20.
    put(16, 20000);
    put(20, 6000);
    // The checksum has to match the changed header. Otherwise a reader could refuse the file as
    // damaged before looking at its size, and the message would not name the dimensions.
    quint32 crc = 0xFFFFFFFFu; // over the chunk's type and data
    for (const char ch : png.mid(12, 17)) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k) {
            // The bracket is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    // The 4 type bytes and 13 data bytes start at 12, so the checksum sits at 12 + 17 = 29. CRC-32
    // stores the complement of the running value.
    put(29, ~crc);
    const QString huge = m_documents + QStringLiteral("/huge.png");
    const QString garbage = m_documents + QStringLiteral("/garbage.psd");
    for (const auto& [path, bytes] :
        { std::pair { huge, png }, std::pair { garbage, QByteArray("8BPS this is no picture") } }) {
        // The file object goes out of scope at the end of each round, which closes the file before
        // it is opened as a picture below.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    struct Case {
        QString path;
        QString told;
    };
    for (const Case& c : { Case { huge, QStringLiteral("20000 × 6000") },
             Case { garbage, QStringLiteral("cannot be used as a backdrop") } }) {
        openAndWait(c.path);
        EXPECT_TRUE(m_app->window()->message().contains(c.told))
            << m_app->window()->message().toStdString();
        EXPECT_EQ(stage().backdropPicture(), before);
        QFile f(storedCopy());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), keptBefore);
    }
}

TEST_F(BackdropTest, TheMenuItemsAreHeldWithTheMenu)
{
    launch();
    // The clear item is enabled only while there is a picture, so without this one the check
    // before the hold would fail.
    openAndWait(picture(QStringLiteral("place.png"), { 64, 48 }, Qt::darkBlue));
    const std::vector<const char*> names { "backdropClear", "backdrop_fill", "backdrop_fit",
        "backdrop_centre", "backdropDimmer0", "backdropDimmer80" };
    for (const char* name : names) {
        ASSERT_NE(item(name), nullptr) << name;
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    }
    m_app->menus()->saveMenuStatus();
    for (const char* name : names) {
        EXPECT_FALSE(item(name)->isEnabled()) << name << " while a modal window is up";
    }
    m_app->menus()->loadMenuStatus();
    for (const char* name : names) {
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    }
    item("backdrop_fit")->trigger();
    EXPECT_EQ(stage().backdropFit(), BackdropFit::Fit);
    item("backdropDimmer60")->trigger();
    EXPECT_EQ(stage().backdropDim(), 60);
}

TEST_F(BackdropTest, ADropOnTheStageSetsTheBackdropAndSkipsFolders)
{
    launch();
    const QString path = picture(QStringLiteral("dropped.png"), { 64, 48 }, Qt::darkYellow);
    QMimeData mime;
    // The folder stands first in the list, so simply taking the first URL would not do.
    mime.setUrls(
        { QUrl::fromLocalFile(folder(QStringLiteral("a folder"))), QUrl::fromLocalFile(path) });
    // Both events only point at the mime data, which therefore has to outlive them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&stage(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QSignalSpy loaded(&backdrop(), &BackdropController::loaded);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&stage(), &drop);
    ASSERT_TRUE(loaded.wait(20000));
    // Leaves time for a second loaded signal, which would mean that more than the one picture was
    // handed on.
    QTest::qWait(50);
    EXPECT_EQ(loaded.size(), 1) << "the folder is skipped";
    EXPECT_EQ(stage().backdropPicture().pixelColor(5, 5), QColor(Qt::darkYellow));
}

TEST_F(BackdropTest, PicturesAndMovieFramesOfTheStageShowTheBackdrop)
{
    launch();
    openAndWait(picture(QStringLiteral("place.png"), { 64, 48 }, QColor(200, 40, 90)));
    backdrop().setFit(BackdropFit::Fit);
    const QSizeF size(stage().size());
    const QImage shot = StageSnapshot::ofStage(stage(), size);
    ASSERT_FALSE(shot.isNull());
    // Fit: the picture in the middle, the stage's background beside it (the stage is wider
    // than 4:3 or taller; one of the two bands exists, the middle is always the picture).
    const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2 + 3);
    const int near = std::abs(middle.red() - 200) + std::abs(middle.green() - 40)
        + std::abs(middle.blue() - 90);
    EXPECT_LE(near, 9) << middle.name().toStdString();

    // A movie frame: the recording takes the fitted picture from the stage at its start.
    RecordingSource source { m_app->firecontroller()->simulation() };
    // A 2:1 frame around a 4:3 picture: fitted to the height of 60 the picture is 80 wide, from x
    // = 20 to 99. So x = 60 lies on the picture and x = 3 on the background.
    source.frameSize = QSize(120, 60);
    source.backdrop = backdropFrame(
        stage().backdropPicture(), source.frameSize, stage().backdropFit(), stage().backdropDim());
    starbloom::particles::Renderer renderer(1);
    const QImage frame
        = RecordingRenderer::draw(source, m_app->firecontroller()->simulation(), renderer);
    const QColor centre = frame.pixelColor(60, 33);
    EXPECT_LE(
        std::abs(centre.red() - 200) + std::abs(centre.green() - 40) + std::abs(centre.blue() - 90),
        9)
        << centre.name().toStdString();
    // Red alone tells the two apart here: the picture has 200 of it, the black background none.
    const QColor band = frame.pixelColor(3, 33);
    EXPECT_LE(band.red(), 20) << "the black background beside the fitted picture";
}

} // namespace
