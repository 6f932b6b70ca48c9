/*
 * Drives edits through the real sliders, buttons and colour panel, then undoes and redoes them
 * through the menu items. Each test compares the control with what it feeds, such as the
 * simulation's birth rate, the stage background or the colour file, so a history that restores
 * only the control would fail. The menu items reflect the history as of their last refresh, so the
 * tests call updateItems() before reading their text or state unless the refresh itself is being
 * tested. The last tests cover the times when the history must keep out: a focused text field,
 * locked controls and a modal window.
 */
#include "AppFixture.h"

#include "app/EditHistory.h"
#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "app/ToolbarController.h"
#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "store/ColorFile.h"
#include "store/SettingsStore.h"
#include "ui/ColorWell.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <limits>
#include <vector>

namespace {

// Launches the application before each test, with no text field focused and the menu items up to
// date, so that a test's first edit is the history's first step.
class UndoTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        launch();
        // Undo acts on the history only while no text field has the focus.
        if (QWidget* focus = QApplication::focusWidget(); focus != nullptr) {
            focus->clearFocus();
        }
        // Dropping the focus may change whether the items apply to the history, so they are
        // refreshed after it.
        m_app->history()->updateItems();
    }

    QAction* item(const char* outlet) { return m_app->menus()->item(outlet); }
    FireworksController& fire() { return *m_app->firecontroller(); }
    // Returns NaN when the simulation has no such value. NaN is not equal to anything, itself
    // included, so two missing values cannot pass an equality check as a successful undo.
    double birthRate()
    {
        return fire()
            .simulation()
            .value("emitterCells.rocket.birthRate")
            .value_or(std::numeric_limits<double>::quiet_NaN());
    }
    // The menu's Undo or Redo, as the user chooses it.
    void choose(const char* outlet)
    {
        // Refreshes first, because a disabled action ignores trigger() and a stale state would
        // turn the choice into nothing. The assertion leaves only this helper; the calling test
        // carries on with its own checks.
        m_app->history()->updateItems();
        ASSERT_TRUE(item(outlet)->isEnabled()) << outlet;
        item(outlet)->trigger();
    }
    QString undoText() { return item("editUndo")->text(); }
};

TEST_F(UndoTest, ASliderMoveIsUndoneAndRedoneOnTheSliderAndTheDisplay)
{
    EmitterSlider* rate = fire().rocketBirthSlider();
    const float start = rate->floatValue();
    const double startRate = birthRate();
    EXPECT_FALSE(item("editUndo")->isEnabled()) << "nothing to undo after launching";

    rate->setValue(static_cast<int>(start) + 20);
    // Read back from the slider instead of computed, so the redo is compared with the position the
    // slider really took. The assertion below makes sure that it moved at all.
    const float moved = rate->floatValue();
    ASSERT_NE(moved, start);
    m_app->history()->updateItems();
    EXPECT_EQ(undoText(), "Undo " + qtTrId("undoMoveSlider").arg(m_app->history()->sliderName(1)));
    EXPECT_TRUE(undoText().contains("Rate")) << undoText().toStdString();
    EXPECT_TRUE(undoText().contains("Rockets")) << undoText().toStdString();

    choose("editUndo");
    EXPECT_EQ(rate->floatValue(), start);
    // The slider alone is not enough: the undone position must also reach the simulation.
    EXPECT_EQ(birthRate(), startRate);
    EXPECT_FALSE(item("editUndo")->isEnabled());
    choose("editRedo");
    EXPECT_EQ(rate->floatValue(), moved);
    EXPECT_NE(birthRate(), startRate);
}

// Ten value changes in two presses must give two steps. Undoing goes back to the end of the first
// drag, then to the start, and never to a position in between.
TEST_F(UndoTest, OneDragIsOneStepAndTwoDragsAreTwo)
{
    EmitterSlider* rate = fire().rocketBirthSlider();
    const float start = rate->floatValue();
    std::vector<float> afterDrag;
    for (int drag = 0; drag < 2; ++drag) {
        rate->setSliderDown(true);
        emit rate->sliderPressed();
        for (int step = 0; step < 5; ++step) {
            rate->setValue(rate->value() + 1);
        }
        // Releasing the slider ends the drag; without it the second round's changes would belong
        // to the same press.
        rate->setSliderDown(false);
        afterDrag.push_back(rate->floatValue());
    }
    ASSERT_NE(afterDrag.at(0), start);
    ASSERT_NE(afterDrag.at(1), afterDrag.at(0));
    EXPECT_EQ(m_app->history()->stack().count(), 2);
    choose("editUndo");
    EXPECT_EQ(rate->floatValue(), afterDrag.at(0));
    choose("editUndo");
    EXPECT_EQ(rate->floatValue(), start);
}

TEST_F(UndoTest, ResetAndLoadAreOneStepEachAndUndoRestoresEverySlider)
{
    EmitterSlider* life = fire().explodeLifeSlider();
    EmitterSlider* size = fire().sparkleSizeSlider();
    const float lifeStart = life->floatValue();
    // Two sliders are moved so that undoing the reset has more than one value to restore. The
    // expected values are read back before the reset overwrites them.
    life->setValue(static_cast<int>(lifeStart) + 7);
    size->setValue(static_cast<int>(size->floatValue()) + 3);
    const float lifeMoved = life->floatValue();
    const float sizeMoved = size->floatValue();

    m_app->settingsWindow()->resetButton()->click();
    EXPECT_EQ(life->floatValue(), lifeStart);
    m_app->history()->updateItems();
    EXPECT_EQ(undoText(), "Undo " + qtTrId("undoReset"));
    choose("editUndo");
    EXPECT_EQ(life->floatValue(), lifeMoved);
    EXPECT_EQ(size->floatValue(), sizeMoved);

    // Load from the menu: the stored (factory) positions, as one step.
    item("appLoadsettings")->trigger();
    // The load replaces the positions that the undo had just restored, so it must form a new step
    // on top of the two slider moves.
    EXPECT_EQ(life->floatValue(), lifeStart);
    m_app->history()->updateItems();
    EXPECT_EQ(undoText(), "Undo " + qtTrId("undoLoad"));
    choose("editUndo");
    EXPECT_EQ(life->floatValue(), lifeMoved);
    EXPECT_EQ(size->floatValue(), sizeMoved);
    // Undoing stores nothing, as moving stores nothing: the rows still hold the factory look.
    const QStringList rows = m_app->state().store().read(SettingsTable::Preferences);
    // The index counts from 0, so this is the seventeenth row. A missing row would read as 0.
    EXPECT_EQ(rows.value(16).toFloat(), lifeStart);
}

TEST_F(UndoTest, AColourChangeIsUndoneOnTheStageAndInTheColourFile)
{
    ColorWell* well = m_app->toolbar()->colorWell();
    const QString file = m_app->state().store().backgroundColorPath();
    const QColor navy(20, 30, 90);
    const QColor teal(10, 120, 120);
    // One panel session, two picks: one step.
    well->click();
    well->panel()->setCurrentColor(teal);
    well->panel()->setCurrentColor(navy);
    well->panel()->accept();
    // Two colours were picked in the panel, but the step is counted when the session is accepted,
    // so teal leaves no step of its own.
    ASSERT_EQ(m_app->history()->stack().count(), 1);
    m_app->history()->updateItems();
    EXPECT_EQ(undoText(), "Undo " + qtTrId("undoBackgroundColour"));

    choose("editUndo");
    // QColor's comparison includes how the colour is specified, so both sides are compared as RGB.
    EXPECT_EQ(well->color().toRgb(), QColor(Qt::black));
    EXPECT_EQ(m_app->window()->fireworksView()->backgroundColor().toRgb(), QColor(Qt::black));
    auto stored = ColorFile::read(file);
    ASSERT_TRUE(stored.has_value()) << "stored as a pick stores it";
    // Black has no blue, while the accepted navy has 90, so this also shows that the file was
    // rewritten by the undo.
    EXPECT_EQ(stored->blue, 0.0);

    choose("editRedo");
    EXPECT_EQ(well->color().toRgb(), navy);
    stored = ColorFile::read(file);
    ASSERT_TRUE(stored.has_value());
    // The file holds fractions: 90 of 255 is about 0.353. The tolerance allows for rounding in its
    // text or number format.
    EXPECT_NEAR(stored->blue, 90.0 / 255.0, 1e-6);
}

TEST_F(UndoTest, AFocusedTextFieldUndoesItsOwnText)
{
    EmitterSlider* rate = fire().rocketBirthSlider();
    rate->setValue(static_cast<int>(rate->floatValue()) + 10);
    const float moved = rate->floatValue();
    // A field of its own window: the stage size fields rewrite their text as they apply it.
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    // Activating a window takes effect through the event loop, so the test waits until the focus
    // has arrived before it types.
    QTRY_VERIFY(field.hasFocus());
    field.setText("night");
    // Puts the cursor at the end without selecting, so the typed keys extend "night" to
    // "nightfall" instead of replacing it.
    field.end(false);
    const QString before = field.text();
    QTest::keyClicks(&field, "fall");
    m_app->history()->updateItems();
    // The label carries no step name here, unlike the history's "Undo ..." texts, although the
    // history does hold a slider move.
    EXPECT_EQ(undoText(), qtTrId("makeMenuEditUndo")) << "the field's own undo";
    item("editUndo")->trigger();
    EXPECT_EQ(field.text(), before);
    EXPECT_EQ(rate->floatValue(), moved) << "the history is left alone";
    // Index 1 means the slider step is still applied; undoing it by mistake would have brought the
    // index to 0.
    EXPECT_EQ(m_app->history()->stack().index(), 1);
}

TEST_F(UndoTest, UndoIsUnavailableWhileTheEmitterControlsAreLocked)
{
    EmitterSlider* rate = fire().rocketBirthSlider();
    rate->setValue(static_cast<int>(rate->floatValue()) + 10);
    const float moved = rate->floatValue();
    m_app->history()->updateItems();
    EXPECT_TRUE(item("editUndo")->isEnabled());
    fire().setControls(false);
    // There is no updateItems() call before this check: locking and unlocking the controls must
    // refresh the item by itself.
    EXPECT_FALSE(item("editUndo")->isEnabled());
    // Bypasses the disabled menu item, to show that the history itself refuses while the controls
    // are locked.
    m_app->history()->undo();
    EXPECT_EQ(rate->floatValue(), moved);
    fire().setControls(true);
    EXPECT_TRUE(item("editUndo")->isEnabled());

    // A modal window is up: not available either.
    QDialog modal;
    modal.setModal(true);
    modal.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &modal);
    // Unlike the lock above, the modal window's coming and going is followed here by an explicit
    // refresh, both times.
    m_app->history()->updateItems();
    EXPECT_FALSE(item("editUndo")->isEnabled());
    modal.hide();
    m_app->history()->updateItems();
    EXPECT_TRUE(item("editUndo")->isEnabled());
}

} // namespace
