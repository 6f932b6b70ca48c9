#pragma once

#include "state/Frame.h"
#include "store/SettingsSchema.h"

#include <QObject>
#include <QSizeF>
#include <QString>

#include <optional>

class AppState;
class QWidget;

// Remembers where the windows were: stores frames in the Windows table and places the main
// window at launch. The remembered frames are kept in the shared state.
class WindowFrames : public QObject {
    Q_OBJECT

public:
    WindowFrames(AppState& state, QWidget& mainWindow);

    // Places the main window from the Windows table (after it has been read).
    void launchPlacement();

    // Once the main window is shown its decorations are known: a window that fits the screen
    // with them is moved wholly onto it (the change is stored).
    void keepShownWindowOnScreen();

    // Whether windows can place themselves and learn where they are. Wayland allows neither
    // (Qt reports every window at 0, 0): there only sizes are stored, and the stored
    // positions are kept as they are.
    static bool positionsKnown();

    // The size of the last screen's visible area (whole = false) or whole area.
    static QSizeF getScreensize(bool whole);

    // Decimal text of a single-precision number, shortest form that reads back exactly.
    static QString storedNumber(double value);
    // Stored text back to a number; text that is no number reads as 0.
    static double readNumber(const QString& text);

    // The frame bounded to the screens (ScreenBounds) for the main window: a stored frame
    // of any values gives a window the user can reach, of a size the screen holds.
    Frame reachable(const Frame& frame) const;

    // Remembers and stores the settings panel's frame (rows Width1…Top1).
    void sidebarSaveFrame(const QWidget& panel);
    // The settings panel is closing: remember its frame in memory only.
    void rememberSettingsFrame(const QWidget& panel);
    // Remembers and stores the guide window's frame (rows Width2…Top2).
    void guideSaveFrame(const QWidget& guide);
    // The guide window is closing: remember its frame in memory only.
    void rememberGuideFrame(const QWidget& guide);

public slots:
    void saveWindowFrame();
    // The main window moved or ended a resize: stored unless it is still where the program
    // itself put it or last stored it (showing the window moves and resizes it too).
    void windowFrameChanged();

private:
    void centreMainWindow();
    // Applies the frame, then bounds the geometry the window really took.
    Frame place(const Frame& frame);
    // Stores a window's frame; where positions are not known, its stored position is kept.
    void storeFrame(StoredWindow window, const Frame& frame);

    AppState& m_state;
    QWidget& m_window;
    // Where the program put the main window or the frame it stored last.
    std::optional<Frame> m_known;
};
