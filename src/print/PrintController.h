#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class AppState;
class QPrinter;
class QWidget;

// The Print command: Qt's print dialog over the program's one printer setup, then the stage
// picture as it is now on one page, fitted to the printable area and centred. The setup (the
// printer, paper and margins chosen last) is kept for later jobs, with its top margin set to
// 3 points by every Print command. It starts with margins of 10 mm all round, which every
// printer can print. A job that cannot be made is reported in an alert.
class PrintController : public QObject {
    Q_OBJECT

public:
    static constexpr double kTopMarginPoints = 3.0;
    static constexpr double kStartMarginMillimetres = 10.0;

    // `stageSnapshot` gives the stage picture (null when there is none to give); the dialogs
    // and the alert belong to `mainWindow`.
    PrintController(
        const AppState& state, QWidget& mainWindow, std::function<QImage()> stageSnapshot);
    ~PrintController() override;

    // The printer setup shared by every job (the platform's shared print settings).
    QPrinter& printInfo() const { return *m_printer; }

    // Sets the top margin, shows the print dialog and prints when the user confirms.
    void printPlain();
    // The job itself, without the dialog: true when the page was printed.
    bool printStage();
    // Qt's page setup dialog over the same setup.
    void pageSetup();

private:
    void setTopMargin();
    void showFailure();

    const AppState& m_state;
    QWidget& m_mainWindow;
    std::function<QImage()> m_stageSnapshot;
    std::unique_ptr<QPrinter> m_printer;
};
