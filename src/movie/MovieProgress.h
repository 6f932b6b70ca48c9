#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class MovieProgress;
}
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a recording: the view `progressView` (caption, bar, percentage, Abort),
// shown in a sheet over the main window that is made anew for every movie. The view outlives
// the sheets.
class MovieProgress : public QObject {
    Q_OBJECT

public:
    // The sheet's content size in points.
    static constexpr int kSheetWidth = 320;
    static constexpr int kSheetHeight = 140;
    // The view leaves a closed sheet this long after it closed.
    static constexpr int kDetachDelayMs = 500;

    MovieProgress();
    ~MovieProgress() override;

    QWidget* progressView() const { return m_view; }
    QProgressBar* progressBar() const;
    QLabel* progressCaption() const;
    QLabel* percentLabel() const;
    // Frames done of frames total and the time left.
    QLabel* framesLabel() const;
    QPushButton* abortButton() const;
    // The sheet on screen; null when none is shown.
    QDialog* sheetDialog() const { return m_sheet; }

    // "50.0%" for 120 of 240.
    static QString percentText(double percent);
    static double percentOf(std::int64_t done, std::int64_t total);
    // Bar and text.
    void showPercent(double percent);
    // "45 of 90 frames, 3 s left": the seconds rounded up, so 0 only when nothing is left.
    static QString framesText(std::int64_t done, std::int64_t total, double secondsLeft);
    void showFrames(std::int64_t done, std::int64_t total, double secondsLeft);

    // A new window-modal sheet over `mainWindow` holding the view.
    void openSheet(QWidget& mainWindow);
    // Ends the sheet; the view leaves it kDetachDelayMs later.
    void closeSheet();

signals:
    void abortClicked();

private:
    // Ours, though a sheet holds it while shown; guarded in case a sheet's owner goes first.
    QPointer<QWidget> m_view;
    std::unique_ptr<Ui::MovieProgress> m_ui;
    QPointer<QDialog> m_sheet;
};
