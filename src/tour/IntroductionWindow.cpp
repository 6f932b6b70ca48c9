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
    QTextBrowser* text = m_ui->introductionTextview7;
    text->viewport()->setAutoFillBackground(false);
    text->setAttribute(Qt::WA_TranslucentBackground);
    text->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    // The arrow keys step, Escape closes.
    m_ui->backButton7->setShortcut(QKeySequence(Qt::Key_Left));
    m_ui->forwardButton7->setShortcut(QKeySequence(Qt::Key_Right));
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // The first page's picture, as the window is laid out.
    m_ui->introView7->setImage(QImage(QStringLiteral(":/images/Screenshot_001.png")));
}

IntroductionWindow::~IntroductionWindow() = default;

DisplayView* IntroductionWindow::introView7() const
{
    return m_ui->introView7;
}

DisplayView* IntroductionWindow::countView7() const
{
    return m_ui->countView7;
}

QTextBrowser* IntroductionWindow::introductionTextview7() const
{
    return m_ui->introductionTextview7;
}

QAbstractButton* IntroductionWindow::backButton7() const
{
    return m_ui->backButton7;
}

QAbstractButton* IntroductionWindow::forwardButton7() const
{
    return m_ui->forwardButton7;
}

QCheckBox* IntroductionWindow::noshowButton7() const
{
    return m_ui->noshowButton7;
}

void IntroductionWindow::closeEvent(QCloseEvent* event)
{
    emit introductionWillClose();
    QWidget::closeEvent(event);
}
