/*
 * Shows a recording's progress on one long-lived view that is lent to a fresh sheet for each
 * movie. openSheet() builds the sheet and moves the view into it, and closeSheet() hides the sheet
 * at once but takes the view back and deletes the sheet later, from a timer. The recorder pushes
 * numbers in through showPercent() and showFrames(), and the Abort button's click goes out as
 * abortClicked.
 */
#include "movie/MovieProgress.h"

#include "ui/Strings.h"
#include "ui_MovieProgress.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The sheet ends only with the recording: Escape and the close box do nothing.
class Sheet : public QDialog {
public:
    explicit Sheet(QWidget* parent)
        : QDialog(parent, Qt::Sheet)
    {
    }

    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

MovieProgress::MovieProgress()
    : m_view(new QWidget)
    , m_ui(std::make_unique<Ui::MovieProgress>())
{
    m_ui->setupUi(m_view);
    connect(m_ui->abortButton, &QPushButton::clicked, this, &MovieProgress::abortClicked);
}

MovieProgress::~MovieProgress()
{
    // The view goes first: a deleted child leaves its parent, so deleting the sheet afterwards
    // cannot delete it twice. Both pointers are guarded and read null if a parent already took the
    // object.
    delete m_view.data();
    delete m_sheet.data();
}

QProgressBar* MovieProgress::progressBar() const
{
    return m_ui->progressBar;
}

QLabel* MovieProgress::progressCaption() const
{
    return m_ui->progressCaption;
}

QLabel* MovieProgress::percentLabel() const
{
    return m_ui->percentLabel;
}

QLabel* MovieProgress::framesLabel() const
{
    return m_ui->framesLabel;
}

QPushButton* MovieProgress::abortButton() const
{
    return m_ui->abortButton;
}

QString MovieProgress::percentText(double percent)
{
    return QString::asprintf("%0.1f", percent) + QLatin1Char('%');
}

double MovieProgress::percentOf(std::int64_t done, std::int64_t total)
{
    // An unset or empty total reads as 0% and avoids a division by zero.
    if (total <= 0) {
        return 0.0;
    }
    return static_cast<double>(done) / static_cast<double>(total) * 100.0;
}

void MovieProgress::showPercent(double percent)
{
    // The bar takes whole percents while the label keeps one decimal: 49.6 sets the bar to 50 and
    // the text to "49.6%".
    m_ui->progressBar->setValue(static_cast<int>(std::lround(percent)));
    m_ui->percentLabel->setText(percentText(percent));
}

QString MovieProgress::framesText(std::int64_t done, std::int64_t total, double secondsLeft)
{
    // Infinity and NaN become 0 because converting them to an integer is undefined. A time of 2.1
    // s shows as 3, and a negative one as 0.
    const double left = std::isfinite(secondsLeft) ? std::max(0.0, std::ceil(secondsLeft)) : 0.0;
    return Strings::text("movieFramesProgress").arg(done).arg(total).arg(static_cast<qint64>(left));
}

void MovieProgress::showFrames(std::int64_t done, std::int64_t total, double secondsLeft)
{
    m_ui->framesLabel->setText(framesText(done, total, secondsLeft));
}

void MovieProgress::openSheet(QWidget& mainWindow)
{
    auto* sheet = new Sheet(&mainWindow);
    sheet->setObjectName(QStringLiteral("sheetDialog"));
    sheet->setWindowModality(Qt::WindowModal);
    // closeSheet() schedules the deletion itself, after the view has been taken out.
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    // Never the main window's title: the stage snapshot finds the main window by it.
    sheet->setWindowTitle(m_ui->progressCaption->text());
    sheet->setFixedSize(kSheetWidth, kSheetHeight);
    auto* content = new QWidget(sheet);
    content->setObjectName(QStringLiteral("sheetContent"));
    content->setGeometry(0, 0, kSheetWidth, kSheetHeight);
    m_view->setParent(content);
    m_view->setGeometry(0, 0, kSheetWidth, kSheetHeight);
    // Changing a widget's parent hides it, so it has to be shown again in each new sheet.
    m_view->show();
    // Over the top of the main window, like a sheet.
    const QRect main = mainWindow.geometry();
    sheet->move(main.x() + (main.width() - kSheetWidth) / 2, main.y());
    m_sheet = sheet;
    sheet->show();
}

void MovieProgress::closeSheet()
{
    const QPointer<QDialog> sheet = m_sheet;
    // Cleared before the delayed part runs, so sheetDialog() is null at once and a new sheet can
    // open during the delay.
    m_sheet = nullptr;
    if (sheet == nullptr) {
        return;
    }
    QPointer<QWidget> content = sheet->findChild<QWidget*>(QStringLiteral("sheetContent"));
    const QPointer<QWidget> view = m_view;
    // The view must leave before the sheet is deleted, or it would be destroyed along with its
    // parent. The guarded copies cover widgets that disappear during the wait.
    QTimer::singleShot(kDetachDelayMs, this, [content, view, sheet] {
        // A newer sheet may hold the view by now.
        if (content != nullptr && view != nullptr && view->parent() == content) {
            view->setParent(nullptr);
        }
        if (sheet != nullptr) {
            sheet->deleteLater();
        }
    });
    // Hidden directly, since the sheet ignores close events and its reject() does nothing.
    sheet->hide();
}
