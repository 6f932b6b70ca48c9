/*
 * Builds the tour's window from its interface file and hands out the widgets that a controller
 * fills and listens to. Nothing here changes pages: the buttons only carry key shortcuts, and
 * closing is announced through introductionWillClose().
 */
#include "tour/IntroductionWindow.h"

#include "ui/DisplayView.h"
#include "ui_IntroductionWindow.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeySequence>
#include <QPalette>
#include <QShortcut>

IntroductionWindow::IntroductionWindow(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::IntroductionWindow>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::Dialog);
    // The text lies on the dark gradient: no field background of its own.
    QTextBrowser* text = m_ui->pageTextView;
    // Both the viewport and the widget would otherwise paint an opaque base colour over the
    // gradient.
    text->viewport()->setAutoFillBackground(false);
    text->setAttribute(Qt::WA_TranslucentBackground);
    text->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    // The arrow keys step, Escape closes.
    m_ui->backButton->setShortcut(QKeySequence(Qt::Key_Left));
    // A disabled button ignores its shortcut, so the arrow keys stop at the same pages as the
    // buttons.
    m_ui->forwardButton->setShortcut(QKeySequence(Qt::Key_Right));
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Going through close() reaches closeEvent(), so Escape emits introductionWillClose() like any
    // other way of closing.
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // The first page's picture, as the window is laid out.
    m_ui->pictureView->setImage(QImage(QStringLiteral(":/images/Screenshot_001.png")));
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
IntroductionWindow::~IntroductionWindow() = default;

DisplayView* IntroductionWindow::pictureView() const
{
    return m_ui->pictureView;
}

DisplayView* IntroductionWindow::pageCounterView() const
{
    return m_ui->pageCounterView;
}

QTextBrowser* IntroductionWindow::pageTextView() const
{
    return m_ui->pageTextView;
}

QAbstractButton* IntroductionWindow::backButton() const
{
    return m_ui->backButton;
}

QAbstractButton* IntroductionWindow::forwardButton() const
{
    return m_ui->forwardButton;
}

QCheckBox* IntroductionWindow::dontShowAgainCheckbox() const
{
    return m_ui->dontShowAgainCheckbox;
}

void IntroductionWindow::closeEvent(QCloseEvent* event)
{
    emit introductionWillClose();
    QWidget::closeEvent(event);
}
