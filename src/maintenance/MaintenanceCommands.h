#pragma once

namespace shell {
class TfmStart;
struct ProgramContext;
} // namespace shell

namespace maintenance {

// Enables the main window's maintenance commands: "Backup", "File repair", "Logotype
// installation" and "Program update", each opening its window.
void installCommands(shell::TfmStart &mainWindow, shell::ProgramContext &context);

} // namespace maintenance
