#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class HelpWindow;
class MenuStatus;
class QWidget;

// The two help links of the Help menu. The user guide opens inside the program (HelpWindow),
// which offers the browser from there. The support page is asked for in a sheet on the main
// window before the browser opens it; the menu group is held while the sheet is up and
// restored by either answer. A browser that cannot be started is told, with the address.
class HelpLinks : public QObject {
    Q_OBJECT

public:
    // What the sheet's ending receives for its two buttons.
    static constexpr int kFirstButton = 1000;
    static constexpr int kSecondButton = 1001;

    // The sheets belong to `mainWindow`; `menus` is held while one is up.
    HelpLinks(QWidget& mainWindow, MenuStatus& menus);
    ~HelpLinks() override;

    void userguideHelp();
    void supportHelp();

    // The sheet's ending: the first button opens the page; both restore the menu.
    void endOfAlert(int returnCode, const QUrl& page);

    // The sheet while it is up; null otherwise.
    QMessageBox* alert() const { return m_alert; }
    // The message that a page could not be opened, while it is up; null otherwise.
    QMessageBox* failure() const { return m_failure; }
    HelpWindow* helpWindow() const { return m_helpWindow.get(); }

    // How a page is opened: the desktop's browser unless replaced (tests look instead).
    void setUrlOpener(std::function<bool(const QUrl&)> opener);

private:
    void ask(const char* messageKey, const QUrl& page);
    void tellFailure(const QUrl& page);

    QWidget& m_mainWindow;
    MenuStatus& m_menus;
    QPointer<QMessageBox> m_alert;
    QPointer<QMessageBox> m_failure;
    std::function<bool(const QUrl&)> m_open;
    std::unique_ptr<HelpWindow> m_helpWindow;
};
