/*
 * Binds the main window's customer, product and tax commands to functions that build the matching
 * register window and hand it to runWindow.
 */
#include "RegisterCommands.h"

#include "Artreg.h"
#include "CustReg.h"
#include "ProgramContext.h"
#include "Start.h"
#include "Taxes.h"
#include "qrTaxPrint.h"

namespace registers {

void installCommands(shell::TfmStart &mainWindow, shell::ProgramContext &context)
{
    // Each command captures the main window and the context by reference, so both must outlive
    // every command.
    mainWindow.setCommand(QStringLiteral("mnCustomers"), [&mainWindow, &context] {
        mainWindow.runWindow([&] { return std::make_unique<TfmCustreg>(context, &mainWindow); });
    });
    mainWindow.setCommand(QStringLiteral("mnProducts"), [&mainWindow, &context] {
        mainWindow.runWindow([&] { return std::make_unique<TfmArtReg>(context, &mainWindow); });
    });
    mainWindow.setCommand(QStringLiteral("mnTaxes"), [&mainWindow, &context] {
        // the list printout first, then the window that prints through it; released the other
        // way round
        TfmqrTaxPrint printout(context);
        mainWindow.runWindow(
            [&] { return std::make_unique<TfmTaxes>(context, printout, &mainWindow); });
    });
}

} // namespace registers
