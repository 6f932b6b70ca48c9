/*
 * Sends the guide request straight to the help window and puts a question before the support page.
 * ask() saves the menu group and opens a sheet without blocking; the sheet's finished signal leads
 * to endOfAlert(), which opens the page if agreed, restores the menus and reports a failed launch.
 * Both boxes delete themselves on close, which nulls the guarded pointers and lets the next one
 * open.
 */
#include "app/HelpLinks.h"

#include "app/HelpAddresses.h"
#include "app/HelpWindow.h"
#include "state/MenuStatus.h"
#include "ui/Strings.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

HelpLinks::HelpLinks(QWidget& mainWindow, MenuStatus& menus)
    : m_mainWindow(mainWindow)
    , m_menus(menus)
    , m_open([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , m_helpWindow(std::make_unique<HelpWindow>())
{
    // Looked up once, so a guide installed while the program runs is not noticed by the help
    // window.
    m_helpWindow->setBrowserUrl(HelpAddresses::userGuideUrl());
}

// Defined here because the unique_ptr needs the complete HelpWindow type to delete it.
HelpLinks::~HelpLinks() = default;

void HelpLinks::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    // Copy first, move second: the other order would leave m_open empty.
    m_open = opener;
    m_helpWindow->setUrlOpener(std::move(opener));
}

void HelpLinks::userguideHelp()
{
    m_helpWindow->showGuide();
}

void HelpLinks::supportHelp()
{
    ask("accessHelpSupport", HelpAddresses::supportUrl());
}

void HelpLinks::ask(const char* messageKey, const QUrl& page)
{
    // A second request while the sheet is up must stop before saveMenuStatus(), which would
    // otherwise record the already disabled items and leave them disabled after the answer.
    if (m_alert != nullptr) {
        return;
    }
    m_menus.saveMenuStatus();
    auto* alert = new QMessageBox(&m_mainWindow);
    alert->setObjectName(QStringLiteral("helpAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // A harmless question, not a warning.
    alert->setIcon(QMessageBox::Question);
    alert->setText(Strings::text(messageKey));
    alert->setInformativeText(QString());
    QPushButton* yes = alert->addButton(Strings::text("accessYes"), QMessageBox::AcceptRole);
    alert->addButton(Strings::text("accessCancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(yes);
    // Any ending other than a click on Yes, Escape included, counts as the second button. The page
    // is captured by value because the caller's reference may be gone by then.
    connect(alert, &QMessageBox::finished, this, [this, alert, yes, page] {
        const bool first = alert->clickedButton() == yes;
        endOfAlert(first ? kFirstButton : kSecondButton, page);
    });
    m_alert = alert;
    alert->open();
}

void HelpLinks::endOfAlert(int returnCode, const QUrl& page)
{
    // The short circuit calls the opener only for the first button; a refusal counts as opened, so
    // it brings up no failure message.
    const bool opened = returnCode != kFirstButton || m_open(page);
    m_menus.loadMenuStatus();
    if (!opened) {
        tellFailure(page);
    }
}

void HelpLinks::tellFailure(const QUrl& page)
{
    if (m_failure != nullptr) {
        return;
    }
    auto* box = new QMessageBox(&m_mainWindow);
    box->setObjectName(QStringLiteral("helpFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Information);
    box->setText(Strings::text("helpBrowserFailed"));
    // The address as text the user can select and copy.
    box->setInformativeText(page.toString());
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setStandardButtons(QMessageBox::Ok);
    m_failure = box;
    box->open();
}
