#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

// The user guide read inside the program, so it works on a machine without a browser: the
// guide shipped among the resources in a text browser, with a button that opens the installed
// copy in the user's browser. A browser that cannot be started is told in the window, with the
// address to copy.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // The guide as the program carries it.
    static constexpr const char* kGuideResource = "qrc:/help/index.html";

    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the window (at the guide's start the first time) and brings it to the front.
    void showGuide();

    // The address the browser button opens.
    void setBrowserUrl(const QUrl& url) { m_browserUrl = url; }
    QUrl browserUrl() const { return m_browserUrl; }
    // How a page is opened: the desktop's browser unless replaced (tests look instead).
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_open = std::move(opener); }

    QTextBrowser* browser() const { return m_browser; }
    QPushButton* browserButton() const { return m_browserButton; }
    // The failure line and the address beside it; hidden until a launch fails.
    QLabel* failureLabel() const { return m_failureLabel; }
    QLineEdit* addressField() const { return m_addressField; }

public slots:
    // Opens the guide in the browser; says so in the window when that fails.
    void openInBrowser();

private:
    QTextBrowser* m_browser;
    QPushButton* m_browserButton;
    QLabel* m_failureLabel;
    QLineEdit* m_addressField;
    QUrl m_browserUrl;
    std::function<bool(const QUrl&)> m_open;
};
