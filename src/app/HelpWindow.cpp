/*
 * Shows the built-in guide in a text browser and hands a separately set address to an external
 * opener on request. The opener's result drives the bottom row: a failure reveals a label and a
 * read-only field with the address, a success hides them again. setBrowserUrl() has to come before
 * the button is of use, since the address starts empty.
 */
#include "app/HelpWindow.h"

#include "ui/Strings.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 640;

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
    , m_browserButton(new QPushButton(this))
    , m_failureLabel(new QLabel(this))
    , m_addressField(new QLineEdit(this))
    , m_open([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(Strings::text("helpWindowTitle"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Links out of the guide (the home page) go to the browser; anchors stay inside.
    m_browser->setOpenExternalLinks(true);
    m_browserButton->setObjectName(QStringLiteral("helpBrowserButton"));
    m_browserButton->setText(Strings::text("helpOpenInBrowser"));
    m_failureLabel->setObjectName(QStringLiteral("helpFailureLabel"));
    m_failureLabel->setText(Strings::text("helpBrowserFailed"));
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setStyleSheet(QStringLiteral("color: #ffb05a;"));
    m_addressField->setObjectName(QStringLiteral("helpAddressField"));
    m_addressField->setReadOnly(true);
    // Hidden widgets take no room in the row, so at first the stretch pushes the button to the
    // right edge. After a failure the label and the field share the spare width about one to two.
    m_failureLabel->hide();
    m_addressField->hide();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_failureLabel, 1);
    bottom->addWidget(m_addressField, 2);
    bottom->addStretch(0);
    bottom->addWidget(m_browserButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_browser, 1);
    layout->addLayout(bottom);
    resize(kWidth, kHeight);

    connect(m_browserButton, &QPushButton::clicked, this, &HelpWindow::openInBrowser);
}

void HelpWindow::showGuide()
{
    // The source is empty only before the first load; later calls skip this, so a reader who
    // reopens the window keeps the page and place.
    if (m_browser->source().isEmpty()) {
        m_browser->setSource(QUrl(QString::fromLatin1(kGuideResource)));
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::openInBrowser()
{
    const bool opened = m_open(m_browserUrl);
    // Set on every attempt, so a launch that works clears the message of an earlier one that
    // failed.
    m_failureLabel->setVisible(!opened);
    m_addressField->setVisible(!opened);
    if (!opened) {
        m_addressField->setText(m_browserUrl.toString());
        m_addressField->setCursorPosition(0);
        m_addressField->selectAll();
        // With the address selected and focused, the copy shortcut works at once.
        m_addressField->setFocus();
    }
}
