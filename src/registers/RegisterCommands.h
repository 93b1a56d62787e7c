#pragma once

namespace shell {
struct ProgramContext;
class TfmStart;
} // namespace shell

namespace registers {

// The main window's "Customers", "Products" and "Taxes": each creates its window (the taxes
// also their list printout) afresh, shows it modally and releases it.
void installCommands(shell::TfmStart &mainWindow, shell::ProgramContext &context);

} // namespace registers
