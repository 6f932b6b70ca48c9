#pragma once

#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class AppState;
class IntroductionWindow;
class QAbstractButton;
class QAction;
class QWidget;

// The quick tour: thirteen pages of picture, text and round counter, stepped with Back and
// Forward. The window opens at launch unless the don't-show option (General row Value02) is
// on, and from the menu item at any time, on the page where it was left; the menu item is
// unavailable while the window is shown.
class TourController : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kPageCount = 13;
    // Points between the main window's frame and the tour's beside it.
    static constexpr int kBesideGap = 12;
    // Window decorations assumed before the window manager has shown the real ones.
    static constexpr QMargins kFrameAllowance { 4, 30, 4, 4 };

    // Where the tour goes on its first showing: `tour` is its client rectangle (screen
    // coordinates, top left, as setGeometry takes it); `mainShift` moves the main window
    // sideways.
    struct Placement {
        QRect tour;
        int mainShift = 0;
    };
    // Beside the main window (client rectangle `main`, decorations `frame`) on the screen's
    // available area: right if there is room, else left; else, when `mayMoveMain` and the
    // screen holds both, the main window moves over and the pair is centred; else against
    // the edge of the side with more room, covering as little of the main window as it can.
    // Tops aligned, kept on the screen.
    static Placement besidePlace(const QRect& main, const QSize& tour, const QRect& screen,
        const QMargins& frame, bool mayMoveMain);

    TourController(
        AppState& state, IntroductionWindow& window, QWidget& mainWindow, QAction& appQuicktour);

    // The preferences' don't-show checkbox (`hideTourCheckbox`), the live source of the
    // option once it exists; until then the option is read from the General list.
    void setHideTourCheckbox(QAbstractButton* checkbox);
    // The don't-show option as launch reads it.
    bool dontShowAtLaunch() const;

    // Launch: shows the tour unless switched off; the menu item follows.
    void showAtLaunch();
    // Launch: page 1's counter and text, in the page font.
    void prepareFirstPage();

    // The menu item: shows the tour on its current page and takes the checkbox from the
    // General table, read anew.
    void quicktourApp();
    void back7Clicked();
    void forward7Clicked();
    // Stores the don't-show choice at once (General row Value02) and sets the preferences'
    // checkbox to match.
    void dontshowClicked(bool checked);

    qint64 introductionPage() const { return m_introductionPage; }

    // The page's picture resource ("Screenshot_001"…), text key and whether the text takes
    // the application's name.
    static QString pictureResource(qint64 page);
    static QByteArray textKey(qint64 page);
    static bool textTakesAppName(qint64 page);
    // The page's text for `appName`.
    static QString pageText(qint64 page, const QString& appName);
    // The built-in page face (Liberation Sans, metrically Helvetica's match) at 16 pixels; only
    // when the resource is missing, "Helvetica" or fontconfig's stand-in for it.
    static QFont pageFont();
    static constexpr const char* kPageFontName = "LiberationSans-Regular";

private:
    void introductionWillClose();
    // `mayMoveMain`: the main window may move over to make room beside it.
    void showWindow(bool mayMoveMain);
    void step(qint64 to);

    AppState& m_state;
    IntroductionWindow& m_window;
    QWidget& m_mainWindow;
    QAction& m_appQuicktour;
    QPointer<QAbstractButton> m_generalCheckbox02p;
    qint64 m_introductionPage = 1;
    bool m_placed = false;
};
