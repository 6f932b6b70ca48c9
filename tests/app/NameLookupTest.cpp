/*
 * Launches the application and looks up the names held in its tables in the live windows, checking
 * that each object found has the type its row needs. Titles and button styles go through
 * ControlTitles::find, menu commands through the menu controller, and slider parts through the
 * settings panel. The loops run over the tables themselves, so a new row is tested without a
 * change here. The last test launches nothing and uses a small window of its own to fix what a hit
 * and a miss return.
 */
#include "AppFixture.h"

#include "app/ControlTitles.h"
#include "app/MenuController.h"
#include "emitter/EmitterSlider.h"
#include "emitter/EmitterSliders.h"
#include "emitter/SettingsPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

// Some controls are still found by object name at run time, and there a miss would go
// unnoticed: a title left as its key, a colour not given, a menu item never wired. Every entry
// of those tables is held against the real windows here.
class NameLookupTest : public AppFixture { };

TEST_F(NameLookupTest, EveryTitleRowNamesAControlOfItsKind)
{
    AppDelegate& app = launch();
    const QList<QObject*> windows = app.titledWindows();
    for (const ControlTitles::Row& row : ControlTitles::rows()) {
        QObject* control = ControlTitles::find(windows, row.outlet);
        // This has to be an ASSERT, since the control is dereferenced further down. The test stops
        // at the first missing name and prints it.
        ASSERT_NE(control, nullptr) << row.outlet;
        // A tab row names the whole tab widget plus a page index. Indexes start at 0, so the index
        // must stay below count().
        if (row.kind == ControlTitles::Kind::Tab) {
            auto* tabs = qobject_cast<QTabWidget*>(control);
            ASSERT_NE(tabs, nullptr) << row.outlet;
            EXPECT_LT(row.tab, tabs->count()) << row.outlet;
            continue;
        }
        // The order matters: an action is not a widget, so it has to match before the last
        // operand, which dereferences the QWidget cast. That operand admits a window, and it
        // relies on any object that gets there being a widget.
        const bool titled = qobject_cast<QAction*>(control) != nullptr
            || qobject_cast<QLabel*>(control) != nullptr
            || qobject_cast<QLineEdit*>(control) != nullptr
            || qobject_cast<QGroupBox*>(control) != nullptr
            || qobject_cast<QAbstractButton*>(control) != nullptr
            || qobject_cast<QWidget*>(control)->isWindow();
        EXPECT_TRUE(titled) << row.outlet << " is a " << control->metaObject()->className();
    }
}

TEST_F(NameLookupTest, EveryStyledButtonIsAButton)
{
    AppDelegate& app = launch();
    for (const ControlTitles::ButtonStyle& style : ControlTitles::buttonStyles()) {
        // EXPECT lets the loop go on, so one run reports all the names that fail.
        EXPECT_NE(
            qobject_cast<QAbstractButton*>(ControlTitles::find(app.titledWindows(), style.outlet)),
            nullptr)
            << style.outlet;
    }
}

TEST_F(NameLookupTest, EveryCommandOfTheMenuSnapshotExists)
{
    AppDelegate& app = launch();
    for (const char* outlet : MenuController::kGroupItems) {
        EXPECT_NE(app.menus()->item(outlet), nullptr) << outlet;
    }
}

TEST_F(NameLookupTest, EverySliderHasItsReadoutAndLabel)
{
    AppDelegate& app = launch();
    const SettingsPanel& panel = *app.settingsWindow();
    // The two companions are found by derived names: the slider's own name with "Value" or "Label"
    // added. Renaming a slider means renaming both labels too.
    for (const SliderInfo& slider : kSliders) {
        const QString outlet = QString::fromLatin1(slider.outlet);
        EXPECT_NE(panel.findChild<EmitterSlider*>(outlet), nullptr) << slider.outlet;
        EXPECT_NE(panel.findChild<QLabel*>(outlet + QStringLiteral("Value")), nullptr)
            << slider.outlet;
        EXPECT_NE(panel.findChild<QLabel*>(outlet + QStringLiteral("Label")), nullptr)
            << slider.outlet;
    }
}

TEST(NameLookup, AMissIsNoControl)
{
    QWidget window;
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("present"));
    // A null entry in the window list is passed over, and the search goes on to the next window.
    EXPECT_EQ(ControlTitles::find({ nullptr, &window }, "present"), label);
    EXPECT_EQ(ControlTitles::find({ &window }, "absent"), nullptr);
}
