#pragma once

namespace shell {
class TfmStart;
}

namespace receivables {

// Enables the main window's "Register payments", "Quick sum" and "Invoices" commands, each
// opening its window modally and releasing it when it closes.
void addReceivablesCommands(shell::TfmStart &mainWindow);

} // namespace receivables
