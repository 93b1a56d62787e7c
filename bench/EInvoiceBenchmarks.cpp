// Printing a 20-row invoice to the PDF printer, plain and with its electronic invoice (the page
// content in PDF/A, the CII XML embedded by libqpdf, the UBL file beside it): the difference is
// what e-invoicing adds to a print.
#include "EInvoiceBuilder.h"
#include "EInvoicePdf.h"
#include "FreshInstallation.h"
#include "InvoiceLayout.h"
#include "MoneyText.h"
#include "Printers.h"
#include "ProgramContext.h"
#include "Table.h"
#include "TableDefs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Nineteen product rows plus one tax row.
constexpr int Rows = 20;

// A fresh data folder with 20 rows in TRow (19 products and a 25 % tax row) and the invoice's
// layout filled as the editor fills it.
struct PrintedInvoice
{
    // Members are built in declaration order, so the temporary folder exists before the
    // constructor body uses its path, and it is removed together with the data when the struct
    // ends.
    QTemporaryDir folder;
    shell::ProgramContext context;
    db::Table trow;
    invoicing::Document document;
    std::unique_ptr<invoicing::InvoiceLayout> layout;

    PrintedInvoice()
    {
        const QString data = QDir(folder.path()).filePath(QStringLiteral("Databases"));
        // installFresh is given the context's passwords, and DataFolder is then pointed at the new
        // folder for what reads it later.
        data::installFresh(data, context.passwords);
        context.DataFolder = data;
        context.CountryCode = QStringLiteral("Other");
        context.Company = { QStringLiteral("Acme Trading SA"),
                            QStringLiteral("ACME"),
                            QStringLiteral("Rue Haute 5"),
                            QStringLiteral("Bruxelles"),
                            QStringLiteral("1000"),
                            QString(),
                            QStringLiteral("+32 2 555 01 01"),
                            QString(),
                            QStringLiteral("billing@acme.example"),
                            QStringLiteral("KBC") };
        trow.setDatabaseName(data);
        trow.setTableName(data::Tables::TRow);
        trow.open();
        db::Currency base;
        // Each product row has quantity 2 at a price of 10.5·n, so its sum is twice the price;
        // over n = 1 to 19 the base is 21·190 = 3990.
        for (int n = 1; n < Rows; ++n) {
            const db::Currency price = db::Currency::fromDouble(10.5 * n);
            document.rows << invoicing::DocumentRow { QString::number(n),
                                                      QStringLiteral("P%1").arg(n),
                                                      QStringLiteral("Product number %1").arg(n),
                                                      2.0,
                                                      QStringLiteral("pcs"),
                                                      price,
                                                      std::nullopt,
                                                      price + price };
            base += price + price;
        }
        // The quarter is taken on the scaled integer, so it truncates; here 3990 / 4 = 997.5 comes
        // out exactly, and the head's total is 4987.5.
        const db::Currency tax = db::Currency::fromScaled(base.scaled() / 4);
        document.rows << invoicing::DocumentRow { QString(),
                                                  QStringLiteral("Tax"),
                                                  QStringLiteral("VAT 25 %"),
                                                  25.0,
                                                  QStringLiteral("%"),
                                                  base,
                                                  std::nullopt,
                                                  tax };
        // The rows are posted to TRow because the layout is built over that table and prints its
        // rows.
        for (const invoicing::DocumentRow &row : document.rows) {
            trow.append();
            invoicing::writeDocumentRow(trow, row);
            trow.post();
        }
        invoicing::DocumentHead &head = document.head;
        head.invoiceNo = QStringLiteral("2026-0417");
        head.invoiceDate = QDate(2026, 3, 2);
        head.due = QDate(2026, 4, 1);
        head.customerNo = QStringLiteral("1042");
        head.customer = QStringLiteral("Brouwerij Janssens NV");
        head.total = base + tax;

        invoicing::InvoicePrintValues values;
        values.invoiceNo = head.invoiceNo;
        values.invoiceDate = head.invoiceDate;
        values.dueDate = head.due;
        values.customer = head.customer;
        values.totalText = sys::currencyText(head.total);
        values.terms = 30;
        // The layout is created only after every row is posted and then given the head's values,
        // the way the editor fills it.
        layout = invoicing::createInvoiceLayout(context, trow);
        layout->setValues(values);
    }

    einvoice::EInvoice eInvoice() const
    {
        einvoice::SellerSettings seller;
        seller.vatId = QStringLiteral("BE0123456749");
        seller.countryCode = QStringLiteral("BE");
        seller.iban = QStringLiteral("BE68539007547034");
        einvoice::BuyerData buyer;
        buyer.countryCode = QStringLiteral("BE");
        // Built anew on every call; inside InvoiceFacturX's loop this puts building the e-invoice
        // in the measured time as well.
        return einvoice::buildEInvoice(document, context.Company, seller, buyer, false).invoice;
    }
};

// All set-up happens before the loop, so only producing the pages and writing the PDF are timed.
void InvoicePdf(benchmark::State &state)
{
    PrintedInvoice invoice;
    ui::PdfPrinter printer(QDir(invoice.folder.path()).filePath(QStringLiteral("pdf")));
    for (auto _ : state)
        printer.print(invoice.layout->report().produce(), 1, QStringLiteral("Invoice"));
}

void InvoiceFacturX(benchmark::State &state)
{
    PrintedInvoice invoice;
    ui::PdfPrinter printer(QDir(invoice.folder.path()).filePath(QStringLiteral("pdf")));
    // Same work as InvoicePdf plus building the e-invoice and attaching it to the pages, so the
    // gap between the two timings is what the e-invoice adds.
    for (auto _ : state) {
        reports::Pages pages = invoice.layout->report().produce();
        // The addition belongs to these pages alone, so each print in the loop gets its own.
        pages.pdfAddition = std::make_shared<einvoice::EInvoicePdf>(invoice.eInvoice());
        printer.print(pages, 1, QStringLiteral("Invoice"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because the platform plugin is chosen at that point.
    qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts are measured for real, no screen needed
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        // Wall-clock time in milliseconds, each benchmark running at least two seconds.
        const auto millis = [](benchmark::internal::Benchmark *b) {
            b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
        };
        millis(benchmark::RegisterBenchmark("Invoice20RowsPdf", InvoicePdf));
        millis(benchmark::RegisterBenchmark("Invoice20RowsFacturXAndUbl", InvoiceFacturX));
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
