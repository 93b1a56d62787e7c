/*
 * Puts the program together: the constructor creates the main window and gives it the preview
 * interface built from the context's runner and printers, and start() runs the window's start-up
 * before anything depends on it. Menu commands are attached by name as lambdas that hold this
 * program and a raw pointer to the window it owns.
 */
#include "Program.h"

#include "BackupFiles.h"
#include "FinanceCharging.h"
#include "MaintenanceCommands.h"
#include "ReceivablesCommands.h"
#include "RegisterCommands.h"
#include "Reminders.h"

#include "Service.h"
#include "WriteInvoice.h"
#include "prev2_32.h"

Program::Program(shell::ProgramContext &context)
    : m_context(context)
    , m_main(std::make_unique<shell::TfmStart>(context))
{
    m_main->setPreviewInterface(
        std::make_unique<printouts::TQRMDIPreviewInterface>(*context.runner, context.printers));
}

Program::~Program() = default;

bool Program::start(const shell::StartupEnvironment &environment)
{
    m_main->FormCreate(environment);
    // When this copy does not hold the folder, nothing else runs: no restore clean-up, no commands
    // and no service.
    if (!m_main->holdsDataFolder())
        return false;
    // no restore runs while this copy holds the folder: a half-built one is a stopped restore's
    maintenance::removeUnfinishedRestore(m_context.DataFolder);
    connectCommands();
    // The service is created last, and only after start-up has succeeded.
    m_service = std::make_unique<shell::TdmService>();
    return true;
}

void Program::connectCommands()
{
    shell::TfmStart *main = m_main.get();
    m_main->setCommand(QStringLiteral("mnWriteInvoice"),
                       [this, main] { invoicing::writeInvoice(m_context, main); });
    maintenance::installCommands(*m_main, m_context);
    receivables::addReceivablesCommands(*m_main);
    m_main->setCommand(QStringLiteral("mnFinanceCharging"),
                       [this, main] { receivables::financeCharging(m_context, main); });
    m_main->setCommand(QStringLiteral("mnReminders"), [this, main] {
        main->runWindow(
            [this, main] { return std::make_unique<receivables::TfmReminders>(m_context, main); });
    });
    registers::installCommands(*m_main, m_context);
}
