/*
 * Drives the Print and Page Setup menu items of a launched application and reads the result back
 * from PDF files. The dialogs come up while trigger() is still running, so a test first arms a
 * polling timer with answerNext, then triggers the item, and looks at the outcome once trigger()
 * has returned. The tests work on the application's own printer object, so output format and file
 * name have to be set before the item is triggered. The helpers reach through m_app, which makes
 * launch() the first step of a test.
 */
#include "AppFixture.h"
#include "PdfTools.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "emitter/FireworksController.h"
#include "print/PrintController.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

class PrintTest : public AppFixture {
protected:
    // A reference to the application's printer, not a copy: what a test sets here stays in force
    // for the later jobs of the same launch.
    QPrinter& printer() { return m_app->printing()->printInfo(); }

    // Runs `answer` on the first visible top-level widget of type T once it shows.
    template <typename T> void answerNext(std::function<void(T&)> answer)
    {
        auto* timer = new QTimer;
        // The count is shared because the lambda keeps its captures by value and constant; the
        // pointer stays the same while the number behind it goes up.
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, answer, tries] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<T*>(widget);
                    shown != nullptr && shown->isVisible()) {
                    // Stopped before answering, so that an answer which runs the event loop again
                    // cannot be called a second time. The timer has no parent and is in the middle
                    // of its own signal here, hence deleteLater rather than delete.
                    timer->stop();
                    timer->deleteLater();
                    answer(*shown);
                    return;
                }
            }
            // With a tick every 10 ms this gives up on the 301st fruitless one, after about three
            // seconds.
            if (++*tries > 300) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "nothing was shown";
            }
        });
        timer->start(10);
    }

    // Chooses Print in the menu and confirms the print dialog, printing into `pdf`.
    void printInto(const QString& pdf)
    {
        printer().setOutputFormat(QPrinter::PdfFormat);
        printer().setOutputFileName(pdf);
        bool asked = false;
        // The answer captures locals by reference, so it has to run before printInto returns; the
        // check of `asked` after trigger() confirms that it did.
        answerNext<QPrintDialog>([&](QPrintDialog& dialog) {
            asked = true;
            EXPECT_EQ(dialog.printer(), &printer());
            // The margin is already 3 points while the dialog is up, so it is set before the user
            // is asked and not when the job starts.
            EXPECT_DOUBLE_EQ(printer().pageLayout().margins(QPageLayout::Point).top(), 3.0);
            dialog.accept();
        });
        m_app->menus()->item("filePrint")->trigger();
        EXPECT_TRUE(asked);
    }

    QSize stageSize()
    {
        const Ui::MainWindow& ui = m_app->window()->ui();
        // toInt() gives 0 for text that is not a whole number, which is why the caller first
        // checks that the width is above 0.
        return { ui.stageWidthField->text().toInt(), ui.stageHeightField->text().toInt() };
    }

    QTemporaryDir m_out;
};

TEST_F(PrintTest, PrintingTwiceGivesTwoIdenticalPagesOfTheStage)
{
    AppDelegate& app = launch();
    ASSERT_TRUE(app.menus()->item("filePrint")->isEnabled());
    // A paused display shows the same picture for both jobs.
    app.firecontroller()->setAnimation(false);
    printer().setPageOrientation(QPageLayout::Landscape);

    const QString first = m_out.filePath("first.pdf");
    const QString second = m_out.filePath("second.pdf");
    printInto(first);
    printInto(second);

    const QSize stage = stageSize();
    ASSERT_GT(stage.width(), 0);
    for (const QString& pdf : { first, second }) {
        EXPECT_EQ(PdfTools::pageCount(pdf), 1) << pdf.toStdString();
        const QList<PdfTools::ImageEntry> images = PdfTools::images(pdf);
        // Has to stop the test here, as at(0) on an empty list is out of range.
        ASSERT_EQ(images.size(), 1) << pdf.toStdString();
        // The picture goes into the PDF with the stage's own pixels, not resampled to the
        // printer's resolution.
        EXPECT_EQ(images.at(0).width, stage.width());
        EXPECT_EQ(images.at(0).height, stage.height());
    }
    const QImage page1 = PdfTools::renderPage(first, 1, 40);
    const QImage page2 = PdfTools::renderPage(second, 1, 40);
    // Two null images compare equal, so without this a failed rendering would pass the comparison
    // below.
    ASSERT_FALSE(page1.isNull());
    EXPECT_EQ(page1, page2);
    // The stage is black, the paper around it white: not the blank page of a text job.
    EXPECT_LT(page1.pixelColor(page1.width() / 2, page1.height() / 2).lightness(), 60);
    EXPECT_EQ(page1.pixelColor(2, 2), QColor(Qt::white));
    // The top margin stays for later jobs; the others are the setup's own.
    EXPECT_DOUBLE_EQ(printer().pageLayout().margins(QPageLayout::Point).top(), 3.0);
}

TEST_F(PrintTest, CancellingThePrintDialogPrintsNothing)
{
    launch();
    const QString pdf = m_out.filePath("cancelled.pdf");
    printer().setOutputFormat(QPrinter::PdfFormat);
    printer().setOutputFileName(pdf);
    // Accepting is what may start the job: after a rejection not even an empty file may be left
    // behind.
    answerNext<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
    m_app->menus()->item("filePrint")->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, PageSetupWorksOnTheSameSetupAsPrint)
{
    launch();
    bool shown = false;
    answerNext<QPageSetupDialog>([&](QPageSetupDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.printer(), &printer());
        dialog.reject();
    });
    m_app->menus()->item("filePrintsetup")->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(PrintTest, PageSetupStartsWithTenMillimetreMarginsAndWarnsNothing)
{
    launch();
    // Static because a message handler is a plain function pointer and its lambda can capture
    // nothing. It outlives the test, so it is cleared first in case the test is repeated in one
    // process.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
              messages.append(message);
          });
    bool shown = false;
    answerNext<QPageSetupDialog>([&](QPageSetupDialog& dialog) {
        shown = true;
        dialog.reject();
    });
    m_app->menus()->item("filePrintsetup")->trigger();
    // Put back before the checks, so that later messages take their usual way again.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(shown);
    const QMarginsF margins = printer().pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margins.left(), 10.0, 0.01);
    EXPECT_NEAR(margins.top(), 10.0, 0.01);
    EXPECT_NEAR(margins.right(), 10.0, 0.01);
    EXPECT_NEAR(margins.bottom(), 10.0, 0.01);
    for (const QString& message : messages) {
        EXPECT_FALSE(message.contains("QPageSetupDialog")) << message.toStdString();
    }
}

TEST_F(PrintTest, NoStageToPrintIsReportedWithTheApplicationsName)
{
    AppDelegate& app = launch();
    // The stage is found by the main window's title; without it there is nothing to print.
    app.window()->setWindowTitle(QStringLiteral("elsewhere"));
    QString message;
    answerNext<QMessageBox>([&](QMessageBox& alert) {
        message = alert.text();
        EXPECT_EQ(alert.icon(), QMessageBox::Warning);
        alert.accept();
    });
    app.menus()->item("filePrint")->trigger();
    EXPECT_EQ(message, qtTrId("printErrorNSPrintOperation").arg(app.state().appName()));
    // Not covered by the line above: if the translated text had no place for the name, both sides
    // there would lack it and still be equal.
    EXPECT_TRUE(message.contains(app.state().appName()));
}

} // namespace
