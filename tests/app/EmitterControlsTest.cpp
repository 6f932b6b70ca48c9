/*
 * Starts the application and checks that the sliders of the settings panel and the emitter tree
 * agree. Where the tree is checked, a position set with setFloatValue is followed by slidersMoved,
 * which writes it there; setValue acts like a move of the knob and applies at once. During a pause
 * moves are held back until the display resumes. Several tests take a snapshot of the tree, act on
 * the controller and compare the result by key path, with expected numbers that build on a stage
 * of 640 by 480.
 */
#include "AppFixture.h"

#include "app/MainWindow.h"
#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "particles/KeyPath.h"
#include "stage/StageView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace sp = starbloom::particles;

namespace {

constexpr double kPi = 3.141592653589793;

using Values = std::map<std::string, double>;

// Every numeric parameter of the named cells and the layer, by key path.
Values snapshot(const sp::EmitterLayer& layer)
{
    // The firework and preSpark cells are children of the rocket cell, so their paths lead through
    // it. With 30 properties for each of the three cells and 8 for the layer, a snapshot has 98
    // entries.
    static const char* const kCells[] = {
        "emitterCells.rocket.",
        "emitterCells.rocket.emitterCells.firework.",
        "emitterCells.rocket.emitterCells.preSpark.",
    };
    static const char* const kProperties[] = {
        "birthRate",
        "lifetime",
        "lifetimeRange",
        "velocity",
        "velocityRange",
        "xAcceleration",
        "yAcceleration",
        "zAcceleration",
        "emissionLongitude",
        "emissionLatitude",
        "emissionRange",
        "scale",
        "scaleRange",
        "scaleSpeed",
        "spin",
        "spinRange",
        "redRange",
        "greenRange",
        "blueRange",
        "alphaRange",
        "redSpeed",
        "greenSpeed",
        "blueSpeed",
        "alphaSpeed",
        "beginTime",
        "duration",
        "color.red",
        "color.green",
        "color.blue",
        "color.alpha",
    };
    static const char* const kLayer[] = {
        "speed",
        "birthRate",
        "lifetime",
        "velocity",
        "scale",
        "spin",
        "emitterPosition.x",
        "emitterPosition.y",
    };
    Values values;
    const auto add = [&](const std::string& path) {
        const std::optional<double> v = sp::value(layer, path);
        EXPECT_TRUE(v.has_value()) << path;
        // An unknown path is reported at once and stored as NaN. NaN equals nothing, not even
        // itself, so a later comparison of that entry fails as well.
        values[path] = v.value_or(std::numeric_limits<double>::quiet_NaN());
    };
    for (const char* cell : kCells) {
        for (const char* property : kProperties) {
            add(std::string(cell) + property);
        }
    }
    for (const char* property : kLayer) {
        add(property);
    }
    return values;
}

// Reports each differing key path rather than two whole maps.
void expectValues(const Values& actual, const Values& expected)
{
    for (const auto& [path, v] : expected) {
        // at() throws for a path that snapshot does not collect, so a mistyped path in an
        // expectation fails the test and does not pass unseen.
        EXPECT_EQ(actual.at(path), v) << path;
    }
}

// Launches the application for each test and keeps a plain pointer to its controller. The pointer
// comes from m_app and has to be fetched again after another launch; it must not be used once
// TearDown has reset the application.
class EmitterControlsTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The base sets the data location, which has to be in place before the application starts.
        AppFixture::SetUp();
        launch();
        QApplication::processEvents();
        m_fire = m_app->firecontroller();
        // The expected launch points, such as x = 320 and y = 240, are worked out from this size.
        ASSERT_EQ(m_app->window()->fireworksView()->size(), QSize(640, 480));
        for (int i = 0; i < kSliderCount; ++i) {
            // The tests dereference the sliders without a check of their own, so a missing one has
            // to stop the test here.
            ASSERT_NE(slider(static_cast<SliderId>(i)), nullptr) << kSliders[i].outlet;
        }
    }

    EmitterSlider* slider(SliderId id) const { return m_fire->slider(id); }
    Values tree() const { return snapshot(m_fire->simulation().layer()); }
    double value(const char* path) const
    {
        return m_fire->simulation().value(path).value_or(std::numeric_limits<double>::quiet_NaN());
    }

    FireworksController* m_fire = nullptr;
};

TEST_F(EmitterControlsTest, SlidersComeFromThePanelWithRangesAroundTheirResetPositions)
{
    for (int i = 0; i < kSliderCount; ++i) {
        const EmitterSlider* s = slider(static_cast<SliderId>(i));
        EXPECT_EQ(s->objectName(), QLatin1String(kSliders[i].outlet));
        EXPECT_EQ(s->window(), m_app->settingsWindow());
        // A reset position outside the range would be clamped, and a reset could then never reach
        // it.
        EXPECT_LE(s->floatMinimum(), resetPosition(i)) << kSliders[i].outlet;
        EXPECT_GE(s->floatMaximum(), resetPosition(i)) << kSliders[i].outlet;
        // With tracking on, a drag reports its value as it goes and not only on release.
        EXPECT_TRUE(s->hasTracking());
    }
    EXPECT_EQ(m_fire->rocketHeightSlider()->objectName(), QStringLiteral("yPosition"));
    EXPECT_EQ(m_fire->animateSpeedSlider()->objectName(), QStringLiteral("animationSpeed"));
    EXPECT_EQ(m_fire->resetButton()->objectName(), QStringLiteral("resetButton"));
}

TEST_F(EmitterControlsTest, SliderKeepsASetPositionExactlyAndClampsToItsRange)
{
    EmitterSlider* life = m_fire->explodeLifeSlider();
    // Watches the three settings below, including the two that have to be corrected; none of them
    // may count as a move.
    QSignalSpy moved(life, &EmitterSlider::userMoved);
    life->setFloatValue(12.5F);
    EXPECT_EQ(life->floatValue(), 12.5F);
    life->setFloatValue(1e6F);
    // 1e6 is cut to 100, the top of this slider's range. NaN has no place in any order, so it
    // needs a result of its own, which is 1.
    EXPECT_EQ(life->floatValue(), 100.0F);
    life->setFloatValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(life->floatValue(), 1.0F);
    EXPECT_EQ(moved.count(), 0) << "setting a position in code is no move of the user's";

    // A knob move of a slider with tenths steps reads exactly as the tenth it reached.
    EmitterSlider* height = m_fire->rocketHeightSlider();
    // setValue counts in the slider's steps, ten to a unit here, so 73 steps are 7.3. The exact
    // comparison asks for the float nearest to 7.3.
    height->setValue(73);
    EXPECT_EQ(height->floatValue(), 7.3F);
    height->setValue(60);
    EXPECT_EQ(height->floatValue(), 6.0F);
}

TEST_F(EmitterControlsTest, ReadoutShowsThePositionInTheDisplaysUnit)
{
    const auto readout = [&](const char* outlet) {
        // The readout's object name is the slider's outlet with "Value" added.
        return m_app->settingsWindow()
            ->findChild<QLabel*>(QLatin1String(outlet) + QStringLiteral("Value"))
            ->text();
    };
    const QLocale locale;
    EXPECT_TRUE(readout("fireworkLifetime").startsWith(locale.toString(2.0, 'f', 1)));
    m_fire->explodeLifeSlider()->setFloatValue(12.5F);
    // The readout is a tenth of the position, so 12.5 reads as 1.25 and gains a second decimal.
    // The locale supplies the decimal sign, and only the start is compared, which leaves the unit
    // behind it open.
    EXPECT_TRUE(readout("fireworkLifetime").startsWith(locale.toString(1.25, 'f', 2)));
    m_fire->rocketVelocitySlider()->setValue(130);
    EXPECT_TRUE(readout("rocketVelocity").startsWith(QStringLiteral("130")));
    EXPECT_TRUE(readout("animationSpeed").startsWith(QStringLiteral("100")));
}

TEST_F(EmitterControlsTest, ResetWhileRunningGivesTheStartingTree)
{
    // Away from every factory position first, so the reset has to restore each one.
    for (int i = 0; i < kSliderCount; ++i) {
        EmitterSlider* s = slider(static_cast<SliderId>(i));
        s->setFloatValue(static_cast<float>(s->floatMaximum()));
    }
    m_fire->slidersMoved();
    // Makes sure that the maxima have reached the tree; otherwise the checks after the reset would
    // prove nothing.
    ASSERT_NE(value("emitterCells.rocket.velocity"), 400.0);

    m_fire->resetSliders();
    for (int i = 0; i < kSliderCount; ++i) {
        EXPECT_EQ(slider(static_cast<SliderId>(i))->floatValue(), resetPosition(i))
            << kSliders[i].outlet;
    }
    // The sliders write single-precision values, so the tree matches at that precision;
    // properties the platform keeps in single precision match bit for bit.
    const Values expected = snapshot(FireworksController::makeEmitterTree(nullptr));
    const Values actual = tree();
    for (const auto& [path, v] : expected) {
        // 0.1F widened to double is not 0.1, but both narrow to the same float, so both sides are
        // narrowed before they are compared.
        EXPECT_EQ(static_cast<float>(actual.at(path)), static_cast<float>(v)) << path;
    }
    EXPECT_EQ(value("emitterCells.rocket.emitterCells.preSpark.birthRate"), 100.0);
    // Half of the 640 across. Upwards the point is 0, which is what the middle height position, 5,
    // gives.
    EXPECT_EQ(value("emitterPosition.x"), 320.0);
    EXPECT_EQ(value("emitterPosition.y"), 0.0);
}

TEST_F(EmitterControlsTest, EachSliderDrivesItsParametersAndNothingElse)
{
    struct Case {
        SliderId id;
        float position;
        std::vector<std::pair<const char*, double>> changes;
    };
    // The height gives y = (position / 10 - 0.5) * 480, so 7.5 becomes 120. Launch rate, lifetimes
    // and size are a tenth of the position, the sparkle rate is ten times it and the speed a
    // hundredth. Gravity pulls down, so its sign is turned. The preSpark cell follows the
    // explosion at reduced strength: 133 * 0.7 = 93.1 and 100 * 0.85 = 85.
    const std::vector<Case> cases = {
        { SliderId::RocketHeight, 0, { { "emitterPosition.y", -240 } } },
        { SliderId::RocketHeight, 10, { { "emitterPosition.y", 240 } } },
        { SliderId::RocketHeight, 7.5F, { { "emitterPosition.y", 120 } } },
        { SliderId::RocketBirth, 7, { { "emitterCells.rocket.birthRate", 0.7F } } },
        // Rounded to single precision although the property is double.
        { SliderId::RocketAngle, 2, { { "emitterCells.rocket.emissionRange", float(kPi / 2) } } },
        { SliderId::RocketVelocity, 650, { { "emitterCells.rocket.velocity", 650 } } },
        { SliderId::RocketRange, 37, { { "emitterCells.rocket.velocityRange", 37 } } },
        { SliderId::RocketGravity, 410, { { "emitterCells.rocket.yAcceleration", -410 } } },
        { SliderId::ExplodeLife, 12.5F,
            { { "emitterCells.rocket.emitterCells.firework.lifetime", 1.25 } } },
        { SliderId::ExplodeVelocity, 133,
            { { "emitterCells.rocket.emitterCells.firework.velocity", 133 },
                { "emitterCells.rocket.emitterCells.preSpark.velocity", 93.1F } } },
        { SliderId::ExplodeRange, 25,
            { { "emitterCells.rocket.emitterCells.firework.velocityRange", 25 } } },
        { SliderId::ExplodeGravity, 100,
            { { "emitterCells.rocket.emitterCells.firework.yAcceleration", -100 },
                { "emitterCells.rocket.emitterCells.preSpark.yAcceleration", -85 } } },
        { SliderId::SparkleBirth, 3,
            { { "emitterCells.rocket.emitterCells.preSpark.birthRate", 30 } } },
        { SliderId::SparkleLife, 25,
            { { "emitterCells.rocket.emitterCells.preSpark.lifetime", 2.5 } } },
        { SliderId::SparkleSize, 9,
            { { "emitterCells.rocket.emitterCells.preSpark.scale", 0.9F } } },
        { SliderId::AnimateSpeed, 250, { { "speed", 2.5 } } },
        // Speed 0 freezes the display like a pause, but it is no pause.
        { SliderId::AnimateSpeed, 0, { { "speed", 0 } } },
    };
    // The comparison below is exact and covers the whole snapshot, so slidersMoved has to write
    // the parameters of untouched sliders back to precisely these values.
    const Values start = tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(kSliders[sliderIndex(c.id)].outlet) + " at " + std::to_string(c.position));
        slider(c.id)->setFloatValue(c.position);
        m_fire->slidersMoved();
        Values expected = start;
        for (const auto& [path, v] : c.changes) {
            expected[path] = v;
        }
        expectValues(tree(), expected);
        EXPECT_FALSE(m_fire->isOff());
        // Undoes the case. A parameter left changed would show up in the next one as a second
        // difference.
        m_fire->resetSliders();
    }
}

TEST_F(EmitterControlsTest, KnobMovesApplyAtOnce)
{
    m_fire->rocketVelocitySlider()->setValue(700);
    EXPECT_EQ(value("emitterCells.rocket.velocity"), 700.0);
    m_fire->resetButton()->click();
    EXPECT_EQ(m_fire->rocketVelocitySlider()->floatValue(), 400.0F);
    EXPECT_EQ(value("emitterCells.rocket.velocity"), 400.0);
}

TEST_F(EmitterControlsTest, WhilePausedNothingReachesTheTreeAndResumingTakesTheShownPositions)
{
    StageView* stage = m_app->window()->fireworksView();
    m_fire->setAnimation(false);
    EXPECT_TRUE(m_fire->isOff());
    EXPECT_EQ(value("speed"), 0.0);
    EXPECT_FALSE(stage->isAnimating());
    // Taken after the pause has begun, so the speed of 0 that the pause writes is part of it.
    const Values paused = tree();

    m_fire->rocketVelocitySlider()->setValue(700);
    m_fire->rocketBirthSlider()->setValue(0);
    m_fire->animateSpeedSlider()->setValue(200);
    expectValues(tree(), paused);
    // A reset has no effect during a pause: the slider stays at 700, where a reset of the running
    // display gives 400.
    m_fire->resetSliders();
    EXPECT_EQ(m_fire->rocketVelocitySlider()->floatValue(), 700.0F) << "reset while paused";
    expectValues(tree(), paused);

    // A launch rate that reads "0.0 /s" launches nothing once the display runs again.
    m_fire->setAnimation(true);
    EXPECT_FALSE(m_fire->isOff());
    // The three held-back positions arrive together on resuming: 200 as speed 2, 700 as the
    // velocity and 0 as the launch rate.
    EXPECT_EQ(value("speed"), 2.0);
    EXPECT_TRUE(stage->isAnimating());
    EXPECT_EQ(value("emitterCells.rocket.velocity"), 700.0);
    EXPECT_EQ(value("emitterCells.rocket.birthRate"), 0.0);
}

TEST_F(EmitterControlsTest, PausingAndResumingWithoutMovesKeepsAnOverriddenRate)
{
    // This writes a rate of 3.0 while the slider stays at 5, which stands for 0.5. Resuming may
    // therefore write the slider positions only if one was moved during the pause; writing them
    // regardless would give 0.5 here.
    m_fire->setLaunchBirth(30.0);
    m_fire->setAnimation(false);
    m_fire->setAnimation(true);
    EXPECT_EQ(value("emitterCells.rocket.birthRate"), 3.0);
    // The speed has to come back even without a move, since the pause itself had set it to 0.
    EXPECT_EQ(value("speed"), 1.0);
}

TEST_F(EmitterControlsTest, LaunchPointFollowsTheStageSize)
{
    StageView* stage = m_app->window()->fireworksView();
    // 7 lies two steps above the middle of a range from 0 to 10, which is a fifth of the stage's
    // height: 480 * 0.2 = 96, and 180 once the stage is 900 high. Single precision makes these
    // values inexact, hence the small tolerance.
    m_fire->rocketHeightSlider()->setFloatValue(7.0F);
    m_fire->slidersMoved();
    EXPECT_EQ(value("emitterPosition.x"), 320.0);
    EXPECT_NEAR(value("emitterPosition.y"), 480 * 0.2, 1e-3);
    // Also while paused: the launch point is where the applied height puts it on this stage.
    m_fire->setAnimation(false);
    // Neither slidersMoved nor a round of events follows, so the resize itself has to move the
    // launch point.
    stage->resize(1600, 900);
    EXPECT_EQ(value("emitterPosition.x"), 800.0);
    EXPECT_NEAR(value("emitterPosition.y"), 900 * 0.2, 1e-3);
}

TEST_F(EmitterControlsTest, LaunchBirthOverridesTheRateWithoutMovingTheSlider)
{
    m_fire->setLaunchBirth(1.0);
    // The tenth is taken in single precision, so the expected value is 0.1F widened to double.
    EXPECT_EQ(value("emitterCells.rocket.birthRate"), double(0.1F));
    EXPECT_EQ(m_fire->rocketBirthSlider()->floatValue(), 5.0F);

    m_fire->setAnimation(false);
    m_fire->setLaunchBirth(30.0);
    EXPECT_EQ(value("emitterCells.rocket.birthRate"), 3.0) << "acts while paused too";
    m_fire->setAnimation(true);

    // The override lasts only until the positions are written again: the slider is still at 5 and
    // puts 0.5 back.
    m_fire->slidersMoved();
    EXPECT_EQ(value("emitterCells.rocket.birthRate"), 0.5);
}

TEST_F(EmitterControlsTest, SetControlsLocksTheSlidersAndTheResetButton)
{
    SettingsPanel* panel = m_app->settingsWindow();
    m_fire->setControls(false);
    for (int i = 0; i < kSliderCount; ++i) {
        EXPECT_FALSE(slider(static_cast<SliderId>(i))->isEnabled()) << kSliders[i].outlet;
    }
    EXPECT_FALSE(m_fire->resetButton()->isEnabled());
    // The button for loading positions is not part of the lock.
    EXPECT_TRUE(panel->loadPositionsButton()->isEnabled());
    m_fire->setControls(true);
    for (int i = 0; i < kSliderCount; ++i) {
        EXPECT_TRUE(slider(static_cast<SliderId>(i))->isEnabled()) << kSliders[i].outlet;
    }
    EXPECT_TRUE(m_fire->resetButton()->isEnabled());
}

TEST_F(EmitterControlsTest, BackgroundColourRedrawsAPausedStage)
{
    StageView* stage = m_app->window()->fireworksView();
    // While the display stands still no animation frame can bring in the new colour, so setting it
    // has to cause the redraw.
    m_fire->setAnimation(false);
    const auto corner = [&] { return stage->grab().toImage().pixelColor(0, 0); };
    EXPECT_EQ(corner(), QColor(Qt::black));

    const QColor plum = QColor::fromRgb(120, 40, 90);
    m_fire->setBackgroundColor(plum);
    // Compared through rgb(), which gives 8 bits per channel; the == of QColor also tells colour
    // models apart.
    EXPECT_EQ(m_fire->rootLayerBackground().rgb(), plum.rgb());
    EXPECT_EQ(stage->backgroundColor().rgb(), plum.rgb());
    EXPECT_EQ(corner().rgb(), plum.rgb());
    EXPECT_FALSE(stage->isAnimating());
}

} // namespace
