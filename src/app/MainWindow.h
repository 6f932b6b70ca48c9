#pragma once

#include "state/StageMargins.h"
#include "state/WindowMessages.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

namespace Ui {
class MainWindow;
}
class QLabel;
class StageView;

// The main window: the stage with the toolbar above it. Its client area is kStageMarginWidth
// points wider and kStageMarginHeight points taller than the stage, with the stage
// kStageLeft points from the left edge and kStageBottom points above the bottom edge; the
// picture capture relies on these numbers.
class MainWindow : public QMainWindow, public WindowMessages {
    Q_OBJECT

public:
    static constexpr int kStageLeft = StageMargins::kLeft;
    static constexpr int kStageBottom = StageMargins::kBottom;
    static constexpr int kStageMarginWidth = StageMargins::kWidth;
    static constexpr int kStageMarginHeight = StageMargins::kHeight;
    // A resize counts as ended when no other follows within this time.
    static constexpr int kResizeSettleMs = 250;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    StageView* fireworksView() const;
    Ui::MainWindow& ui() { return *m_ui; }

    // Keeps the stage kStageMarginHeight − kStageBottom points below the top of the client
    // area whatever height the menu bar and toolbar take. Call after they change.
    void layoutChrome();

    // A resize still waiting to count as ended ends now: the program is about to quit.
    void runPendingStores();

    // A short note in the window's bottom border that goes away by itself after kMessageMs
    // (or with the next note); it never blocks. For failures the user must know about.
    static constexpr int kMessageMs = 10000;
    void showMessage(const QString& text) override;
    QString message() const;

signals:
    void windowWillClose();
    void windowDidMove();
    void windowDidResize();
    // There is no live-resize end on X11: this follows the last resize of a burst.
    void windowDidEndLiveResize();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::MainWindow> m_ui;
    QTimer m_resizeSettled;
    QTimer m_messageShown;
    QLabel* m_message = nullptr;
};
