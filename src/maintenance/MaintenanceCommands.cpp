/*
 * Binds four menu items of the main window to the maintenance windows through a single template
 * that builds each window on demand.
 */
#include "MaintenanceCommands.h"

#include "Backup.h"
#include "Filreparation.h"
#include "LogoCopy.h"
#include "Start.h"
#include "Update.h"

namespace maintenance {

namespace {

// The window is created afresh each time the command runs; mainWindow and context are captured by
// reference, so both must outlive the commands.
template<typename Window>
void command(shell::TfmStart &mainWindow, shell::ProgramContext &context, const QString &item)
{
    mainWindow.setCommand(item, [&mainWindow, &context] {
        mainWindow.runWindow(
            [&mainWindow, &context] { return std::make_unique<Window>(context, &mainWindow); });
    });
}

} // namespace

void installCommands(shell::TfmStart &mainWindow, shell::ProgramContext &context)
{
    command<TfmLogoCopy>(mainWindow, context, QStringLiteral("mnLogoIn"));
    command<TfmUpdate>(mainWindow, context, QStringLiteral("mnProgup"));
    command<TfmFilreparation>(mainWindow, context, QStringLiteral("mnFilerep"));
    command<TfmBackup>(mainWindow, context, QStringLiteral("mnBackup"));
}

} // namespace maintenance
