#include "Application.h"
#include "FormParts.h"
#include "HelpSystem.h"
#include "ModalRunner.h"
#include "PrinterSettings.h"
#include "Printers.h"
#include "Program.h"
#include "Update.h"

#include "Folders.h"

#include <QDir>
#include <QFont>
#include <QScreen>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    maintenance::prepareBrowser(); // before the application object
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

    // an installed program keeps its program folder in the user's data location
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const std::optional<sys::Folders> installed
        = sys::installedFolders(QCoreApplication::applicationDirPath(), dataHome);
    const QString programFolder = installed ? installed->program : QDir::currentPath();

    // the installed printers and the PDF printer, in the folder the program's settings name
    const std::unique_ptr<ui::PrinterList> printers
        = ui::PrinterList::installed(printouts::pdfFolderSetting(programFolder));

    shell::ProgramContext context;
    context.runner = &runner;
    context.help = &help;
    context.printers = printers.get();

    Program program(context);
    shell::StartupEnvironment environment;
    environment.arguments = app.arguments();
    environment.currentDirectory = QDir::currentPath();
    environment.executableFolder = QCoreApplication::applicationDirPath();
    environment.dataHome = dataHome;
    environment.screenWidth = [] { return QGuiApplication::primaryScreen()->geometry().width(); };
    if (!program.start(environment))
        return 1; // the data is being backed up, restored or repaired: the message said so
    program.mainWindow().show();
    ui::centreOnScreen(program.mainWindow());
    return app.exec();
}
