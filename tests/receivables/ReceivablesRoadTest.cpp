/*
 * Follows one invoice through the main window, end to end: it is written and printed, paid in two
 * parts, found in the register's archive and printed there as a list. Before each menu item is
 * triggered, the scripted dialogs are queued in the order they will open, and each script drives
 * its window by calling its handlers. The only printer writes PDF files into a temporary folder.
 * pdfTexts extracts their text with the external pdftotext tool, oldest first, so the test can
 * check what reached paper.
 */
#include "ReceivablesFixture.h"

#include "Currency.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "Expected.h"
#include "InvRegister.h"
#include "Invoice.h"
#include "MoneyText.h"
#include "Printers.h"
#include "ReceivablesCommands.h"
#include "RegPayments.h"
#include "Start.h"
#include "WriteInvoice.h"
#include "prev2_32.h"
#include "qrselect.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// The text of the PDF files written, newest last.
QStringList pdfTexts(const QString &folder)
{
    // QDir::Time sorts newest first and QDir::Reversed turns that around, so the newest file comes
    // last.
    QStringList texts;
    const QFileInfoList files = QDir(folder).entryInfoList({ QStringLiteral("*.pdf") }, QDir::Files,
                                                           QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), { file.filePath(), QStringLiteral("-") });
        // Waits up to 20 seconds, then reads whatever output has arrived.
        text.waitForFinished(20000);
        texts << QString::fromUtf8(text.readAllStandardOutput());
    }
    return texts;
}

// The preview prints the whole report on the PDF printer and closes.
void printFromPreview(ScriptedRunner &runner)
{
    // The preview's Print button leads on to the printer choice, so the two dialogs are queued in
    // that order.
    runner.expectDialog(QStringLiteral("TfrmNetScapePreview"), [](QDialog &d) {
        auto &preview = static_cast<printouts::TfrmNetScapePreview &>(d);
        preview.btnPrint->click();
        preview.btnClose->click();
        return d.result();
    });
    runner.expectDialog(QStringLiteral("TfrmSelectPrinter"), [](QDialog &d) {
        auto &choice = static_cast<printouts::TfrmSelectPrinter &>(d);
        // "PDF file" must already be the chosen printer, and BitBtn1 accepts the choice.
        EXPECT_EQ(choice.cbPrinters->currentText(), QStringLiteral("PDF file"));
        choice.BitBtn1->click();
        return d.result();
    });
}

} // namespace

// An invoice printed from the editor is paid in part and then in full, leaves the payment list
// for the archive of the invoice register, the quick sum follows it, and a list of it prints to
// the PDF printer: the road through the main window.
TEST_F(ReceivablesTest, AnInvoiceIsPaidInTwoPartsArchivedAndListed)
{
    TempFolder printouts;
    ui::PrinterList printers;
    // The only printer, writing into the printouts folder.
    printers.add(std::make_unique<ui::PdfPrinter>(printouts.path()));
    context.printers = &printers;
    shell::TfmStart start(context);
    start.setPreviewInterface(
        std::make_unique<printouts::TQRMDIPreviewInterface>(runner, &printers));
    shell::StartupEnvironment environment;
    environment.arguments
        = { QStringLiteral("orvalen"), QStringLiteral("--country"), QStringLiteral("44") };
    environment.currentDirectory = program.path();
    // A fixed screen width of 1024, so startup does not depend on the real screen.
    environment.screenWidth = [] { return 1024; };
    start.FormCreate(environment);
    ASSERT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    // The invoice editor's command is attached by hand, while addReceivablesCommands attaches the
    // three receivables commands.
    start.setCommand(QStringLiteral("mnWriteInvoice"),
                     [&] { invoicing::writeInvoice(context, &start); });
    receivables::addReceivablesCommands(start);
    const QLocale locale = QLocale::system();
    // Formats amounts in the system locale, to compare with the text the quick sum window shows.
    const auto money = [&locale](double amount) {
        return sys::currencyText(db::Currency::fromDouble(amount), locale);
    };

    // ---- the invoice is written and printed ----
    runner.expectDialog(QStringLiteral("TfmInvoice"), [](QDialog &d) {
        auto &editor = static_cast<invoicing::TfmInvoice &>(d);
        editor.btnNewInvoiceClick();
        editor.edInvNo->setText(QStringLiteral("R-1"));
        editor.edCust->setText(QStringLiteral("Road Customer Ltd"));
        editor.dbTRow.append();
        editor.dbTRow.fieldByName(QStringLiteral("Description"))
            .setAsString(QStringLiteral("Consulting"));
        editor.dbTRow.fieldByName(QStringLiteral("Qty")).setAsFloat(1);
        editor.dbTRow.fieldByName(QStringLiteral("Price")).setAsString(QStringLiteral("1000"));
        editor.dbTRow.post();
        editor.gdInvoiceRowsColExit(0);
        editor.btnPrintClick();
        d.close();
        return d.result();
    });
    printFromPreview(runner);
    start.menuItem(QStringLiteral("mnWriteInvoice"))->trigger();
    ASSERT_TRUE(runner.finished());
    ASSERT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();

    const auto quickSum = [&] {
        QString shown;
        runner.expectDialog(QStringLiteral("TfmExpected"), [&shown](QDialog &d) {
            shown = static_cast<receivables::TfmExpected &>(d).lbSumma2->text();
            d.close();
            return d.result();
        });
        start.menuItem(QStringLiteral("mnQuicksum"))->trigger();
        return shown;
    };
    // The printed invoice counts 1000 towards the quick sum.
    EXPECT_EQ(quickSum(), money(1000));

    // ---- paid in part, then in full ----
    const auto pay = [&](const char *amount, const char *restShown, int listedAfter) {
        runner.expectDialog(QStringLiteral("TfmRegpayments"), [=](QDialog &d) {
            auto &w = static_cast<receivables::TfmRegpayments &>(d);
            EXPECT_EQ(w.dbedInvoiceNo->text(), QStringLiteral("R-1"));
            w.edAmount->setText(QString::fromLatin1(amount));
            w.edAmountExit();
            EXPECT_EQ(w.edRest->text(), QString::fromLatin1(restShown));
            w.btnRegisterClick();
            EXPECT_EQ(w.dbInvH.recordCount(), listedAfter);
            grab(w, QStringLiteral("RoadPayments"));
            d.close();
            return d.result();
        });
        start.menuItem(QStringLiteral("mnPayments"))->trigger();
    };
    // 1000 - 400 leaves a rest of 600.00; the second payment of 600 leaves 0.00.
    pay("400.00", "600.00", 1);
    EXPECT_EQ(quickSum(), money(600));
    pay("600.00", "0.00", 0);
    EXPECT_EQ(quickSum(), money(0));

    // ---- in the archive of the invoice register, and listed on paper ----
    runner.expectDialog(QStringLiteral("TfmInvRegister"), [](QDialog &d) {
        auto &w = static_cast<receivables::TfmInvRegister &>(d);
        // Paid in full, the invoice no longer appears among the open heads, only in the archive
        // view.
        EXPECT_EQ(w.dbInvHead.recordCount(), 0); // not in the open invoices
        w.rgFakturorClick(receivables::TfmInvRegister::OnlyInArchive);
        EXPECT_EQ(w.dbInvHead.recordCount(), 1);
        EXPECT_EQ(w.dbInvRow.recordCount(), 1);
        ui::DbGrid &grid = *w.gdInvHead;
        // A Ctrl+click on the first row selects the one archived head for the list.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid.visualRect(grid.model()->index(0, 1)).center());
        grab(w, QStringLiteral("RoadRegister"));
        w.btnSkrivUtFaktura->click();
        d.close();
        return d.result();
    });
    printFromPreview(runner);
    start.menuItem(QStringLiteral("mnInvoices"))->trigger();

    EXPECT_TRUE(runner.finished());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    const QStringList pdfs = pdfTexts(printouts.path());
    // Oldest first: the invoice from the editor, then the list from the register.
    ASSERT_EQ(pdfs.size(), 2); // the invoice, then the list
    EXPECT_TRUE(pdfs[1].contains(QStringLiteral("From Invoice database"))) << pdfs[1].toStdString();
    EXPECT_TRUE(pdfs[1].contains(QStringLiteral("R-1")));
    EXPECT_TRUE(pdfs[1].contains(QStringLiteral("Road Customer Ltd")));
    EXPECT_TRUE(pdfs[1].contains(QStringLiteral("Consulting")));
    // Without QDir::Reversed the newest file comes first, so the list is the one copied.
    if (const QString folder = qEnvironmentVariable("ORVALEN_GRAB"); !folder.isEmpty())
        QFile::copy(QDir(printouts.path())
                        .entryInfoList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Time)
                        .first()
                        .filePath(),
                    QDir(folder).filePath(QStringLiteral("RoadList.pdf")));
}
