// Makes the quick tour's pictures from the real windows: make_tour_pictures [folder] [page...]
//
// Starts the program's windows under Qt's offscreen platform in a fresh data folder, runs the
// fireworks from a fixed seed for a fixed number of steps, and saves Screenshot_001.png …
// Screenshot_013.png (or only the pages named) into the folder, default resources/images.
// Each picture fits in the tour's 600 × 375 picture area. When pngquant is installed the
// files are compressed with it afterwards.

#include "app/AppDelegate.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ToolbarController.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "movie/MovieController.h"
#include "movie/MovieDialog.h"
#include "picture/ExportDialog.h"
#include "picture/PictureController.h"
#include "prefs/PreferencesController.h"
#include "prefs/PreferencesWindow.h"
#include "stage/StageView.h"
#include "state/AppState.h"
#include "tour/GuideController.h"
#include "tour/GuideWindow.h"
#include "tour/IntroductionWindow.h"
#include "ui/ColorWell.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr QSize kArea(600, 375);
const QColor kCanvas(0x1e, 0x1f, 0x22);

// The seed of every run and the simulated time before a picture.
constexpr std::uint64_t kSeed = 0x5EEDF12E3001ULL;
constexpr int kStepsPerSecond = 60;

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// The fireworks from the fixed seed after `seconds` of simulated time.
void runFireworks(AppDelegate& app, double seconds)
{
    settle();
    auto& simulation = app.firecontroller()->simulation();
    simulation.layer().seed = kSeed;
    simulation.reset();
    const int steps = static_cast<int>(seconds * kStepsPerSecond);
    for (int i = 0; i < steps; ++i) {
        simulation.step(1.0 / kStepsPerSecond);
    }
    app.window()->fireworksView()->refresh();
}

// Bright pixels of the stage: how much of the display is in the air.
int brightness(AppDelegate& app)
{
    const QImage stage = app.window()->fireworksView()->grab().toImage();
    int bright = 0;
    for (int y = 0; y < stage.height(); y += 2) {
        for (int x = 0; x < stage.width(); x += 2) {
            bright += qGray(stage.pixel(x, y)) > 60 ? 1 : 0;
        }
    }
    return bright;
}

// The fireworks from the fixed seed at the fullest moment between `from` and `to` seconds,
// looked at every quarter second.
void runBestFireworks(AppDelegate& app, double from, double to)
{
    runFireworks(app, from);
    auto& simulation = app.firecontroller()->simulation();
    StageView& stage = *app.window()->fireworksView();
    constexpr int kLookSteps = kStepsPerSecond / 4;
    double best = from;
    int most = -1;
    for (double t = from; t <= to; t += 0.25) {
        const int bright = brightness(app);
        if (bright > most) {
            most = bright;
            best = t;
        }
        for (int i = 0; i < kLookSteps; ++i) {
            simulation.step(1.0 / kStepsPerSecond);
        }
        stage.refresh();
    }
    runFireworks(app, best);
}

QImage grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Scaled down (never up) to fit the picture area.
QImage fitted(const QImage& image)
{
    if (image.width() <= kArea.width() && image.height() <= kArea.height()) {
        return image;
    }
    return image.scaled(kArea, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A crop of the window at its own size.
QImage crop(const QImage& image, const QRect& area)
{
    return image.copy(area.intersected(image.rect()));
}

// Two pictures side by side on the dark canvas, scaled together to fit; centred on each other
// or lined up at the top.
enum class Align { Centre, Top };
QImage sideBySide(const QImage& left, const QImage& right, Align align = Align::Centre)
{
    constexpr int kGap = 16;
    const int height = std::max(left.height(), right.height());
    QImage canvas(left.width() + kGap + right.width(), height, QImage::Format_RGB32);
    canvas.fill(kCanvas);
    QPainter painter(&canvas);
    const auto top = [&](const QImage& image) {
        return align == Align::Top ? 0 : (height - image.height()) / 2;
    };
    painter.drawImage(0, top(left), left);
    painter.drawImage(left.width() + kGap, top(right), right);
    painter.end();
    return fitted(canvas);
}

QRect toolbarArea(AppDelegate& app)
{
    MainWindow& window = *app.window();
    QToolBar* bar = app.toolbar()->toolbar();
    const QPoint top = bar->mapTo(&window, QPoint(0, 0));
    return QRect(0, 0, window.width(), top.y() + bar->height());
}

using Page = std::function<QImage(AppDelegate&)>;

std::map<int, Page> pages()
{
    return {
        // Welcome: the whole main window with a burst in the air.
        { 1,
            [](AppDelegate& app) {
                runBestFireworks(app, 4, 14);
                return fitted(grab(*app.window()));
            } },
        // The stage close up.
        { 2,
            [](AppDelegate& app) {
                runBestFireworks(app, 14, 24);
                return fitted(grab(*app.window()->fireworksView()));
            } },
        // The toolbar.
        { 3,
            [](AppDelegate& app) {
                runBestFireworks(app, 4, 10);
                const QImage window = grab(*app.window());
                const QRect bar = toolbarArea(app);
                return fitted(crop(window, QRect(0, 0, window.width(), bar.height() + 150)));
            } },
        // Paused on a blue stage.
        { 4,
            [](AppDelegate& app) {
                runBestFireworks(app, 10, 20);
                const QColor navy(0x10, 0x1c, 0x3c);
                app.toolbar()->colorWell()->setColor(navy);
                app.firecontroller()->setBackgroundColor(navy);
                app.toolbar()->onoffControl()->segment(1)->click();
                settle();
                app.window()->fireworksView()->refresh();
                const QImage picture = fitted(grab(*app.window()));
                app.toolbar()->onoffControl()->segment(0)->click();
                app.toolbar()->colorWell()->setColor(Qt::black);
                app.firecontroller()->setBackgroundColor(Qt::black);
                return picture;
            } },
        // A smaller stage from the size fields.
        { 5,
            [](AppDelegate& app) {
                Ui::MainWindow& ui = app.window()->ui();
                const QString width = ui.stageWidthField->text();
                const QString height = ui.stageHeightField->text();
                ui.stageWidthField->setText(QStringLiteral("520"));
                emit ui.stageWidthField->textEdited(ui.stageWidthField->text());
                ui.stageHeightField->setText(QStringLiteral("340"));
                emit ui.stageHeightField->textEdited(ui.stageHeightField->text());
                settle();
                runBestFireworks(app, 6, 16);
                const QImage picture = fitted(grab(*app.window()));
                ui.stageWidthField->setText(width);
                emit ui.stageWidthField->textEdited(width);
                ui.stageHeightField->setText(height);
                emit ui.stageHeightField->textEdited(height);
                settle();
                return picture;
            } },
        // The settings panel beside the display.
        { 6,
            [](AppDelegate& app) {
                app.settingsWindow()->openSettings();
                runBestFireworks(app, 20, 30);
                return sideBySide(grab(*app.window()), grab(*app.settingsWindow()));
            } },
        // The rockets sliders.
        { 7,
            [](AppDelegate& app) {
                app.settingsWindow()->openSettings();
                settle();
                auto* box
                    = app.settingsWindow()->findChild<QGroupBox*>(QStringLiteral("rocketsBox"));
                return fitted(grab(*box));
            } },
        // Burst, glitter and animation, with Reset, Load and Save.
        { 8,
            [](AppDelegate& app) {
                app.settingsWindow()->openSettings();
                settle();
                SettingsPanel& panel = *app.settingsWindow();
                auto* burst = panel.findChild<QGroupBox*>(QStringLiteral("burstBox"));
                const QImage whole = grab(panel);
                const int top = burst->mapTo(&panel, QPoint(0, 0)).y() - 6;
                return fitted(crop(whole, QRect(0, top, whole.width(), whole.height() - top)));
            } },
        // The emitter guide beside the display.
        { 9,
            [](AppDelegate& app) {
                app.guide()->showEmitterGuide();
                runBestFireworks(app, 30, 40);
                return sideBySide(grab(*app.window()), grab(*app.guideWindow()));
            } },
        // The export folder in the toolbar.
        { 10,
            [](AppDelegate& app) {
                runBestFireworks(app, 5, 11);
                const QImage window = grab(*app.window());
                const QRect bar = toolbarArea(app);
                // The whole width, scaled to fit: a cut at the left edge halves the menu's
                // first title and the first toolbar button.
                return fitted(crop(window, QRect(0, 0, window.width(), bar.height() + 120)));
            } },
        // The picture settings.
        { 11,
            [](AppDelegate& app) {
                QWidget& dialog = *app.picture()->exportWindow();
                dialog.adjustSize();
                settle();
                return fitted(grab(dialog));
            } },
        // Movies: the movie dialog with its stored choices.
        { 12,
            [](AppDelegate& app) {
                MovieDialog& dialog = *app.movie()->makemovieWindow();
                app.movie()->loadMovieSettings();
                dialog.adjustSize();
                settle();
                return fitted(grab(dialog));
            } },
        // Preferences: the general options and the folders, each tab down to its last control.
        { 13,
            [](AppDelegate& app) {
                PreferencesWindow& window = *app.preferences()->preferencesWindow();
                app.preferences()->loadFolders();
                window.adjustSize();
                settle();
                const auto tab = [&window](int index, const QString& lastControl) {
                    window.tabs()->setCurrentIndex(index);
                    settle();
                    const QImage whole = grab(window);
                    auto* last = window.findChild<QWidget*>(lastControl);
                    if (last == nullptr) {
                        return whole;
                    }
                    const int bottom = last->mapTo(&window, QPoint(0, last->height())).y() + 14;
                    return crop(whole, QRect(0, 0, whole.width(), bottom));
                };
                // The lowest option shown on the first tab, whichever it is.
                QString lastOption;
                int lowest = -1;
                for (const QCheckBox* box : window.tabs()->widget(0)->findChildren<QCheckBox*>()) {
                    if (!box->isHidden() && box->geometry().bottom() > lowest) {
                        lowest = box->geometry().bottom();
                        lastOption = box->objectName();
                    }
                }
                const QImage general = tab(0, lastOption);
                const QImage folders = tab(1, QStringLiteral("exportFolderBox"));
                window.tabs()->setCurrentIndex(0);
                return sideBySide(general, folders, Align::Top);
            } },
    };
}

bool save(const QImage& image, const QString& path)
{
    QImageWriter writer(path, "png");
    writer.setQuality(0); // the smallest file zlib makes
    if (!writer.write(image)) {
        std::fprintf(stderr, "make_tour_pictures: cannot write %s: %s\n", qPrintable(path),
            qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// Fewer colours where pngquant is installed; the pictures are fine without it.
void compress(const QStringList& files)
{
    const QString pngquant = QStandardPaths::findExecutable(QStringLiteral("pngquant"));
    if (pngquant.isEmpty() || files.isEmpty()) {
        return;
    }
    QStringList arguments { QStringLiteral("--force"), QStringLiteral("--skip-if-larger"),
        QStringLiteral("--quality=70-95"), QStringLiteral("--ext"), QStringLiteral(".png") };
    arguments += files;
    QProcess::execute(pngquant, arguments);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A fresh data folder: a first launch, nothing of the user's read or written.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "make_tour_pictures: no temporary folder\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    // Folders the windows show are a neutral user's, not the machine's.
    qputenv("HOME", "/home/you");
    qunsetenv("XDG_DOCUMENTS_DIR");

    QApplication application(argc, argv);
    Application::configure(application);
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments().mid(1);
    const QString folder = arguments.value(0, QStringLiteral("resources/images"));
    QList<int> wanted;
    for (const QString& page : arguments.mid(1)) {
        wanted.append(page.toInt());
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "make_tour_pictures: cannot make %s\n", qPrintable(folder));
        return 1;
    }

    int failures = 0;
    QStringList written;
    for (const auto& [number, make] : pages()) {
        if (!wanted.isEmpty() && !wanted.contains(number)) {
            continue;
        }
        // Each page starts from a fresh launch, with the tour out of the way.
        AppDelegate app;
        app.launch();
        if (QWidget* tour = app.introductionWindow(); tour != nullptr) {
            tour->close();
        }
        const QImage picture = make(app);
        const QString path = QDir(folder).filePath(
            QStringLiteral("Screenshot_%1.png").arg(number, 3, 10, QLatin1Char('0')));
        if (picture.isNull() || !save(picture, path)) {
            ++failures;
            continue;
        }
        written.append(path);
        std::printf("%s %dx%d\n", qPrintable(path), picture.width(), picture.height());
    }
    compress(written);
    return failures == 0 ? 0 : 1;
}
