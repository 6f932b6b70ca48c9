/*
 * Covers the link between the two size fields, the stage, the window around it and the shared size
 * model. A change of text reaches the model at once, while stage and window follow only when both
 * fields hold a valid size; the window is then kept on the screen even if the stage is larger. The
 * first tests run the arithmetic on bare widgets, and the later ones type into the launched
 * application, where the clip view and its scroll bars take part.
 */
#include "stage/StageSize.h"
#include "app/MainWindow.h"
#include "state/Frame.h"
#include "state/StageSizeModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(StageSizeText, WholeNumbersWithoutSignOrLeadingZero)
{
    struct Case {
        const char* text;
        bool zeroAllowed;
        bool valid;
    };
    // Digits alone are accepted, with no sign, blank, point or leading zero. The flag decides
    // about a single "0" and nothing else, so "00" is refused even when zero is allowed.
    const Case cases[] = {
        { "480", false, true },
        { "1", false, true },
        { "0", false, false },
        { "0", true, true },
        { "0480", false, false },
        { "+480", false, false },
        { "-480", false, false },
        { "480 ", false, false },
        { " 480", false, false },
        { "480.0", false, false },
        { "4a0", false, false },
        { "", false, false },
        { "00", true, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StageSize::isInteger(QString::fromLatin1(c.text), c.zeroAllowed), c.valid)
            << '"' << c.text << '"';
    }
}

namespace {

// A main window stand-in: the real arithmetic only needs a window, a stage and two fields.
struct Stage {
    QWidget window;
    // Owned by the window as its child, so it is not deleted here.
    QWidget* stage = new QWidget(&window);
    QLineEdit width;
    QLineEdit height;
    StageSizeModel model;
    // Has to stay the last member: it is built from the ones above, which must exist before it and
    // outlive it.
    StageSize size { window, *stage, width, height, model };

    Stage()
    {
        // The window is larger than the 640 x 480 stage by 10 and 109, the same margins that the
        // real window shows in the tests further down.
        Frame::apply(window, Frame { 100, 200, 650, 589 });
        stage->resize(640, 480);
        // Fills the fields, and through them the model, from the stage's actual size.
        size.showStageSize();
    }

    static bool red(const QLineEdit& field)
    {
        // An invalid field carries both the property and the red text, so a field with just one of
        // them does not count as red.
        return field.property("invalid").toBool()
            && field.palette().color(QPalette::Text) == QColor(Qt::red);
    }
};

} // namespace

TEST(StageSize, TheModelIsWhatTheFieldsSayAlsoWhileTyped)
{
    Stage s;
    EXPECT_EQ(s.model.points(), QSizeF(640, 480));
    QSignalSpy changed(&s.model, &StageSizeModel::changed);
    // Text set from code counts as much as typing: the crop follows the fields.
    s.width.setText(QStringLiteral("700.5"));
    // The model takes 700.5 although it is no valid stage size, and text without a number counts
    // as 0.
    EXPECT_EQ(s.model.points(), QSizeF(700.5, 480));
    s.height.setText(QStringLiteral("abc"));
    EXPECT_EQ(s.model.points(), QSizeF(700.5, 0));
    EXPECT_EQ(changed.count(), 2);
    s.size.showStageSize();
    // The fields are written anew from the stage, which the unusable texts had left at 640 x 480.
    EXPECT_EQ(s.model.points(), QSizeF(640, 480));
}

TEST(StageSize, LimitsAndColours)
{
    Stage s;
    EXPECT_EQ(s.width.text(), QStringLiteral("640"));
    EXPECT_EQ(s.height.text(), QStringLiteral("480"));
    struct Case {
        const char* width;
        const char* height;
        bool widthValid;
        bool heightValid;
    };
    // The smallest stage is 480 x 320, and each side is judged by itself. The number of twenty
    // digits does not fit an int but still has to count as large enough, not overflow into an
    // invalid one.
    for (const Case& c : { Case { "480", "320", true, true }, Case { "479", "320", false, true },
             Case { "480", "319", true, false },
             Case { "99999999999999999999", "320", true, true } }) {
        s.width.setText(QString::fromLatin1(c.width));
        s.height.setText(QString::fromLatin1(c.height));
        EXPECT_EQ(s.size.validateWidth(), c.widthValid) << c.width;
        EXPECT_EQ(s.size.validateHeight(), c.heightValid) << c.height;
    }
}

TEST(StageSize, TypingResizesOnceAroundTheStageKeepingTheTopLeftCorner)
{
    Stage s;
    QSignalSpy resized(&s.size, &StageSize::stageResized);
    const QPoint topLeft = s.window.geometry().topLeft();
    s.width.clear();
    // The keys arrive one by one: "6" and "68" are below the minimum of 480, so the stage is
    // resized once, at "680".
    QTest::keyClicks(&s.width, QStringLiteral("680"));
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(s.stage->size(), QSize(680, 480));
    EXPECT_EQ(s.window.geometry().topLeft(), topLeft);
    EXPECT_EQ(s.window.size(),
        QSize(680 + MainWindow::kStageMarginWidth, 480 + MainWindow::kStageMarginHeight));
    EXPECT_FALSE(Stage::red(s.width));

    s.width.clear();
    QTest::keyClicks(&s.width, QStringLiteral("5000"));
    // The count goes on from the first resize: "5" and "50" are too small, "500" makes the second
    // and "5000" the third.
    EXPECT_EQ(resized.count(), 3) << "resizes at 500 and again at 5000";
    // The screen holds the window, not the stage.
    EXPECT_EQ(s.stage->size(), QSize(5000, 480));
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(s.window.geometry()));
}

TEST(StageSize, InvalidHeightRecoloursOnlyTheEditedFieldAndChangesNothing)
{
    Stage s;
    QSignalSpy resized(&s.size, &StageSize::stageResized);
    s.height.clear();
    // "31" is below the minimum height of 320, so the height stays invalid for the rest of the
    // test.
    QTest::keyClicks(&s.height, QStringLiteral("31"));
    EXPECT_TRUE(Stage::red(s.height));
    s.width.clear();
    // The width passes its own check at "800", but a resize needs both fields valid, so nothing
    // happens to the stage.
    QTest::keyClicks(&s.width, QStringLiteral("800"));
    EXPECT_FALSE(Stage::red(s.width));
    // Checking the edited field must not clear the mark on the other one.
    EXPECT_TRUE(Stage::red(s.height));
    EXPECT_EQ(resized.count(), 0);
    EXPECT_EQ(s.stage->size(), QSize(640, 480));
}

#include "AppFixture.h"
#include "stage/CenterClipView.h"
#include "stage/StageView.h"
#include "ui_MainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <string>
#include <vector>

TEST_F(AppFixture, ToolbarFieldsResizeTheRealWindowAndStoreItsFrame)
{
    AppDelegate& app = launch();
    Ui::MainWindow& ui = app.window()->ui();
    EXPECT_EQ(ui.stageWidthField->text(), QStringLiteral("640"));
    EXPECT_EQ(ui.stageHeightField->text(), QStringLiteral("480"));
    ui.stageWidthField->selectAll();
    QTest::keyClicks(ui.stageWidthField, QStringLiteral("700"));
    QApplication::processEvents();
    EXPECT_EQ(app.window()->fireworksView()->size(), QSize(700, 480));
    EXPECT_EQ(app.window()->size(), QSize(710, 589));
    // The new frame goes to the disk, while the list in memory keeps what was read at launch; so
    // the rows are read from the store below.
    EXPECT_EQ(app.state().values(SettingsTable::Windows).at(0), QStringLiteral("0"))
        << "the list is not reread";
    QStringList rows;
    rows = app.state().store().read(SettingsTable::Windows);
    EXPECT_EQ(rows.value(0), QStringLiteral("710"));
    EXPECT_EQ(rows.value(1), QStringLiteral("589"));
}

TEST_F(AppFixture, AStageLargerThanTheWindowShowsItsBottomCentreAndRendersOnlyThat)
{
    AppDelegate& app = launch();
    Ui::MainWindow& ui = app.window()->ui();
    // Goes straight to the clip view and past the fields, so the stage grows without the window
    // being resized for it.
    ui.stageClipView->requestDocumentSize(QSize(200000, 150000));
    QApplication::processEvents();
    StageView* stage = app.window()->fireworksView();
    EXPECT_EQ(stage->size(), QSize(200000, 150000));
    const QPointF origin = ui.stageClipView->boundsOrigin();
    const QSize area = ui.stageClipView->viewport()->size();
    // Where the rockets start: centred across, the bottom edge in view.
    EXPECT_NEAR(origin.x(), (200000 - area.width()) / 2.0, 1.0);
    // The origin counts upwards from the stage's bottom edge, so 0 means that the bottom is in
    // view.
    EXPECT_EQ(origin.y(), 0.0);
    // Painting the window renders the visible part of the stage, not all of it.
    const QImage shot = app.window()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_LT(stage->lastFrameMs(), 1000.0);
}

namespace {

// Kept as text because some of the sizes do not fit an int.
struct Typed {
    const char* width;
    const char* height;
};

void type(QLineEdit* field, const char* text)
{
    // The selection makes the first key replace the old text. The events are processed afterwards
    // so that layout and scroll bars have settled before anything is compared.
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
    QApplication::processEvents();
}

} // namespace

TEST_F(AppFixture, EverySequenceOfTypedSizesEndsWithFieldsWindowAndStageAgreeing)
{
    // The sizes go beyond the screen, beyond int and past 16777215, the largest size Qt allows a
    // widget, and then come back to one that fits. In one sequence just the height changes while
    // the width is still too large, so a scroll bar left over from before would be noticed.
    const std::vector<std::vector<Typed>> sequences = {
        { { "40000", "480" }, { "700", "480" } },
        { { "32000", "320" }, { "700", "320" } },
        { { "99999999999999999999", "99999999999999999999" }, { "480", "320" } },
        { { "20000", "20000" }, { "640", "480" } },
        { { "16777215", "500" }, { "16777216", "500" }, { "720", "500" } },
        { { "5000", "600" }, { "5000", "400" }, { "600", "400" } },
        { { "700", "600" }, { "640", "480" } },
    };
    AppDelegate& app = launch();
    Ui::MainWindow& ui = app.window()->ui();
    StageView* stage = app.window()->fireworksView();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The application is not launched again in between, so a sequence starts from the state the
    // one before has left.
    for (const std::vector<Typed>& sequence : sequences) {
        std::string what;
        for (const Typed& t : sequence) {
            // Collects the sizes typed so far, so that a failure shows the whole way to it.
            what += std::string(t.width) + "x" + t.height + " ";
            type(ui.stageWidthField, t.width);
            type(ui.stageHeightField, t.height);
            // Also on the way: the window stays on the screen, the fields show the stage.
            EXPECT_TRUE(area.contains(app.window()->geometry())) << what;
            // Compared with the stage and not with the typed text: for a size that no widget can
            // have, the field must show what the stage really got.
            EXPECT_EQ(ui.stageWidthField->text(), QString::number(stage->width())) << what;
            EXPECT_EQ(ui.stageHeightField->text(), QString::number(stage->height())) << what;
        }
        const Typed& last = sequence.back();
        // The last sizes are all small enough for toInt(); the huge ones occur on the way and have
        // no expected size of their own.
        const QSize wanted(
            QString::fromLatin1(last.width).toInt(), QString::fromLatin1(last.height).toInt());
        EXPECT_EQ(stage->size(), wanted) << what;
        EXPECT_EQ(app.window()->size(),
            wanted + QSize(MainWindow::kStageMarginWidth, MainWindow::kStageMarginHeight))
            << what;
        // All of the stage in view: no scroll bars, nothing off to a side.
        const QRect g = stage->geometry();
        // Equal to the viewport's rectangle in place as well as in size, which rules out a scroll
        // offset left over from a larger stage.
        EXPECT_EQ(g, ui.stageClipView->viewport()->rect())
            << what << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        EXPECT_EQ(ui.stageClipView->horizontalScrollBar()->maximum(), 0) << what;
        EXPECT_EQ(ui.stageClipView->verticalScrollBar()->maximum(), 0) << what;
    }
}

TEST_F(AppFixture, AStageTheScreenCannotHoldKeepsTheWindowOnTheScreen)
{
    AppDelegate& app = launch();
    Ui::MainWindow& ui = app.window()->ui();
    type(ui.stageWidthField, "20000");
    type(ui.stageHeightField, "20000");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window stops at the screen's edge while the stage still gets its full 20000 x 20000, and
    // the rest is reached by scrolling.
    EXPECT_TRUE(area.contains(app.window()->geometry()));
    EXPECT_EQ(app.window()->fireworksView()->size(), QSize(20000, 20000));
    // The window's own picture is as large as the window, not as the stage.
    EXPECT_LE(app.window()->grab().toImage().sizeInBytes(), 4LL * area.width() * area.height());
    // The stage's bottom centre is in view, where the rockets start (across, within the width
    // a scroll bar took on the way).
    const QPointF origin = ui.stageClipView->boundsOrigin();
    const QSize view = ui.stageClipView->viewport()->size();
    EXPECT_NEAR(origin.x(), (20000 - view.width()) / 2.0, 30.0);
    EXPECT_EQ(origin.y(), 0.0);
}
