/*
 * Checks the company data window, TfmCompany, against the program context and the company settings
 * file. The fixture fills context.Company with fixed values, and each test then builds a window
 * from that context. Tests drive the window through runAndClose, mnBack or the main menu, then
 * compare the file's sections, read through the SettingsWindowTest helpers, and context.Company
 * with what was shown or typed. The row layout is checked per context.CountryCode, which each test
 * sets before it builds a fresh window.
 */
#include "Company.h"

#include "Accessibility.h"
#include "HelpSystem.h"
#include "SettingsKeys.h"
#include "SettingsWindowFixture.h"
#include "Start.h"
#include "WindowPicture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace shell;
namespace keys = shell::settings;

namespace {

// Fixture with a known company in the context, so every test can compare what is shown and stored
// with these fields.
class CompanyTest : public SettingsWindowTest
{
protected:
    CompanyTest()
    {
        // The values go in the order name, short name, address, city, zip, state, phone, fax,
        // e-mail, bank, as the Name through Bank keys in the stored file show below. All ten
        // differ, so a value that lands under the wrong key fails the comparison.
        context.Company = CompanyData {
            QStringLiteral("Acme Ltd"),          QStringLiteral("ACME"),
            QStringLiteral("1 High Street"),     QStringLiteral("Leeds"),
            QStringLiteral("LS1 4AB"),           QStringLiteral("West Yorkshire"),
            QStringLiteral("0113 4960"),         QStringLiteral("0113 4961"),
            QStringLiteral("info@acme.example"), QStringLiteral("Bank 12-34-56 87654321")
        };
    }

    // Reads one key of the Company section from the company file, where the window's close writes
    // the edits.
    QString storedCompany(const QString &key) const
    {
        return stored(keys::CompanyFileName, keys::CompanySection, key);
    }
};

// One expected text row: the edit's and label's object names, the label's caption and the edit's
// vertical position.
struct Row
{
    QString edit;
    QString label;
    QString caption;
    int top; // the edit's; its label stands 3 lower
};

} // namespace

TEST_F(CompanyTest, TheRowsFollowTheCountry)
{
    // These rows start at 32 and are 24 pixels apart; they are the same for every country.
    const QList<Row> firstFour = {
        { QStringLiteral("edCompanyname"), QStringLiteral("lbCompanyName"), QStringLiteral("Name:"),
          32 },
        { QStringLiteral("edCompanyShortName"), QStringLiteral("lbCompanyShortName"),
          QStringLiteral("Shortname:"), 56 },
        { QStringLiteral("edCompanyAddress"), QStringLiteral("lbCompanyAddress"),
          QStringLiteral("Address:"), 80 },
        { QStringLiteral("edCompanyCity"), QStringLiteral("lbCompanyCity"), QStringLiteral("City:"),
          104 },
    };
    // The zip row is always at 128; only its caption changes, Zip or Postcode.
    const auto zip = [](const char *caption) {
        return Row { QStringLiteral("edCompanyZip"), QStringLiteral("lbCompanyZip"),
                     QString::fromLatin1(caption), 128 };
    };
    // The state row is at 152; its caption is State or County.
    const auto state = [](const char *caption) {
        return Row { QStringLiteral("edCompanyState"), QStringLiteral("lbCompanyState"),
                     QString::fromLatin1(caption), 152 };
    };
    // The four contact rows follow in 24-pixel steps from where the address block ends. With 176
    // the bank edit sits at 248.
    const auto contact = [](int phoneTop) {
        return QList<Row> {
            { QStringLiteral("edCompanyPhone"), QStringLiteral("lbCompanyPhone"),
              QStringLiteral("Phone:"), phoneTop },
            { QStringLiteral("edCompanyFax"), QStringLiteral("lbCompanyFax"),
              QStringLiteral("Fax:"), phoneTop + 24 },
            { QStringLiteral("edCompanyEmail"), QStringLiteral("lbCompanyEmail"),
              QStringLiteral("E-mail:"), phoneTop + 48 },
            { QStringLiteral("edCompanyBank"), QStringLiteral("lbCompanyBank"),
              QStringLiteral("Bank:"), phoneTop + 72 },
        };
    };
    // US, AU and UK keep both zip and state, so Phone is at 176. ZA and Other drop State, so Phone
    // moves up to 152. NZ drops both, so Phone moves to 128.
    const QList<QPair<QString, QList<Row>>> countries = {
        { QStringLiteral("US"),
          firstFour + QList<Row> { zip("Zip:"), state("State:") } + contact(176) },
        { QStringLiteral("AU"),
          firstFour + QList<Row> { zip("Postcode:"), state("State:") } + contact(176) },
        { QStringLiteral("UK"),
          firstFour + QList<Row> { zip("Postcode:"), state("County:") } + contact(176) },
        { QStringLiteral("ZA"), firstFour + QList<Row> { zip("Postcode:") } + contact(152) },
        { QStringLiteral("Other"), firstFour + QList<Row> { zip("Postcode:") } + contact(152) },
        { QStringLiteral("NZ"), firstFour + contact(128) },
    };
    // Every company edit this test checks, so that any edit missing from a country's list can be
    // checked to be hidden.
    const QStringList allEdits
        = { QStringLiteral("edCompanyname"),    QStringLiteral("edCompanyShortName"),
            QStringLiteral("edCompanyAddress"), QStringLiteral("edCompanyCity"),
            QStringLiteral("edCompanyZip"),     QStringLiteral("edCompanyState"),
            QStringLiteral("edCompanyPhone"),   QStringLiteral("edCompanyFax"),
            QStringLiteral("edCompanyEmail"),   QStringLiteral("edCompanyBank") };
    // Each country gets its own window, built after CountryCode is set.
    for (const auto &[country, rows] : countries) {
        context.CountryCode = country;
        TfmCompany window(context);
        QStringList visible;
        for (const Row &row : rows) {
            // Each failure is tagged with the country and the edit, e.g. "UK edCompanyFax".
            const std::string what = country.toStdString() + " " + row.edit.toStdString();
            auto *edit = window.findChild<QLineEdit *>(row.edit);
            auto *label = window.findChild<QLabel *>(row.label);
            // The ASSERT ends the test at a missing control before the control is dereferenced.
            ASSERT_TRUE(edit && label) << what;
            EXPECT_FALSE(edit->isHidden()) << what;
            EXPECT_FALSE(label->isHidden()) << what;
            // Every edit has left edge 177 and size 121 by 21; only the top changes. For example,
            // the UK Fax edit is at 176 + 24 = 200.
            EXPECT_EQ(edit->geometry(), QRect(177, row.top, 121, 21)) << what;
            // Labels sit at x 65 and 3 pixels below their edit, so the UK Fax label is at (65,
            // 203).
            EXPECT_EQ(label->pos(), QPoint(65, row.top + 3)) << what;
            EXPECT_EQ(label->text(), row.caption) << what;
            visible << row.edit;
        }
        // Edits that are not laid out for this country must still exist but be hidden. For NZ
        // these are edCompanyZip and edCompanyState.
        for (const QString &name : allEdits) {
            if (!visible.contains(name)) {
                EXPECT_TRUE(window.findChild<QLineEdit *>(name)->isHidden())
                    << country.toStdString() << " " << name.toStdString();
            }
        }
    }
}

TEST_F(CompanyTest, ClosingStoresTheEditsInTheFileAndTheProgramContext)
{
    // the edits show the program context, not the file
    writeDataFile(keys::CompanyFileName,
                  "[Company]\nName=Old name in the file\n[Other]\nKept=yes\n");
    context.CountryCode = QStringLiteral("NZ"); // Zip and State are hidden and still stored
    TfmCompany window(context);
    // The file's Name line is not used at open; the window shows the context's "Acme Ltd".
    EXPECT_EQ(window.edCompanyname->text(), QStringLiteral("Acme Ltd"));
    // State is filled from the context even though NZ hides its row.
    EXPECT_EQ(window.edCompanyState->text(), QStringLiteral("West Yorkshire"));

    // The lambda makes the edits while the window runs, then the window closes. The ASSERT stops
    // the test if that close failed.
    ASSERT_TRUE(runAndClose(window, [&] {
        // Leading spaces, an ampersand and quotes must come back unchanged. That shows the name is
        // neither trimmed nor altered on the way to the file.
        window.edCompanyname->setText(QStringLiteral("  Acme & Sons \"Ltd\""));
        window.edCompanyEmail->clear();
        window.edCompanyBank->setText(QStringLiteral("IBAN GB33 BUKB 2020 1555 5555 55"));
    }));
    // Closing writes every key, including the Zip and State hidden for NZ, and writes the cleared
    // Email as an empty value.
    const QList<QPair<QString, QString>> expected = {
        { QStringLiteral("Name"), QStringLiteral("  Acme & Sons \"Ltd\"") },
        { QStringLiteral("Shortname"), QStringLiteral("ACME") },
        { QStringLiteral("Address"), QStringLiteral("1 High Street") },
        { QStringLiteral("City"), QStringLiteral("Leeds") },
        { QStringLiteral("Zip"), QStringLiteral("LS1 4AB") },
        { QStringLiteral("State"), QStringLiteral("West Yorkshire") },
        { QStringLiteral("Phone"), QStringLiteral("0113 4960") },
        { QStringLiteral("Fax"), QStringLiteral("0113 4961") },
        { QStringLiteral("Email"), QString() },
        { QStringLiteral("Bank"), QStringLiteral("IBAN GB33 BUKB 2020 1555 5555 55") },
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(storedCompany(key), value) << key.toStdString();
    // The write touches only the Company section; the unrelated Other section keeps its key.
    EXPECT_EQ(stored(keys::CompanyFileName, QStringLiteral("Other"), QStringLiteral("Kept")),
              QStringLiteral("yes"));
    // The context gets the same values. The hidden Zip keeps the value it had.
    EXPECT_EQ(context.Company.Name, QStringLiteral("  Acme & Sons \"Ltd\""));
    EXPECT_TRUE(context.Company.Email.isEmpty());
    EXPECT_EQ(context.Company.Bank, QStringLiteral("IBAN GB33 BUKB 2020 1555 5555 55"));
    EXPECT_EQ(context.Company.Zip, QStringLiteral("LS1 4AB"));
    // A normal close shows no message. If one appears, the joined texts are printed.
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CompanyTest, OpeningAndClosingWithoutChangesRewritesTheSameFile)
{
    // The key order and line endings here match what the window writes, and the context holds
    // these same values. An unchanged close must therefore produce these exact bytes.
    const QByteArray file
        = "[Company]\nName=Acme Ltd\nShortname=ACME\nAddress=1 High Street\nCity=Leeds\n"
          "Zip=LS1 4AB\nState=West Yorkshire\nPhone=0113 4960\nFax=0113 4961\n"
          "Email=info@acme.example\nBank=Bank 12-34-56 87654321\n";
    writeDataFile(keys::CompanyFileName, file);
    TfmCompany window(context);
    ASSERT_TRUE(runAndClose(window));
    // A byte comparison also catches a reordered key, changed quoting or an added section.
    EXPECT_EQ(readDataFile(keys::CompanyFileName), file);
}

TEST_F(CompanyTest, AFileThatCannotBeWrittenKeepsTheWindowOpenAndTheOldValues)
{
    TfmCompany window(context);
    // The callback runs while the window is shown modally, so it can try to close more than once
    // and check the window between the attempts.
    runner.expectDialog(QStringLiteral("TfmCompany"), [&](QDialog &) {
        window.edCompanyname->setText(QStringLiteral("New name"));
        // A folder at the file's path makes the write fail.
        EXPECT_TRUE(QDir().mkdir(dataFile(keys::CompanyFileName)));
        // The failed close must leave the window visible, with exactly one error message that
        // names the file's path.
        window.mnBack->trigger();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(runner.messages.size(), 1);
        if (!runner.messages.isEmpty()) {
            EXPECT_EQ(runner.messages[0].kind, ui::MessageKind::Error);
            EXPECT_TRUE(runner.messages[0].text.contains(dataFile(keys::CompanyFileName)))
                << runner.messages[0].text.toStdString();
        }
        // The context keeps the old name, so it is updated only after a successful write.
        EXPECT_EQ(context.Company.Name, QStringLiteral("Acme Ltd"));

        // With the folder removed, the same close succeeds and hides the window. The window's
        // result goes back to the runner.
        EXPECT_TRUE(QDir().rmdir(dataFile(keys::CompanyFileName)));
        window.mnBack->trigger();
        EXPECT_FALSE(window.isVisible());
        return window.result();
    });
    window.showModal();
    // The name typed before the failed write stayed in the edit, and the second close stored it.
    EXPECT_EQ(context.Company.Name, QStringLiteral("New name"));
    EXPECT_EQ(storedCompany(QStringLiteral("Name")), QStringLiteral("New name"));
}

TEST_F(CompanyTest, TheMainMenuOpensTheWindowAndHelpOpensItsTopic)
{
    context.HelpFolder = QStringLiteral(ORVALEN_HELP_SOURCE);
    ui::HelpSystem help(runner);
    context.help = &help;
    TfmStart start(context);
    // The window is opened through the main window's mnCompany item, which is the path a user
    // takes.
    QAction *item = start.menuItem(QStringLiteral("mnCompany"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());

    runner.expectDialog(QStringLiteral("TfmCompany"), [&](QDialog &dialog) {
        auto &window = static_cast<TfmCompany &>(dialog);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalen - company data"));
        // Help context 4 and the context's help file link the window to its help topic.
        EXPECT_EQ(window.helpContext(), 4);
        EXPECT_EQ(window.helpFile(), context.helpFile());
        EXPECT_EQ(window.lbRubrik->text(),
                  QStringLiteral("This is company data to be printed on the invoices"));
        // mnHelp opens the topic. After the dialog ends, the open page is compared with the
        // IDH_COMPANYDATA entry.
        window.mnHelp->trigger();
        // A change made on this path must be stored the same way as one made in a window built
        // directly.
        window.edCompanyPhone->setText(QStringLiteral("555-0100"));
        window.mnBack->trigger();
        return window.result();
    });
    item->trigger();
    EXPECT_TRUE(runner.finished());
    ui::HelpFile file;
    // The help file is loaded separately to find the page that the topic maps to.
    ASSERT_TRUE(ui::HelpFile::load(context.helpFile(), file));
    EXPECT_EQ(help.currentPage(), file.topics.value(QStringLiteral("IDH_COMPANYDATA")));
    EXPECT_EQ(context.Company.Phone, QStringLiteral("555-0100"));
    EXPECT_EQ(storedCompany(QStringLiteral("Phone")), QStringLiteral("555-0100"));
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CompanyTest, EveryControlHasANameAScreenReaderReads)
{
    // US has the fullest layout and NZ the shortest, so both sets of hidden rows are covered.
    for (const QString &country : { QStringLiteral("US"), QStringLiteral("NZ") }) {
        context.CountryCode = country;
        TfmCompany window(context);
        window.show();
        expectAccessibleNames(&window);
        // The Zip caption is the edit's buddy, so the label text is the name read out for the
        // edit.
        EXPECT_EQ(window.lbCompanyZip->buddy(), window.edCompanyZip);
    }
}

TEST_F(CompanyTest, TheEInvoiceSectionIsReadAndStoredInItsOwnSection)
{
    // The file holds only an E-invoice section and no Company section.
    writeDataFile(keys::CompanyFileName, "[E-invoice]\nVAT id=BE0123456749\nUntaxed category=E\n");
    TfmCompany window(context);
    EXPECT_EQ(window.edVatId->text(), QStringLiteral("BE0123456749"));
    // The untaxed combo box is checked by its item data, not by its visible text.
    EXPECT_EQ(window.cbUntaxed->currentData().toString(), QStringLiteral("E"));
    saveWindowPicture(window, QStringLiteral("company-einvoice"));

    ASSERT_TRUE(runAndClose(window, [&] {
        window.edCountryCode->setText(QStringLiteral("BE"));
        window.edIban->setText(QStringLiteral("BE68539007547034"));
        window.edAddressScheme->setText(QStringLiteral("0208"));
        window.edElectronicAddress->setText(QStringLiteral("0123456749"));
        // findData picks the entry whose data is "O", whatever text that entry shows.
        window.cbUntaxed->setCurrentIndex(window.cbUntaxed->findData(QStringLiteral("O")));
    }));
    // Reads one key of the E-invoice section of the company file.
    const auto einvoice = [this](const QString &key) {
        return stored(keys::CompanyFileName, keys::EInvoiceSection, key);
    };
    EXPECT_EQ(einvoice(keys::EInvoiceVatIdKey), QStringLiteral("BE0123456749"));
    EXPECT_EQ(einvoice(keys::EInvoiceCountryKey), QStringLiteral("BE"));
    EXPECT_EQ(einvoice(keys::EInvoiceIbanKey), QStringLiteral("BE68539007547034"));
    EXPECT_EQ(einvoice(keys::EInvoiceAddressSchemeKey), QStringLiteral("0208"));
    EXPECT_EQ(einvoice(keys::EInvoiceAddressKey), QStringLiteral("0123456749"));
    EXPECT_EQ(einvoice(keys::EInvoiceUntaxedKey), QStringLiteral("O"));
    // The Company section is also written, from the context, although the file started without it.
    EXPECT_EQ(storedCompany(keys::CompanyNameKey), QStringLiteral("Acme Ltd"));
}
