// Moving a document between the editor and the stored invoices, and the sales statistics.
#include "Invoice.h"

#include "DateText.h"
#include "ProgramContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>

namespace invoicing {

namespace {

const QStringList RowFields = {QStringLiteral("Item"), QStringLiteral("Code"),
                               QStringLiteral("Description"), QStringLiteral("Qty"),
                               QStringLiteral("Unit"), QStringLiteral("Price"),
                               QStringLiteral("Discount"), QStringLiteral("Sum")};

// A standard invoice is a reusable model: its customer name begins with "STANDARD".
bool isStandardName(const QString &customer)
{
    return customer.left(8).toUpper() == QLatin1String("STANDARD");
}

void copyRow(db::Dataset &from, db::Dataset &to)
{
    for (const QString &name : RowFields)
        to.fieldByName(name).setValue(from.fieldByName(name).value());
}

} // namespace

QString TfmInvoice::NextInvoiceNo()
{
    ++m_context.LastNo;
    QString day = sys::formatShortDate(QDate::currentDate(), m_locale);
    day.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    return day + QString::number(m_context.LastNo);
}

void TfmInvoice::UpdateStatistics()
{
    const QDate invoiceDate = edInvDate->date();
    if (dbCustomer.findKey({edCustNo->text()})) {
        dbCustomer.edit();
        db::Field sales = dbCustomer.fieldByName(QStringLiteral("Periods sales"));
        sales.setAsCurrency(sales.asCurrency() + InvoiceTotal); // a credit invoice lowers it
        dbCustomer.fieldByName(QStringLiteral("Last invoice")).setAsDate(invoiceDate);
        dbCustomer.post();
    }

    const QString &password = m_context.passwords.products;
    sArtikel.addPassword(password);
    const auto closeProducts = [&] {
        if (dbArtikel.isActive()) {
            if (dbArtikel.state() != db::DatasetState::Browse)
                dbArtikel.cancel();
            dbArtikel.close();
        }
        sArtikel.removePassword(password);
    };
    try {
        dbArtikel.open();
        if (dbTRow.state() != db::DatasetState::Browse)
            dbTRow.post();
        for (dbTRow.first(); !dbTRow.eof(); dbTRow.next()) {
            const db::Field code = dbTRow.fieldByName(QStringLiteral("Code"));
            if (code.isNull() || !dbArtikel.findKey({code.asString()}))
                continue; // free text, tax and finance rows
            dbArtikel.edit();
            db::Field sales = dbArtikel.fieldByName(QStringLiteral("Periods sales"));
            sales.setAsCurrency(sales.asCurrency() + dbTRow.fieldByName(QStringLiteral("Sum")).asCurrency());
            dbArtikel.fieldByName(QStringLiteral("Last invoice")).setAsDate(invoiceDate);
            dbArtikel.post();
        }
    } catch (...) {
        closeProducts();
        throw;
    }
    closeProducts();
}

void TfmInvoice::SaveInvoice()
{
    const bool standardNow = isStandardName(edCust->text());
    const bool update = OpenedFlag && StandardFlag == standardNow;

    // The working rows first: a pending edit posted, and the empty row the grid leaves after
    // Enter on the last column dropped.
    {
        Quiet quiet(*this);
        if (dbTRow.state() != db::DatasetState::Browse)
            dbTRow.post();
        if (!dbTRow.isEmpty()) {
            dbTRow.last();
            if (dbTRow.fieldByName(QStringLiteral("Description")).isNull()
                && dbTRow.fieldByName(QStringLiteral("Price")).asCurrency() == db::Currency())
                dbTRow.deleteRecord();
        }
    }

    // Head and rows in one transaction of the session both tables live in: a failure at any
    // step leaves the stored invoice as it was, never a new head over old or missing rows.
    sIHead.startTransaction();
    try {
        storeDocument(update);
        sIHead.commit();
    } catch (...) {
        if (dbIRow.state() != db::DatasetState::Browse)
            dbIRow.cancel();
        if (dbIHead.state() != db::DatasetState::Browse)
            dbIHead.cancel();
        sIHead.rollback();
        // the cursors forget what the rolled-back writes left in them
        dbIHead.refresh();
        dbIRow.refresh();
        throw;
    }
    SavedFlag = true;
}

void TfmInvoice::storeDocument(bool update)
{
    if (update && dbIHead.locate(QStringLiteral("ID"), OpenedID))
        dbIHead.edit();
    else
        dbIHead.append();

    const auto set = [this](const char *field, const QString &text) {
        dbIHead.fieldByName(QString::fromLatin1(field)).setAsString(text);
    };
    set("Document", documentKind());
    dbIHead.fieldByName(QStringLiteral("Invoice date")).setAsDate(edInvDate->date());
    dbIHead.fieldByName(QStringLiteral("Due")).setAsDate(edDueDate->date());
    set("Customer no", edCustNo->text());
    set("Customer", edCust->text());
    set("Address line 1", edCustAddressLine1->text());
    set("Address line 2", edCustAddressLine2->text());
    set("Address line 3", edCustAddressLine3->text());
    set("Your reference", edYourReference->text());
    set("Our reference", edOurReference->text());
    dbIHead.fieldByName(QStringLiteral("Total")).setAsCurrency(InvoiceTotal);
    dbIHead.fieldByName(QStringLiteral("Printed")).setAsBoolean(PrintedFlag);
    set("Invoice no", PrintedFlag ? edInvNo->text() : QString());
    if (documentKind() == QLatin1String("Receipt"))
        dbIHead.fieldByName(QStringLiteral("Paid")).setAsDate(edInvDate->date());
    dbIHead.post(); // the cursor follows the head; the rows' link follows the cursor

    if (update) {
        dbIRow.first();
        while (!dbIRow.isEmpty())
            dbIRow.deleteRecord();
    }
    Quiet quiet(*this);
    for (dbTRow.first(); !dbTRow.eof(); dbTRow.next()) {
        dbIRow.append(); // takes the head's ID through the link
        copyRow(dbTRow, dbIRow);
        dbIRow.post();
    }
}

void TfmInvoice::OpenInvoice()
{
    m_financeDocument = false;
    WasPrintedFlag = false;
    StandardFlag = false;
    LockedFlag = false;
    UnlockHead();
    Quiet quiet(*this);

    QDate invoiceDate = QDate::currentDate();
    QDate dueDate = invoiceDate.addDays(m_context.Terms);
    // an unprinted invoice is reopened as dated today
    if (dbIHead.fieldByName(QStringLiteral("Printed")).asBoolean()) {
        invoiceDate = dbIHead.fieldByName(QStringLiteral("Invoice date")).asDate();
        dueDate = dbIHead.fieldByName(QStringLiteral("Due")).asDate();
        edInvNo->setText(dbIHead.fieldByName(QStringLiteral("Invoice no")).asString());
        WasPrintedFlag = true;
    }
    edInvDate->setDate(invoiceDate);
    edDueDate->setDate(dueDate);

    OpenedID = dbIHead.fieldByName(QStringLiteral("ID")).asInteger();
    {
        // the labels keep the kind they showed
        const QSignalBlocker noKindHandling(cbDocument);
        const int kind = cbDocument->findText(dbIHead.fieldByName(QStringLiteral("Document")).asString());
        cbDocument->setCurrentIndex(kind < 0 ? 0 : kind);
    }
    const auto get = [this](const char *field) {
        return dbIHead.fieldByName(QString::fromLatin1(field)).asString();
    };
    edCustNo->setText(get("Customer no"));
    edCust->setText(get("Customer"));
    edCustAddressLine1->setText(get("Address line 1"));
    edCustAddressLine2->setText(get("Address line 2"));
    edCustAddressLine3->setText(get("Address line 3"));
    edYourReference->setText(get("Your reference"));
    edOurReference->setText(get("Our reference"));

    for (dbIRow.first(); !dbIRow.eof(); dbIRow.next()) {
        dbTRow.append();
        copyRow(dbIRow, dbTRow);
        dbTRow.post();
    }
    dbTRow.first();
    AllRows();
    Totalsums();

    SavedFlag = false;
    PrintedFlag = false;
    if (m_context.Autonum && edInvNo->text().isEmpty())
        edInvNo->setText(NextInvoiceNo());
    StandardFlag = isStandardName(edCust->text());
    OpenedFlag = true;
    LockedFlag = WasPrintedFlag && !StandardFlag;
    ChangedFlag = false;
}

} // namespace invoicing
