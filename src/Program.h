#pragma once

#include "ProgramContext.h"
#include "Start.h"

#include <memory>

namespace shell {
class TdmService;
}

// The program as it is put together: the main window over the program context, the program's
// own preview registered with the report engine, start-up, and the menu commands of the
// subsystems. main() runs it; the road tests run the same, with their own runner and printers.
class Program
{
public:
    // The context carries the runner, the help system and the printers; it outlives the program.
    explicit Program(shell::ProgramContext &context);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Start-up (the main window's FormCreate), then the commands of the menu. False when this
    // copy could not take the data folder (another copy backs it up, restores or repairs it):
    // the main window must not open then.
    bool start(const shell::StartupEnvironment &environment);

    shell::TfmStart &mainWindow() { return *m_main; }

private:
    void connectCommands();

    shell::ProgramContext &m_context;
    std::unique_ptr<shell::TfmStart> m_main;
    std::unique_ptr<shell::TdmService> m_service;
};
