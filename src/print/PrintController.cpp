#include "print/PrintController.h"

#include "print/StagePrinter.h"
#include "state/AppState.h"
#include "ui/Strings.h"

#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

PrintController::PrintController(
    const AppState& state, QWidget& mainWindow, std::function<QImage()> stageSnapshot)
    : m_state(state)
    , m_mainWindow(mainWindow)
    , m_stageSnapshot(std::move(stageSnapshot))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setDocName(QStringLiteral("Starbloom"));
    const double m = kStartMarginMillimetres;
    m_printer->setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

PrintController::~PrintController() = default;

void PrintController::setTopMargin()
{
    QMarginsF margins = m_printer->pageLayout().margins(QPageLayout::Point);
    margins.setTop(kTopMarginPoints);
    // A printer that cannot print that close to the edge keeps the margins it had.
    m_printer->setPageMargins(margins, QPageLayout::Point);
}

void PrintController::printPlain()
{
    setTopMargin();
    // The stage as it is when the command is chosen.
    const QImage picture = m_stageSnapshot();
    if (picture.isNull()) {
        showFailure();
        return;
    }
    QPrintDialog dialog(m_printer.get(), &m_mainWindow);
    dialog.setObjectName(QStringLiteral("printPanel"));
    // One page is all there is.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!StagePrinter::print(picture, *m_printer)) {
        showFailure();
    }
}

bool PrintController::printStage()
{
    return StagePrinter::print(m_stageSnapshot(), *m_printer);
}

void PrintController::pageSetup()
{
    // Without a printer of the system's (no CUPS queue), the setup prints to PDF; Qt's dialog
    // serves that setup as well but warns on stderr that it is no native printer. Only that
    // one message is kept back.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg && message.startsWith(QLatin1String("QPageSetupDialog:"))) {
                return;
            }
            if (previous != nullptr) {
                previous(type, context, message);
            }
        });
    QPageSetupDialog dialog(m_printer.get(), &m_mainWindow);
    qInstallMessageHandler(previous);
    dialog.setObjectName(QStringLiteral("pageSetupPanel"));
    dialog.exec();
}

void PrintController::showFailure()
{
    QMessageBox alert(QMessageBox::Warning, QString(),
        Strings::format("printErrorNSPrintOperation", m_state.appName()), QMessageBox::Ok,
        &m_mainWindow);
    alert.setObjectName(QStringLiteral("printFailureAlert"));
    alert.exec();
}
