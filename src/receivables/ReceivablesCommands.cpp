/*
 * Registers the three receivables windows as main-window commands under their menu item names;
 * each command asks the main window to create and run a new window of its type.
 */
#include "ReceivablesCommands.h"

#include "Expected.h"
#include "InvRegister.h"
#include "RegPayments.h"
#include "Start.h"

namespace receivables {

namespace {

template<typename Window> void addCommand(shell::TfmStart &mainWindow, const char *item)
{
    // The pointer is captured by value; each run creates a fresh window parented to the main
    // window.
    shell::TfmStart *main = &mainWindow;
    main->setCommand(QString::fromLatin1(item), [main] {
        main->runWindow([main] { return std::make_unique<Window>(main->context(), main); });
    });
}

} // namespace

void addReceivablesCommands(shell::TfmStart &mainWindow)
{
    addCommand<TfmRegpayments>(mainWindow, "mnPayments");
    addCommand<TfmExpected>(mainWindow, "mnQuicksum");
    addCommand<TfmInvRegister>(mainWindow, "mnInvoices");
}

} // namespace receivables
