#pragma once

class QApplication;

namespace Application {

// Name, version, style and resources of the application object; shared by the executable and
// the widget tests so both run the same program.
void configure(QApplication& application);

} // namespace Application
