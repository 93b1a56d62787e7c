#include "Application.h"
#include "DateText.h"
#include "FinanceCharging.h"
#include "Field.h"
#include "HelpSystem.h"
#include "ModalRunner.h"
#include "PrinterSettings.h"
#include "Printers.h"
#include "ProgramContext.h"
#include "Reminders.h"
#include "Service.h"
#include "Start.h"
#include "WriteInvoice.h"
#include "prev2_32.h"

#include <QDir>
#include <QFont>
#include <QScreen>

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Orvalen"));
    app.setApplicationDisplayName(QStringLiteral("Orvalen"));
    // a sans of the designed size, so the windows' designed places fit
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    app.setFont(font);

    ui::ProgramRunner runner;
    app.setRunner(&runner);
    ui::HelpSystem help(runner);
    help.installF1Handler();

    // the installed printers and the PDF printer, in the folder the program's settings name
    const std::unique_ptr<ui::PrinterList> printers
        = ui::PrinterList::installed(printouts::pdfFolderSetting(QDir::currentPath()));

    shell::ProgramContext context;
    context.runner = &runner;
    context.help = &help;
    context.printers = printers.get();

    shell::TfmStart mainWindow(context);
    mainWindow.setPreviewInterface(std::make_unique<printouts::TQRMDIPreviewInterface>(runner, printers.get()));
    shell::StartupEnvironment environment;
    environment.arguments = app.arguments();
    environment.currentDirectory = QDir::currentPath();
    environment.screenWidth = [] { return QGuiApplication::primaryScreen()->geometry().width(); };
    mainWindow.FormCreate(environment);
    mainWindow.setCommand(QStringLiteral("mnWriteInvoice"),
                          [&] { invoicing::writeInvoice(context, &mainWindow); });
    mainWindow.setCommand(QStringLiteral("mnFinanceCharging"),
                          [&] { receivables::financeCharging(context, &mainWindow); });
    mainWindow.setCommand(QStringLiteral("mnReminders"), [&] {
        mainWindow.runWindow([&] { return std::make_unique<receivables::TfmReminders>(context, &mainWindow); });
    });
    shell::TdmService service;
    mainWindow.show();
    return app.exec();
}
