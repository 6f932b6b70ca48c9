#include "tour/GuideWindow.h"

#include "ui_GuideWindow.h"

#include <QCloseEvent>
#include <QTextDocument>

namespace {
// Quiet time after the last resize event that counts as the end of a live resize.
constexpr int kResizeSettleMs = 250;
} // namespace

GuideWindow::GuideWindow(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::GuideWindow>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::Tool);
    // Room around the guide's text.
    m_ui->guideText->document()->setDocumentMargin(12);
    m_resizeSettled.setSingleShot(true);
    m_resizeSettled.setInterval(kResizeSettleMs);
    connect(&m_resizeSettled, &QTimer::timeout, this, &GuideWindow::guideDidEndLiveResize);
}

GuideWindow::~GuideWindow() = default;

QTextBrowser* GuideWindow::guideText() const
{
    return m_ui->guideText;
}

DropView* GuideWindow::dropView() const
{
    return m_ui->dropView;
}

void GuideWindow::closeEvent(QCloseEvent* event)
{
    m_resizeSettled.stop();
    emit guideWillClose();
    QWidget::closeEvent(event);
}

void GuideWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Placing the hidden window before it shows is no move of the user's.
    if (isVisible()) {
        emit guideDidMove();
    }
}

void GuideWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible()) {
        m_resizeSettled.start();
    }
}
