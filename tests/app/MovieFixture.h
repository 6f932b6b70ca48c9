#pragma once

#include "AppFixture.h"
#include "PanelDriver.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "movie/MovieController.h"
#include "movie/MovieDialog.h"
#include "movie/MovieRecorder.h"
#include "picture/PictureController.h"
#include "store/PlistFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>

// A launched application with an export folder, so that the movie commands are available,
// and helpers that open the movie dialog and act inside its modal loop.
class MovieFixture : public AppFixture {
protected:
    static constexpr int kWatchdogMs = 30000;

    AppDelegate& launchWithFolder()
    {
        AppDelegate& app = launch();
        m_folder = m_home.path() + QStringLiteral("/Movies");
        QDir().mkpath(m_folder);
        const PlistPtr root(plist_new_array());
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "path", plist_new_string(m_folder.toUtf8().constData()));
        plist_array_append_item(root.get(), entry);
        EXPECT_TRUE(PlistFile::write(app.state().store().exportFolderPath(), root.get()));
        app.window()->findChild<QLineEdit*>(QStringLiteral("exportFolderField"))->setText(m_folder);
        app.picture()->validateImageExport();
        EXPECT_TRUE(menuItem("fileExport2")->isEnabled());
        return app;
    }

    MovieDialog& dialog() { return *m_app->movie()->makemovieWindow(); }
    MovieRecorder& recorder() { return *m_app->movieRecorder(); }
    QAction* menuItem(const char* outlet) { return m_app->menus()->item(outlet); }
    FireworksController& fire() { return *m_app->firecontroller(); }

    double launchRate() const
    {
        return m_app->firecontroller()
            ->simulation()
            .value("emitterCells.rocket.birthRate")
            .value_or(std::numeric_limits<double>::quiet_NaN());
    }
    // The launch rate on the rocket birth slider's scale.
    static double rateOf(double sliderPosition)
    {
        return static_cast<double>(static_cast<float>(sliderPosition * 0.1));
    }

    // Opens the dialog from the File menu and runs `inside` in its modal loop; `inside` must
    // end the loop (Create or Close); a dialog still open is closed.
    void whileOpen(const std::function<void(MovieDialog&)>& inside)
    {
        MovieDialog& d = dialog();
        bool ran = false;
        QTimer::singleShot(0, &d, [&] {
            ran = true;
            inside(d);
            if (d.isVisible()) {
                d.movieCloseButton()->click();
            }
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &d, [&] {
            ADD_FAILURE() << "the dialog's loop did not end";
            d.stopModal();
        });
        watchdog.start(kWatchdogMs);
        menuItem("fileExport2")->trigger();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(m_app->state().isMakeMovieOpen());
    }

    static void pick(QComboBox* popup, int index)
    {
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }

    // Opens the dialog, picks the length (index into the popup), optionally fade-in, and
    // presses Create; `answer` answers the save panel.
    void create(int lengthIndex, bool fadein, std::function<void(QFileDialog&)> answer)
    {
        answerNextPanel(std::move(answer));
        whileOpen([&](MovieDialog& d) {
            pick(d.lengthPopup(), lengthIndex);
            if (d.fadeinCheckbox()->isChecked() != fadein) {
                d.fadeinCheckbox()->click();
            }
            ASSERT_TRUE(d.movieCreateButton()->isEnabled());
            d.movieCreateButton()->click();
        });
    }

    // Waits until the recording has ended; false on a timeout.
    bool waitForIdle(int timeoutMs = kWatchdogMs)
    {
        return QTest::qWaitFor(
            [&] { return recorder().phase() == MovieRecorder::Phase::Idle; }, timeoutMs);
    }

    QString m_folder;
};
