/*
 * Builds and configures the application, launches the delegate and returns the event loop's exit
 * code.
 */
#include "app/AppDelegate.h"
#include "app/Application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Application::configure(application);
    Application::quitOnTerminationSignals(application);
    // Declared after the application, so it is destroyed first.
    AppDelegate delegate;
    delegate.launch();
    return QApplication::exec();
}
