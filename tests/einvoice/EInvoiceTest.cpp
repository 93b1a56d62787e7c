// Electronic invoices checked by the official EN 16931 rules (the `check` of the shared rules
// folder), with a document made wrong on purpose to show that the rules can fail.
#include "CiiWriter.h"
#include "EInvoiceBuilder.h"
#include "EInvoiceCommand.h"
#include "EInvoicePdf.h"
#include "FreshInstallation.h"
#include "GoldenPages.h"
#include "InvoiceLayout.h"
#include "MoneyText.h"
#include "Printers.h"
#include "Table.h"
#include "TableDefs.h"
#include "TempFolder.h"
#include "UblWriter.h"
#include "UserFormats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>

// Gives googletest a printer for QString so failed comparisons show the text in quotes instead of
// raw bytes; it sits outside the anonymous namespace so lookup finds it for QString arguments.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using db::Currency;

// Path of the shell script that runs the EN 16931 check, taken from a build-time macro; each test
// that needs it first asserts that the file exists.
const QString CheckScript = QStringLiteral(ORVALEN_EINVOICE_CHECK);

// One row of the test invoice before any sums are worked out; unset qty and price mark a text row,
// and for a tax row qty holds the percent.
struct Row
{
    QString code;
    QString description;
    std::optional<double> qty;
    QString unit;
    std::optional<double> price;
};

// Builds a tax row: the code "Tax" is what document() looks for, the percent goes into qty, and
// the price stays empty until document() fills it with the taxed base.
Row tax(double percent)
{
    return { QStringLiteral("Tax"), QStringLiteral("VAT %1 %").arg(percent), percent,
             QStringLiteral("%"), std::nullopt };
}

// Several rates in one invoice (25 % taxing two blocks, 12 %), a row of 3 x 0.335 that rounds
// its half to the even cent (1.00), a tax of 25 % on 0.05 kept to four decimals (0.0125), an
// untaxed tail and a text row.
const QList<Row> Rows = {
    { QStringLiteral("W-1"), QStringLiteral("Widget"), 3, QStringLiteral("pcs"), 0.335 },
    { QStringLiteral("CONS"), QStringLiteral("Consulting"), 2.5, QStringLiteral("h"), 80 },
    tax(25),
    { QStringLiteral("BK"), QStringLiteral("Booklet"), 1, QStringLiteral("pcs"), 0.05 },
    tax(25),
    { QStringLiteral("F-7"), QStringLiteral("Food hamper"), 4, QStringLiteral("pcs"), 12.5 },
    tax(12),
    { QStringLiteral("POST"), QStringLiteral("Postage"), 1, QString(), 4.2 },
    { QString(), QStringLiteral("Thank you for your order"), std::nullopt, QString(),
      std::nullopt },
};

// The rows with their sums as the editor computes them: an ordinary row to whole cents, halves to
// even; a tax row its percent of the rows since the previous tax row, to four decimals.
invoicing::Document document(const QString &kind)
{
    // Builds the document row by row, keeping two running amounts: base, reset at each tax row,
    // and total, the sum of every row that has a sum.
    invoicing::Document doc;
    Currency base;
    Currency total;
    for (const Row &row : Rows) {
        // Only the code, description, qty and unit come from the test row; price and sum start
        // empty and are set below by the row's kind.
        invoicing::DocumentRow r { QString(), row.code,     row.description, row.qty,
                                   row.unit,  std::nullopt, std::nullopt,    std::nullopt };
        // A tax row shows its base as the price and takes its percent of that base, scaled by 100
        // and divided by 10000 with halves to even. For 25 % on 1.00 + 200.00 = 201.00 that is
        // 2010000 × 2500 / 10000 = 502500, or 50.25. For 25 % on 0.05 it is 500 × 2500 / 10000 =
        // 125, or 0.0125.
        if (row.code == QLatin1String("Tax")) {
            r.price = base;
            r.sum = Currency::fromScaled(
                db::divideRoundHalfEven(base.scaled() * qint64(*row.qty * 100), 10000));
            // Clearing the base means each tax row covers only the rows since the previous one, so
            // Booklet is taxed alone by the second 25 % row.
            base = Currency();
        } else if (row.price) {
            r.price = Currency::fromDouble(*row.price);
            r.sum = Currency::fromScaled(
                qint64(std::nearbyint(*row.qty * double(r.price->scaled()) / 100.0)) * 100);
            base += *r.sum;
        }
        // Summed over all rows this gives 1.00 + 200.00 + 50.25 + 0.05 + 0.0125 + 50.00 + 6.00 +
        // 4.20 = 311.5125, with the untaxed Postage counted but never taxed.
        if (r.sum)
            total += *r.sum;
        doc.rows << r;
    }
    invoicing::DocumentHead &head = doc.head;
    head.document = kind;
    head.invoiceNo = QStringLiteral("2026-0417");
    head.invoiceDate = QDate(2026, 3, 2);
    head.due = QDate(2026, 4, 1);
    head.customerNo = QStringLiteral("1042");
    head.customer = QStringLiteral("Brouwerij Janssens NV");
    head.addressLine1 = QStringLiteral("Kerkstraat 12");
    head.addressLine2 = QStringLiteral("2000 Antwerpen");
    head.yourReference = QStringLiteral("PO 7781");
    // A credit invoice is stored with a negative total; the tests negate it back before comparing
    // with the e-invoice amounts.
    head.total = kind == invoicing::KindCredit ? -total : total;
    head.printed = true;
    return doc;
}

shell::CompanyData company()
{
    return { QStringLiteral("Acme Trading SA"),
             QStringLiteral("ACME"),
             QStringLiteral("Rue Haute 5"),
             QStringLiteral("Bruxelles"),
             QStringLiteral("1000"),
             QString(),
             QStringLiteral("+32 2 555 01 01"),
             QString(),
             QStringLiteral("billing@acme.example"),
             QStringLiteral("KBC BE68 5390 0754 7034") };
}

einvoice::SellerSettings seller()
{
    // Seller identifiers as the builder takes them; the missing-data test clears the VAT id to
    // check that its absence is reported.
    einvoice::SellerSettings s;
    s.vatId = QStringLiteral("BE0123456749");
    s.legalId = QStringLiteral("0123456749");
    s.iban = QStringLiteral("BE68539007547034");
    s.bic = QStringLiteral("KREDBEBB");
    s.addressScheme = QStringLiteral("0208");
    s.electronicAddress = QStringLiteral("0123456749");
    s.countryCode = QStringLiteral("BE");
    return s;
}

einvoice::BuyerData buyer()
{
    // A registered buyer with a VAT id; the reverse-charge test needs that id, and the
    // missing-data test clears the country code.
    einvoice::BuyerData b;
    b.registered = true;
    b.vatId = QStringLiteral("BE0987654321");
    b.addressScheme = QStringLiteral("0208");
    b.electronicAddress = QStringLiteral("0987654321");
    b.countryCode = QStringLiteral("BE");
    b.address.line1 = QStringLiteral("Kerkstraat 12");
    b.address.city = QStringLiteral("Antwerpen");
    b.address.postcode = QStringLiteral("2000");
    return b;
}

struct CheckRun
{
    // Exit code and merged output of one check run; the tests read the output for rule
    // identifiers.
    int exitCode = -1;
    QString output;
};

// Runs `check` on several files at once (one Java start each, two at a time).
QList<CheckRun> check(const QList<std::pair<QString, QString>> &files)
{
    // Sized up front so that runs[i] always answers files[i], whatever order the processes finish
    // in.
    QList<CheckRun> runs(files.size());
    // Starts at most two checks at a time and waits for both before starting the next pair.
    for (qsizetype first = 0; first < files.size(); first += 2) {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (qsizetype i = first; i < qMin(first + 2, files.size()); ++i) {
            auto process = std::make_unique<QProcess>();
            // Merging stderr into stdout lets the tests find a rule identifier whichever stream
            // the check writes it to.
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->start(QStringLiteral("bash"),
                           { CheckScript, files[i].first, files[i].second });
            processes.push_back(std::move(process));
        }
        for (qsizetype i = first; i < qMin(first + 2, files.size()); ++i) {
            QProcess &process = *processes[std::size_t(i - first)];
            // Each process gets up to two minutes; the second of a pair has usually been running
            // while the first was awaited.
            process.waitForFinished(120000);
            runs[i] = { process.exitCode(), QString::fromUtf8(process.readAll()) };
        }
    }
    return runs;
}

QString xmlValue(const QByteArray &xml, const QString &element)
{
    // Matches the first element with this local name under any lower-case prefix and takes its
    // text up to the next tag. An element that is missing gives an empty string, which then fails
    // the comparison.
    const QRegularExpression pattern(QStringLiteral("<[a-z]+:%1[^>]*>([^<]*)<").arg(element));
    return pattern.match(QString::fromUtf8(xml)).captured(1);
}

class EInvoiceTest : public ::testing::Test
{
protected:
    EInvoiceTest()
    {
        // Every test gets a newly installed data folder inside its own temporary folder, so stored
        // invoices and tables never carry over between tests.
        EXPECT_EQ(data::installFresh(dataFolder(), data::TablePasswords {}),
                  data::InstallResult::Installed);
        // The row table stays open for the whole test; pages() fills it again for every print.
        trow.setDatabaseName(dataFolder());
        trow.setTableName(data::Tables::TRow);
        trow.open();
        context.DataFolder = dataFolder();
        context.Company = company();
        // Applies the user's number and money formats for the printed pages; the destructor undoes
        // the display part so later tests start without it.
        sys::applyUserFormats();
    }
    ~EInvoiceTest() override { reports::setDisplayFormats({}); }

    QString dataFolder() const { return folder.file(QStringLiteral("Databases")); }

    // The invoice's pages as its layout prints them, from the document's rows.
    reports::Pages pages(const invoicing::Document &doc, const QString &country)
    {
        // The country picks the layout that is printed, and the goldens are kept separately for
        // the UK and US layouts.
        context.CountryCode = country;
        // Deletes the rows one at a time from the first until the table is empty, so a second
        // print in the same test never shows rows from the first.
        while (!trow.isEmpty()) {
            trow.first();
            trow.deleteRecord();
        }
        for (const invoicing::DocumentRow &row : doc.rows) {
            trow.append();
            // Rows are written in document order, and the layout prints them in the order it reads
            // them from this table.
            invoicing::writeDocumentRow(trow, row);
            trow.post();
        }
        invoicing::InvoicePrintValues values;
        values.documentKind = doc.head.document;
        values.invoiceNo = doc.head.invoiceNo;
        values.invoiceDate = doc.head.invoiceDate;
        values.dueDate = doc.head.due;
        values.customerNo = doc.head.customerNo;
        values.customer = doc.head.customer;
        values.addressLine1 = doc.head.addressLine1;
        values.addressLine2 = doc.head.addressLine2;
        values.yourReference = doc.head.yourReference;
        // The total printed is the stored total as currency text, not a sum made again from the
        // rows.
        values.totalText = sys::currencyText(doc.head.total);
        values.terms = 30;
        auto layout = invoicing::createInvoiceLayout(context, trow);
        layout->setValues(values);
        // The layout reads the table given to createInvoiceLayout when the report is produced, so
        // all rows must be posted first.
        return layout->report().produce();
    }

    // Owns the data folder and all output files and removes them with the test.
    TempFolder folder;
    db::Table trow;
    shell::ProgramContext context;
};

// Invoice, credit invoice and receipt, each printed to the PDF printer in both layouts: every PDF
// is a Factur-X invoice and every UBL file an invoice that pass the rules; the amount due (for a
// receipt the amount paid) is the stored total to the cent; the PDF's page is the invoice's page
// as the layout prints it, on paper as in PDF.
TEST_F(EInvoiceTest, PrintedInvoicesPassTheRulesWithTheStoredTotal)
{
    ASSERT_TRUE(QFile::exists(CheckScript))
        << "The EN 16931 rules and their check are missing: " << CheckScript.toStdString();
    QList<std::pair<QString, QString>> files;
    QStringList pdfTexts;
    for (const QString &kind :
         { invoicing::KindInvoice, invoicing::KindCredit, invoicing::KindReceipt }) {
        SCOPED_TRACE(kind.toStdString());
        // The same rows for each kind; only the kind and the sign of the total differ.
        const invoicing::Document doc = document(kind);
        // The last argument is false here, so the amount due is not rounded to whole units; the
        // rounding test passes true.
        const einvoice::BuildResult built
            = einvoice::buildEInvoice(doc, company(), seller(), buyer(), false);
        ASSERT_TRUE(built.complete()) << built.missing.join(QLatin1Char('\n')).toStdString();
        const einvoice::EInvoice &invoice = built.invoice;

        // Both the invoice and the credit invoice give 311.51 here, because the credit's negative
        // total is negated back first.
        const Currency storedToCents
            = (kind == invoicing::KindCredit ? -doc.head.total : doc.head.total).rounded(2);
        const QByteArray ubl = einvoice::writeUbl(invoice);
        const QByteArray cii = einvoice::writeCii(invoice);
        // A receipt is already paid, so UBL carries the total as the prepaid amount and CII shows
        // nothing due.
        if (kind == invoicing::KindReceipt) {
            EXPECT_EQ(xmlValue(ubl, QStringLiteral("PrepaidAmount")), storedToCents.toText(2));
            EXPECT_EQ(xmlValue(cii, QStringLiteral("DuePayableAmount")), QStringLiteral("0.00"));
        } else {
            EXPECT_EQ(xmlValue(ubl, QStringLiteral("PayableAmount")), storedToCents.toText(2));
            EXPECT_EQ(xmlValue(cii, QStringLiteral("DuePayableAmount")), storedToCents.toText(2));
        }
        // 311.5125 stored: the standard's sums give 311.51, so no rounding amount is needed
        EXPECT_EQ(invoice.totals.taxInclusive + invoice.totals.rounding, storedToCents);

        for (const QString &country : { QStringLiteral("UK"), QStringLiteral("US") }) {
            // Names each output after the first word of the kind, with "m" for the UK layout and
            // "us" for the US one, so each kind and layout has its own golden and output folder.
            const QString name = QStringLiteral("einvoice-%1-%2")
                                     .arg(kind.section(QLatin1Char(' '), 0, 0).toLower(),
                                          country == QLatin1String("US") ? QStringLiteral("us")
                                                                         : QStringLiteral("m"));
            reports::Pages printed = pages(doc, country);
            // Compares the pages with the stored golden pages before they are printed, so a layout
            // change shows up here first.
            golden::expectMatchesGolden(printed, name);
            const QString out = folder.file(name);
            QDir().mkpath(out);
            // Attaching the e-invoice to the pages is what makes the PDF printer embed it; without
            // it the check would reject the PDF as Factur-X.
            printed.pdfAddition = std::make_shared<einvoice::EInvoicePdf>(invoice);
            ui::PdfPrinter printer(out);
            printer.print(printed, 1, doc.head.invoiceNo);
            files << std::pair(QStringLiteral("facturx"), printer.lastFile());
            // The UBL file is checked once per kind, from the UK print; its path is built from the
            // folder and the name that EInvoicePdf gives it.
            if (country == QLatin1String("UK"))
                files << std::pair(
                    QStringLiteral("ubl"),
                    QDir(out).filePath(einvoice::EInvoicePdf::ublFileName(doc.head.invoiceNo)));
            // the PDF's first page says what the layout printed on it
            QProcess text;
            // Extracts only the first page, as text, to standard output.
            text.start(QStringLiteral("pdftotext"),
                       { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                         QStringLiteral("1"), printer.lastFile(), QStringLiteral("-") });
            ASSERT_TRUE(text.waitForFinished(30000));
            const QString pdfText = QString::fromUtf8(text.readAllStandardOutput()).simplified();
            // Compares the text with runs of whitespace collapsed, because pdftotext's line breaks
            // and spacing need not match the layout's.
            for (const QString &line : printed.pages.first().textLines()) {
                if (!line.trimmed().isEmpty()) {
                    EXPECT_TRUE(pdfText.contains(line.simplified())) << line.toStdString();
                }
            }
        }
    }
    // ORVALEN_GRAB keeps the files to look at
    const QString grab = qEnvironmentVariable("ORVALEN_GRAB");
    // Prefixes each copy with the name of its output folder, so that files with the same name from
    // different kinds and layouts do not overwrite one another.
    if (!grab.isEmpty())
        for (const auto &[kind, file] : files)
            QFile::copy(file,
                        QDir(grab).filePath(QFileInfo(QFileInfo(file).path()).fileName()
                                            + QLatin1Char('-') + QFileInfo(file).fileName()));
    // Checks all nine files at the end, six PDFs and three UBL files, so the slow check runs in
    // pairs instead of once per print.
    const QList<CheckRun> runs = check(files);
    for (qsizetype i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].exitCode, 0) << files[i].second.toStdString() << '\n'
                                       << runs[i].output.toStdString();
}

// The rules fail a document made wrong on purpose: a line amount changed after the totals were
// made (the sum of the lines, the category's taxable amount), and a grand total that is not the
// total without VAT plus the VAT (and so not the amount due either).
TEST_F(EInvoiceTest, RulesFailAnInvoiceChangedAfterItsTotals)
{
    ASSERT_TRUE(QFile::exists(CheckScript)) << CheckScript.toStdString();
    const einvoice::BuildResult built = einvoice::buildEInvoice(
        document(invoicing::KindInvoice), company(), seller(), buyer(), false);
    ASSERT_TRUE(built.complete());

    einvoice::EInvoice changedLine = built.invoice;
    // Changes the second line, Consulting, after the totals were made; the line total and the 25 %
    // category's taxable amount now disagree with the lines.
    changedLine.lines[1].amount += Currency::fromDouble(10);
    einvoice::EInvoice changedTotal = built.invoice;
    // Adding 1.00 to the grand total breaks both the sum of the total without VAT and the VAT, and
    // the amount due that follows from it.
    changedTotal.totals.taxInclusive += Currency::fromDouble(1);

    const QString ubl = folder.file(QStringLiteral("changed-line.xml"));
    const QString cii = folder.file(QStringLiteral("changed-total.xml"));
    for (const auto &[file, xml] : { std::pair(ubl, einvoice::writeUbl(changedLine)),
                                     std::pair(cii, einvoice::writeCii(changedTotal)) }) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    const QList<CheckRun> runs
        = check({ { QStringLiteral("ubl"), ubl }, { QStringLiteral("cii"), cii } });
    // Exit code 1 means the rules ran and failed; runs[0] is the UBL file and runs[1] the CII
    // file, in the order passed to check().
    EXPECT_EQ(runs[0].exitCode, 1) << runs[0].output.toStdString();
    EXPECT_TRUE(runs[0].output.contains(QLatin1String("BR-CO-10"))) << runs[0].output.toStdString();
    EXPECT_TRUE(runs[0].output.contains(QLatin1String("BR-S-08"))) << runs[0].output.toStdString();
    EXPECT_EQ(runs[1].exitCode, 1) << runs[1].output.toStdString();
    EXPECT_TRUE(runs[1].output.contains(QLatin1String("BR-CO-15"))) << runs[1].output.toStdString();
    EXPECT_TRUE(runs[1].output.contains(QLatin1String("BR-CO-16"))) << runs[1].output.toStdString();
}

// An independent reader (factur-x-kit, from npm) finds the invoice in the PDF with the totals the
// program wrote.
TEST_F(EInvoiceTest, AnotherReaderReadsTheTotalsBackFromThePdf)
{
    const QString reader = QStringLiteral(ORVALEN_EINVOICE_READER);
    // Checks first that the npm package is installed next to the reader script, so a missing
    // install gives a clear message instead of a node error.
    ASSERT_TRUE(QFileInfo::exists(
        QFileInfo(reader).dir().filePath(QStringLiteral("node_modules/factur-x-kit/package.json"))))
        << "factur-x-kit is not installed beside " << reader.toStdString()
        << " (the build's configuration runs npm ci there)";
    const invoicing::Document doc = document(invoicing::KindInvoice);
    const einvoice::BuildResult built
        = einvoice::buildEInvoice(doc, company(), seller(), buyer(), false);
    reports::Pages printed = pages(doc, QStringLiteral("UK"));
    printed.pdfAddition = std::make_shared<einvoice::EInvoicePdf>(built.invoice);
    ui::PdfPrinter printer(folder.file(QStringLiteral("pdf")));
    printer.print(printed, 1, doc.head.invoiceNo);

    QProcess node;
    node.start(QStringLiteral("node"), { reader, printer.lastFile() });
    ASSERT_TRUE(node.waitForFinished(60000));
    const QByteArray output = node.readAllStandardOutput();
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(output).object();
    EXPECT_EQ(read.value(QStringLiteral("number")).toString(), doc.head.invoiceNo);
    // Net is 255.25, the priced rows without the tax rows. The tax is made per category from its
    // base: 25 % of 201.05 = 50.2625, which gives 50.26, plus 12 % of 50.00 = 6.00, for 56.26. The
    // gross is therefore 311.51.
    EXPECT_DOUBLE_EQ(read.value(QStringLiteral("net")).toDouble(), 255.25) << output.toStdString();
    EXPECT_DOUBLE_EQ(read.value(QStringLiteral("tax")).toDouble(), 56.26) << output.toStdString();
    EXPECT_DOUBLE_EQ(read.value(QStringLiteral("gross")).toDouble(), 311.51)
        << output.toStdString();
    // Unrounded build, so the amount due is the stored 311.5125 to the cent.
    EXPECT_DOUBLE_EQ(read.value(QStringLiteral("due")).toDouble(),
                     doc.head.total.rounded(2).toDouble());
}

// The data tool writes the electronic invoice of a stored printed invoice from the data folder's
// settings and tables, and names what is missing when it cannot.
TEST_F(EInvoiceTest, TheDataToolWritesAStoredInvoiceFromTheFolder)
{
    const data::TablePasswords passwords;
    // Stores the document as a printed invoice in the data folder, which is where the command
    // looks for it by number.
    invoicing::InvoiceStore(dataFolder(), passwords)
        .store(document(invoicing::KindInvoice), 0, false);
    {
        QFile ini(QDir(dataFolder()).filePath(QStringLiteral("OrvalenC.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Only the seller settings the command needs are written; the units section maps "pcs" to
        // EA, which the output is checked for below.
        ini.write("[Company]\nName=Acme Trading SA\nAddress=Rue Haute 5\nCity=Bruxelles\n"
                  "Zip=1000\n[E-invoice]\nVAT id=BE0123456749\nCountry code=BE\n"
                  "IBAN=BE68539007547034\n[E-invoice units]\npcs=EA\n");
    }
    // The customer tables need their password added to the session before a table on it can be
    // opened.
    db::Session session(QStringLiteral("sTestWrite"));
    session.addPassword(passwords.customers);
    const auto append
        = [&](const QString &table, const QList<std::pair<QString, QString>> &values) {
              db::Table t(session);
              t.setDatabaseName(dataFolder());
              t.setTableName(table);
              t.open();
              t.append();
              for (const auto &[field, value] : values)
                  t.fieldByName(field).setAsString(value);
              t.post();
          };
    append(data::Tables::Customers,
           { { QStringLiteral("Cust. no"), QStringLiteral("1042") },
             { QStringLiteral("Company"), QStringLiteral("Brouwerij Janssens NV") },
             { QStringLiteral("City"), QStringLiteral("Antwerpen") } });
    const auto run = [&](const QStringList &arguments, QString &out, QString &err) {
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        return einvoice::runEInvoiceCommand(arguments, QString(), outStream, errStream);
    };
    QString out;
    QString err;
    // The customer has no e-invoice record yet, so the command writes nothing to standard output,
    // names the missing country code on standard error, and returns 2.
    EXPECT_EQ(run({ dataFolder(), QStringLiteral("2026-0417") }, out, err), 2);
    EXPECT_EQ(err,
              QStringLiteral("orvalen-data: The electronic invoice cannot be made. It lacks:\n"
                             "- the customer's country code, two letters (Customers, "
                             "E-invoice)\n"));
    EXPECT_TRUE(out.isEmpty());

    // The e-invoice data goes in a table of its own, joined to the customer by number; adding the
    // country code is enough for the command to succeed.
    append(data::Tables::CustomerEInvoice,
           { { QStringLiteral("Cust. no"), QStringLiteral("1042") },
             { QStringLiteral("Country code"), QStringLiteral("BE") } });
    out.clear();
    err.clear();
    ASSERT_EQ(run({ dataFolder(), QStringLiteral("2026-0417"), QStringLiteral("--cii") }, out, err),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("<rsm:CrossIndustryInvoice")));
    // The hours unit gets its code without any entry in the units section, while "pcs" gets EA
    // from the settings.
    EXPECT_TRUE(out.contains(QLatin1String("<ram:BilledQuantity unitCode=\"HUR\">2.5<")));
    EXPECT_TRUE(out.contains(QLatin1String("<ram:BilledQuantity unitCode=\"EA\">3<"))); // set
    EXPECT_TRUE(out.contains(QLatin1String("<ram:DuePayableAmount>311.51<")));

    err.clear();
    // Standard output is not cleared here; only the error text and the exit code are checked for
    // an invoice number that does not exist.
    EXPECT_EQ(run({ dataFolder(), QStringLiteral("9999") }, out, err), 2);
    EXPECT_TRUE(err.contains(QLatin1String("No printed invoice numbered 9999")))
        << err.toStdString();
}

// What is missing is named with where to enter it; nothing is guessed.
TEST_F(EInvoiceTest, MissingDataIsNamedWithWhereToEnterIt)
{
    einvoice::SellerSettings noVat = seller();
    noVat.vatId.clear();
    einvoice::BuyerData noCountry = buyer();
    noCountry.countryCode.clear();
    const einvoice::BuildResult built = einvoice::buildEInvoice(document(invoicing::KindInvoice),
                                                                company(), noVat, noCountry, false);
    // Both gaps are reported together, company first, each with the screen where it is entered,
    // instead of the build stopping at the first one.
    EXPECT_EQ(
        built.missing,
        (QStringList { QStringLiteral("the company's VAT identifier (Company data, E-invoice)"),
                       QStringLiteral("the customer's country code, two letters (Customers, "
                                      "E-invoice)") }));
}

// A tax code named reverse charged (AE) in the settings makes its rows so: the customer's VAT
// identifier is then needed, and the invoice passes the rules with it.
TEST_F(EInvoiceTest, ATaxCodesCategoryComesFromTheSettings)
{
    invoicing::Document doc = document(invoicing::KindInvoice);
    // A tax row at zero percent with an empty base, whose description has to be matched against
    // the settings.
    const invoicing::DocumentRow reverseCharge {
        QString(),    QStringLiteral("Tax"), QStringLiteral("Reverse charge EU"),
        0.0,          QStringLiteral("%"),   Currency(),
        std::nullopt, std::nullopt
    };
    // Keeps only Consulting, 200.00, followed by the reverse-charge row, so the stored total is
    // that one sum.
    doc.rows = QList<invoicing::DocumentRow> { doc.rows[1], reverseCharge };
    doc.head.total = *doc.rows[0].sum;
    einvoice::SellerSettings named = seller();
    // The key is given in lower case while the row says "Reverse charge EU", and the build still
    // finds the category.
    named.taxCategories.insert(QStringLiteral("reverse charge eu"), QStringLiteral("AE"));
    einvoice::BuyerData withoutVat = buyer();
    withoutVat.vatId.clear();
    // Without the buyer's VAT id the reverse charge is reported as the only thing missing.
    EXPECT_EQ(einvoice::buildEInvoice(doc, company(), named, withoutVat, false).missing,
              QStringList { QStringLiteral("the customer's VAT identifier, as the invoice is "
                                           "reverse charged (Customers, E-invoice)") });

    const einvoice::BuildResult built
        = einvoice::buildEInvoice(doc, company(), named, buyer(), false);
    ASSERT_TRUE(built.complete()) << built.missing.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(built.invoice.vat.size(), 1);
    EXPECT_EQ(built.invoice.vat[0].category, QStringLiteral("AE"));
    // A reverse-charged category adds no tax, so the amount due is the net 200.00.
    EXPECT_EQ(built.invoice.totals.payable.toText(2), QStringLiteral("200.00"));
    const QString file = folder.file(QStringLiteral("reverse-charge.xml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(einvoice::writeCii(built.invoice));
    f.close();
    const QList<CheckRun> runs = check({ { QStringLiteral("cii"), file } });
    EXPECT_EQ(runs[0].exitCode, 0) << runs[0].output.toStdString();
}

// A total printed rounded to whole units is the amount due; the difference is the rounding
// amount, and what was stored is left as it is.
TEST_F(EInvoiceTest, RoundedTotalIsDueWithTheDifferenceAsRounding)
{
    const einvoice::BuildResult built = einvoice::buildEInvoice(document(invoicing::KindInvoice),
                                                                company(), seller(), buyer(), true);
    // With rounding on, 311.51 becomes 312.00 due and the difference 0.49 is the rounding amount,
    // while the stored 311.5125 is left as it is.
    EXPECT_EQ(built.invoice.totals.payable.toText(2), QStringLiteral("312.00"));
    EXPECT_EQ(built.invoice.totals.rounding.toText(2), QStringLiteral("0.49"));
}

} // namespace
