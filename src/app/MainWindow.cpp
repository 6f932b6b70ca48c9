/*
 * Arranges the window around the stage, turns Qt's move, resize and close events into signals, and
 * shows passing notes in the bottom border. Two single-shot timers carry the delayed work: one is
 * restarted by each resize and signals the end of a burst, the other hides the note. The space
 * above the stage is computed from the menu bar and toolbars, so layoutChrome() has to run again
 * when those change.
 */
#include "app/MainWindow.h"

#include "stage/CenterClipView.h"
#include "stage/StageSize.h"
#include "stage/StageView.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
{
    // Comes first: every m_ui widget used below is created here.
    m_ui->setupUi(this);
    // The stage follows the window and keeps its centre in view when the window is smaller.
    QPalette black = m_ui->stageClipView->viewport()->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_ui->stageClipView->viewport()->setPalette(black);
    m_ui->stageClipView->viewport()->setAutoFillBackground(true);
    m_ui->stageClipView->setDocumentView(m_ui->fireworksView);
    m_ui->stageClipView->setTracksAreaSize(true);
    // Never smaller than the smallest stage the size fields accept.
    m_ui->stageClipView->setMinimumSize(StageSize::kMinimumWidth, StageSize::kMinimumHeight);
    // The margins are added so that the smallest stage still fits in the smallest window.
    setMinimumSize(StageSize::kMinimumWidth + kStageMarginWidth,
        StageSize::kMinimumHeight + kStageMarginHeight);
    m_resizeSettled.setSingleShot(true);
    m_resizeSettled.setInterval(kResizeSettleMs);
    connect(&m_resizeSettled, &QTimer::timeout, this, &MainWindow::windowDidEndLiveResize);

    m_message = new QLabel(m_ui->bottomBorder);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setStyleSheet(QStringLiteral("QLabel { color: #ffb45c; padding: 0px 2px; }"));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* border = new QHBoxLayout(m_ui->bottomBorder);
    border->setContentsMargins(0, 0, 0, 0);
    border->addWidget(m_message);
    m_message->hide();
    m_messageShown.setSingleShot(true);
    m_messageShown.setInterval(kMessageMs);
    connect(&m_messageShown, &QTimer::timeout, m_message, &QLabel::hide);
    layoutChrome();
}

MainWindow::~MainWindow() = default;

StageView* MainWindow::fireworksView() const
{
    return m_ui->fireworksView;
}

void MainWindow::layoutChrome()
{
    int chrome = 0;
    // isVisibleTo() answers as if the window were shown, which matters because the constructor
    // calls this before show(). A native menu bar lies outside the window and takes no height from
    // it.
    if (QMenuBar* bar = menuWidget() != nullptr ? qobject_cast<QMenuBar*>(menuWidget()) : nullptr;
        bar != nullptr && bar->isVisibleTo(this) && !bar->isNativeMenuBar()) {
        chrome += bar->sizeHint().height();
    }
    // Toolbars docked at another side or floating do not push the stage down, so only those in the
    // top area count.
    for (const QToolBar* toolbar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (toolbar->isVisibleTo(this)
            && toolBarArea(const_cast<QToolBar*>(toolbar)) == Qt::TopToolBarArea) {
            chrome += toolbar->sizeHint().height();
        }
    }
    // The margin is what the chrome leaves of the fixed distance: if that distance were 90 and the
    // chrome 60, it would be 30. Taller chrome gives 0 rather than a negative margin, and the
    // stage then starts lower.
    const int top = std::max(0, kStageMarginHeight - kStageBottom - chrome);
    m_ui->contentLayout->setContentsMargins(kStageLeft, top, kStageMarginWidth - kStageLeft,
        kStageBottom - m_ui->bottomBorder->minimumHeight());
}

// The text is cut to the border's width less 8, but to no less than 100: a border 300 wide gives
// 292, one 60 wide gives 100.
void MainWindow::showMessage(const QString& text)
{
    // One line: the full text is in the tooltip when the window is narrow.
    m_message->setText(m_message->fontMetrics().elidedText(
        text, Qt::ElideMiddle, std::max(100, m_ui->bottomBorder->width() - 8)));
    m_message->setToolTip(text);
    m_message->show();
    // Starting a running timer restarts it, so a new note gets its full time whatever was left of
    // the last one.
    m_messageShown.start();
}

QString MainWindow::message() const
{
    // The label may hold a shortened text, so the full one is read back from the tooltip.
    return m_message->isVisible() ? m_message->toolTip() : QString();
}

void MainWindow::runPendingStores()
{
    // Stopping the timer before the signal keeps the end of one resize from being reported twice;
    // with nothing pending, no signal goes out.
    if (m_resizeSettled.isActive()) {
        m_resizeSettled.stop();
        emit windowDidEndLiveResize();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Emitted before the base class handles the event, so listeners run while the window is still
    // open.
    emit windowWillClose();
    QMainWindow::closeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    emit windowDidMove();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    emit windowDidResize();
    // Each resize restarts the wait: with resizes at 0, 100 and 200 ms, the end is signalled once,
    // at about 450 ms.
    m_resizeSettled.start();
}
