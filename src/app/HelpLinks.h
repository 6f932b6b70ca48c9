#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class MenuStatus;
class QWidget;

// The two help links of the Help menu: each asks in a sheet on the main window whether to
// open its page (the shipped user guide, or the support page) in the user's browser. The menu
// group is held while the sheet is up and restored by either answer.
class HelpLinks : public QObject {
    Q_OBJECT

public:
    // What the sheet's ending receives for its two buttons.
    static constexpr int kFirstButton = 1000;
    static constexpr int kSecondButton = 1001;

    // The sheets belong to `mainWindow`; `menus` is held while one is up.
    HelpLinks(QWidget& mainWindow, MenuStatus& menus);

    void userguideHelp();
    void supportHelp();

    // The sheet's ending: the first button opens the page; both restore the menu.
    void endOfAlert(int returnCode, const QUrl& page);

    // The sheet while it is up; null otherwise.
    QMessageBox* alert() const { return m_alert; }

    // How a page is opened: the desktop's browser unless replaced (tests look instead).
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_open = std::move(opener); }

private:
    void ask(const char* messageKey, const QUrl& page);

    QWidget& m_mainWindow;
    MenuStatus& m_menus;
    QPointer<QMessageBox> m_alert;
    std::function<bool(const QUrl&)> m_open;
};
