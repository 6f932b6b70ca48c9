#pragma once

#include "app/Frame.h"

#include <QObject>
#include <QSizeF>
#include <QString>

class AppDelegate;

// Remembers where the windows were: stores frames in the Windows table and places the main
// window at launch.
class WindowFrames : public QObject {
    Q_OBJECT

public:
    explicit WindowFrames(AppDelegate& app);

    // Places the main window from the Windows table (after it has been read).
    void launchPlacement();

    // The size of the last screen's visible area (whole = false) or whole area.
    static QSizeF getScreensize(bool whole);

    // Decimal text of a single-precision number, shortest form that reads back exactly.
    static QString storedNumber(double value);
    // Stored text back to a number; text that is no number reads as 0.
    static double readNumber(const QString& text);

    // Remembered settings panel frame.
    Frame settingsFrame() const { return m_settings; }

public slots:
    void saveWindowFrame();

private:
    void centreMainWindow();

    AppDelegate& m_app;
    Frame m_settings;
};
