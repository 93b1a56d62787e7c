/*
 * Runs the test-page path end to end through a fully started program. A scripted runner stands in
 * for the user at each dialog, and the printer list holds only a PDF printer that writes into a
 * temporary folder. After the setup menu item is triggered, the folder must hold exactly one PDF.
 * Its text, extracted by the external pdftotext tool, must contain the test page's markers.
 */
#include "Documentdata.h"
#include "Printers.h"
#include "Program.h"
#include "ScriptedRunner.h"
#include "Start.h"
#include "TempFolder.h"
#include "prev2_32.h"
#include "qrselect.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

// The whole road of a test page: the main window's "Program setup", "Printing test", the
// preview, Print, the printer window choosing the PDF printer, and the file it writes.
TEST(TestPrintRoad, ProgramSetupPrintsItsTestPageToThePdfPrinter)
{
    TempFolder program;
    TempFolder printouts;
    ScriptedRunner runner;
    ui::PrinterList printers;
    // This is the only printer, so the printer window has to offer it as the current choice.
    printers.add(std::make_unique<ui::PdfPrinter>(printouts.path()));
    shell::ProgramContext context;
    context.runner = &runner;
    context.printers = &printers;

    Program orvalen(context);
    shell::StartupEnvironment environment;
    environment.arguments
        = { QStringLiteral("orvalen"), QStringLiteral("--country"), QStringLiteral("44") };
    environment.currentDirectory = program.path();
    environment.screenWidth = [] { return 1024; };
    orvalen.start(environment);
    shell::TfmStart &start = orvalen.mainWindow();
    ASSERT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();

    // All three handlers are registered before the menu item is triggered, because each dialog
    // opens inside that call, one from within the other.
    runner.expectDialog(QStringLiteral("TfmDocumentdata"), [](QDialog &d) {
        static_cast<shell::TfmDocumentdata &>(d).btnTestPrint->click();
        d.close();
        return d.result();
    });
    QString caption;
    runner.expectDialog(QStringLiteral("TfrmNetScapePreview"), [&caption](QDialog &d) {
        caption = d.windowTitle();
        auto &preview = static_cast<printouts::TfrmNetScapePreview &>(d);
        // Print opens the printer window while the preview is still shown; Close then ends the
        // preview.
        preview.btnPrint->click();
        preview.btnClose->click();
        return d.result();
    });
    runner.expectDialog(QStringLiteral("TfrmSelectPrinter"), [](QDialog &d) {
        auto &choice = static_cast<printouts::TfrmSelectPrinter &>(d);
        EXPECT_EQ(choice.cbPrinters->currentText(), QStringLiteral("PDF file"));
        choice.BitBtn1->click();
        return d.result();
    });
    start.menuItem(QStringLiteral("mnSetup"))->trigger();

    EXPECT_TRUE(runner.finished());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(caption, QStringLiteral("Preview - page 1"));
    const QStringList files = QDir(printouts.path()).entryList({ QStringLiteral("*.pdf") });
    ASSERT_EQ(files.size(), 1);
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               { QDir(printouts.path()).filePath(files[0]), QStringLiteral("-") });
    // Waits up to 20 seconds for pdftotext. The wait also fails, and so does the test, if the tool
    // could not be started.
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("TESTPRINT"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("Customer no:")));
}
