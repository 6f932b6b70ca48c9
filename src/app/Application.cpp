#include "app/Application.h"

#include "starbloom_version.h"
#include "ui/Strings.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QSocketNotifier>
#include <QStyleFactory>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// Resources of a static library must be registered by hand, outside any namespace.
static void initResources()
{
    Q_INIT_RESOURCE(starbloom);
}

namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int g_signalSocket[2] = { -1, -1 };

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket[0], &byte, 1);
}

} // namespace

namespace Application {

void configure(QApplication& application)
{
    QApplication::setApplicationName(QStringLiteral("Starbloom"));
    QApplication::setApplicationVersion(QStringLiteral(STARBLOOM_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Starbloom"));
    QApplication::setQuitOnLastWindowClosed(true);
    initResources();
    // Texts by key for every window built from here on.
    Strings::install(application);
    Strings::installQtTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/starbloom.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral(STARBLOOM_APP_ID));
    // Folder icons come from the icon theme; outside a desktop session there is none named.
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")); fusion != nullptr) {
        QApplication::setStyle(fusion);
    }
    // A dark frame around the black stage.
    QPalette p;
    const QColor window(0x2b, 0x2d, 0x31);
    const QColor base(0x1e, 0x1f, 0x22);
    const QColor text(0xe8, 0xe8, 0xea);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3c, 0x41));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0xe0, 0x8a, 0x2c));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(0xf0, 0xa8, 0x50));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(p);
    Q_UNUSED(application);
}

void quitOnTerminationSignals(QApplication& application)
{
    if (g_signalSocket[0] >= 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalSocket)
            != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        char bytes[16];
        while (::read(g_signalSocket[1], bytes, sizeof bytes) > 0) { }
        // exit, not quit: a window that refuses to close (the recording sheet) must not keep
        // the program alive against the signal.
        QCoreApplication::exit(0);
    });
    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace Application
