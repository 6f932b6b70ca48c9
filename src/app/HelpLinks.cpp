#include "app/HelpLinks.h"

#include "app/HelpAddresses.h"
#include "app/Strings.h"
#include "state/MenuStatus.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

HelpLinks::HelpLinks(QWidget& mainWindow, MenuStatus& menus)
    : m_mainWindow(mainWindow)
    , m_menus(menus)
    , m_open([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

void HelpLinks::userguideHelp()
{
    ask("accessHelpuserguide", HelpAddresses::userGuideUrl());
}

void HelpLinks::supportHelp()
{
    ask("accessHelpSupport", HelpAddresses::supportUrl());
}

void HelpLinks::ask(const char* messageKey, const QUrl& page)
{
    if (m_alert != nullptr) {
        return;
    }
    m_menus.saveMenuStatus();
    auto* alert = new QMessageBox(&m_mainWindow);
    alert->setObjectName(QStringLiteral("helpAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(Strings::text(messageKey));
    alert->setInformativeText(QString());
    QPushButton* yes = alert->addButton(Strings::text("accessYes"), QMessageBox::AcceptRole);
    alert->addButton(Strings::text("accessCancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(yes);
    connect(alert, &QMessageBox::finished, this, [this, alert, yes, page] {
        const bool first = alert->clickedButton() == yes;
        endOfAlert(first ? kFirstButton : kSecondButton, page);
    });
    m_alert = alert;
    alert->open();
}

void HelpLinks::endOfAlert(int returnCode, const QUrl& page)
{
    if (returnCode == kFirstButton) {
        // A page that cannot be opened goes unreported, as in the browser's own absence.
        m_open(page);
    }
    m_menus.loadMenuStatus();
}
