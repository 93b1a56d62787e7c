/*
 * Drives the import window of the customer and product registers from start to finish. writeCsv
 * puts the bytes into import.csv in the program folder, and chooseFile scripts the file dialog to
 * answer with that path. Triggering the register's Import item then opens TfmImport, which the
 * runner hands to the test's callback. Every expected dialog is queued on the runner before the
 * menu item is triggered, in the order they appear: the file dialog first, then TfmImport. The
 * tests check the guessed columns, the check report, the confirmation questions and what reaches
 * the tables and settings.
 */
#include "RegisterFixture.h"

#include "Artreg.h"
#include "CustReg.h"
#include "Import.h"
#include "WindowPicture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Table name used both to seed records with add and to read them back with records.
const QString Customers = QStringLiteral("Customers");

// Every text in lstReport in list order; an empty list when the report has no rows.
QStringList reportLines(const registers::TfmImport &w)
{
    QStringList lines;
    for (int i = 0; i < w.lstReport->count(); ++i)
        lines << w.lstReport->item(i)->text();
    return lines;
}

} // namespace

class ImportTest : public RegisterTest
{
protected:
    QString writeCsv(const QByteArray &bytes)
    {
        // Each call overwrites the same import.csv in the temporary program folder.
        const QString path = program.file(QStringLiteral("import.csv"));
        QFile file(path);
        // EXPECT rather than ASSERT: a failed open is recorded, but the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The file dialog answered with the file.
    void chooseFile(const QString &path)
    {
        // The path is captured by value because the lambda runs later, when the dialog opens,
        // after chooseFile has returned.
        runner.expectDialog(QStringLiteral("QFileDialog"), [path](QDialog &dialog) {
            // typed into the name box and accepted, as the user does
            dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            dialog.accept();
            // After accept this is Accepted, which the runner takes as the dialog's answer.
            return dialog.result();
        });
    }
};

// Import... in the customer register: the columns guessed from a spreadsheet's header, one
// changed by the user, the check row by row, then the import in one go, numbers for customers
// without one from the automatic numbering, and the grid showing the new customers.
TEST_F(ImportTest, CustomersComeInThroughTheRegisterWindow)
{
    // Automatic numbering is on with the last number at 20, so the one added row is expected to
    // get 21 and the stored last number to become 21.
    writeSetting(shell::settings::AutoCustKey, QStringLiteral("1"));
    writeSetting(shell::settings::LastCustNoKey, QStringLiteral("20"));
    // An existing customer 5 turns the file's row numbered 5 into an update rather than an add.
    add(Customers, { { "Cust. no", "5" }, { "Company", "Old name" } });
    // Windows-1252, semicolons, a quoted line break: as a spreadsheet saves it.
    chooseFile(writeCsv("No;Firm;Attn;Street;Town;Telephone;Remarks\r\n"
                        "5;New name;;Main St 1;Leeds;0113 1;x\r\n"
                        ";\"Bj\xF6rk & S\xF6ner, \"\"AB\"\"\";Ms Ek;\"Box 7\r\nFloor 2\";York;;\r\n"
                        ";;;;;;\r\n"
                        ";Acme;;;;12345678901234567890123456;\r\n"));

    // The window must outlive the callback, which runs inside the trigger further down.
    auto customers = std::make_unique<registers::TfmCustreg>(context);
    customers->show();
    runner.expectDialog(QStringLiteral("TfmImport"), [&](QDialog &dialog) {
        auto &w = static_cast<registers::TfmImport &>(dialog);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvalen - import customers"));
        EXPECT_EQ(w.lbFile->text(),
                  QStringLiteral("import.csv: 4 rows, Windows-1252, separated by \";\""));
        // Guessed: the number, the town, the phone; "Firm" and "Attn" are not known names.
        const auto field = [&w](int column) {
            // Each file column is one row of grdColumns; the combo box in its second cell holds
            // the field that column goes to.
            return static_cast<QComboBox *>(w.grdColumns->cellWidget(column, 1))->currentText();
        };
        EXPECT_EQ(field(0), QStringLiteral("Cust. no"));
        EXPECT_EQ(field(1), QStringLiteral("(not imported)"));
        EXPECT_EQ(field(4), QStringLiteral("City"));
        EXPECT_EQ(field(5), QStringLiteral("Phone"));
        // The change handlers are called directly, as a change in the combo boxes would call them.
        w.cbFieldChange(1, 1); // Firm -> Company
        w.cbFieldChange(2, 2); // Attn -> Reference
        w.cbFieldChange(3, 3); // Street -> Address line 1
        // Six of the seven file columns are mapped (Remarks is not), so the preview shows only the
        // mapped ones.
        EXPECT_EQ(w.grdPreview->columnCount(), 6);
        EXPECT_EQ(w.grdPreview->horizontalHeaderItem(1)->text(), QStringLiteral("Company"));
        // Preview row 1 is the second data row: the doubled quotes inside the quoted field come
        // out as single quotes.
        EXPECT_EQ(w.grdPreview->item(1, 1)->text(), QStringLiteral("Björk & Söner, \"AB\""));

        w.btnCheck->click();
        EXPECT_EQ(reportLines(w),
                  (QStringList { QStringLiteral("Line 2: update 5"),
                                 QStringLiteral("Line 3: add with the next customer number"),
                                 QStringLiteral("Line 5: refused: Company and Reference are "
                                                "both empty"),
                                 QStringLiteral("Line 6: refused: Phone is longer than 25 "
                                                "characters") }));
        // Counts match the report: the numbered row updates, one row adds, and two rows are
        // refused.
        EXPECT_EQ(w.lbSummary->text(), QStringLiteral("1 to add, 1 to update, 2 refused"));
        saveWindowPicture(w, QStringLiteral("import-customers"));

        // Declining the confirmation question must leave the table untouched. The question is
        // asked again on the second click, which is why it appears twice in the messages.
        runner.answer(false); // not yet
        w.btnImport->click();
        EXPECT_EQ(records(Customers, { QStringLiteral("Company") }),
                  QStringList { QStringLiteral("Old name") });
        runner.answer(true);
        w.btnImport->click();
        return w.result();
    });
    // The whole scripted sequence runs inside this trigger; finished confirms that every queued
    // dialog appeared.
    customers->mnImport->trigger();
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(runner.messageTexts(),
              (QStringList {
                  QStringLiteral("2 rows are refused and will be left out (see the list). Import "
                                 "the other 2?"),
                  QStringLiteral("2 rows are refused and will be left out (see the list). Import "
                                 "the other 2?"),
                  QStringLiteral("Imported: 1 added, 1 updated.") }));
    // Order of entry: updated customer 5 keeps its place and the new 21 follows, with the quoted
    // line break kept as CR LF.
    EXPECT_EQ(
        records(Customers,
                { QStringLiteral("Cust. no"), QStringLiteral("Company"),
                  QStringLiteral("Reference"), QStringLiteral("Address line 1"),
                  QStringLiteral("City") }),
        (QStringList { QStringLiteral("5|New name||Main St 1|Leeds"),
                       QStringLiteral("21|Björk & Söner, \"AB\"|Ms Ek|Box 7\r\nFloor 2|York") }));
    EXPECT_EQ(setting(shell::settings::LastCustNoKey), QStringLiteral("21"));
    // The register's own dataset already shows both customers without being reopened.
    EXPECT_EQ(customers->dbCustReg.recordCount(), 2);
    customers->mnBack->trigger();
}

TEST_F(ImportTest, AFileThatIsNoCsvIsRefusedWithItsReason)
{
    // The quote opened in the second row's last field never closes before the end of the file.
    chooseFile(writeCsv("Code,Description\nA,\"open\n"));
    auto products = std::make_unique<registers::TfmArtReg>(context);
    products->show();
    products->mnImport->trigger();
    EXPECT_TRUE(runner.finished());
    // No TfmImport dialog was queued; the reason comes as a message instead.
    EXPECT_EQ(messages(), QStringLiteral("The quote opened on line 2 is never closed"));

    // Cancelled at the file dialog: nothing happens.
    runner.expectDialog(QStringLiteral("QFileDialog"), [](QDialog &) { return 0; });
    // Returning 0 rejects the file dialog; no message and no other dialog are expected.
    products->mnImport->trigger();
    EXPECT_TRUE(runner.finished());
    products->mnBack->trigger();
}
