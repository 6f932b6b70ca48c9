#pragma once

class QApplication;

namespace Application {

// Name, version, style and resources of the application object; shared by the executable and
// the widget tests so both run the same program.
void configure(QApplication& application);

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C in a terminal) leave the event loop, so
// everything is torn down in order: an unfinished movie is removed
// and delayed stores are written, instead of the process ending where it stands.
void quitOnTerminationSignals(QApplication& application);

} // namespace Application
