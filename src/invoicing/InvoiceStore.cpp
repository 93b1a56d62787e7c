/*
 * Moves invoice documents between their in-memory form and the invoice head and row tables, and
 * adds a stored invoice's amounts to its customer's and products' sales. store() opens a Tables
 * set and locks the records whose sales change. It then writes or rewrites the head, replaces its
 * rows and adds the sales in one transaction, committing all of it or cancelling and rolling back
 * on any exception. open() reads a head by ID and its rows through a filter on that ID.
 * writeDocumentRow and readDocumentRow serve both the IRow table and the editor's TRow, with an
 * absent optional value stored as a null field.
 */
#include "InvoiceStore.h"

#include "Query.h"
#include "Table.h"
#include "TableDefs.h"

namespace invoicing {

namespace {

void setText(db::Dataset &table, const QString &field, const QString &text)
{
    table.fieldByName(field).setAsString(text); // an empty text is stored empty (null)
}

// An absent value clears the field; a db::Currency keeps its currency form, and any other T is
// written as a float.
template<typename T> void setOptional(db::Field field, const std::optional<T> &value)
{
    if (!value)
        field.clear();
    else if constexpr (std::is_same_v<T, db::Currency>)
        field.setAsCurrency(*value);
    else
        field.setAsFloat(*value);
}

// Null reads as absent, so a row without a quantity comes back without one rather than with 0.
std::optional<double> optionalFloat(const db::Field &field)
{
    return field.isNull() ? std::nullopt : std::optional<double>(field.asFloat());
}

std::optional<db::Currency> optionalCurrency(const db::Field &field)
{
    return field.isNull() ? std::nullopt : std::optional<db::Currency>(field.asCurrency());
}

} // namespace

void writeDocumentRow(db::Dataset &table, const DocumentRow &row)
{
    // The field names must exist in both IRow and the editor's TRow, since both are filled by this
    // writer.
    setText(table, QStringLiteral("Item"), row.item);
    setText(table, QStringLiteral("Code"), row.code);
    setText(table, QStringLiteral("Description"), row.description);
    setOptional(table.fieldByName(QStringLiteral("Qty")), row.qty);
    setText(table, QStringLiteral("Unit"), row.unit);
    setOptional(table.fieldByName(QStringLiteral("Price")), row.price);
    setOptional(table.fieldByName(QStringLiteral("Discount")), row.discount);
    setOptional(table.fieldByName(QStringLiteral("Sum")), row.sum);
}

DocumentRow readDocumentRow(db::Dataset &table)
{
    const auto text = [&table](const char *name) {
        return table.fieldByName(QString::fromLatin1(name)).asString();
    };
    DocumentRow row;
    row.item = text("Item");
    row.code = text("Code");
    row.description = text("Description");
    row.qty = optionalFloat(table.fieldByName(QStringLiteral("Qty")));
    row.unit = text("Unit");
    row.price = optionalCurrency(table.fieldByName(QStringLiteral("Price")));
    // Discount is read as a float, matching how setOptional writes a non-currency value.
    row.discount = optionalFloat(table.fieldByName(QStringLiteral("Discount")));
    row.sum = optionalCurrency(table.fieldByName(QStringLiteral("Sum")));
    return row;
}

namespace {

// Adds an amount to a customer's or product's period sales, under its record lock.
void addSales(db::Table &table, db::Currency amount, const QDate &invoiceDate)
{
    // The table must already stand on the record, found by findKey. Example: Periods sales of 1
    // 000.00 and an amount of 250.00 store 1 250.00. Last invoice is overwritten with this date
    // even when it held a later one.
    table.edit();
    db::Field sales = table.fieldByName(QStringLiteral("Periods sales"));
    sales.setAsCurrency(sales.asCurrency() + amount);
    table.fieldByName(QStringLiteral("Last invoice")).setAsDate(invoiceDate);
    table.post();
}

} // namespace

bool isStandardName(const QString &customer)
{
    // The first eight characters are compared without case: "Standard Ltd" matches, while any name
    // shorter than eight characters never does.
    return customer.left(8).toUpper() == QLatin1String("STANDARD");
}

// The four tables of one store or open, opened in the store's session before its transaction
// starts (a table cannot be attached inside one) and closed after it.
class InvoiceStore::Tables
{
public:
    // Customers and products are opened only when sales are counted; otherwise they stay closed,
    // which the catch block of store checks through isActive.
    Tables(db::Session &session, const QString &folder, bool withStatistics)
        : heads(session)
        , rows(session)
        , customers(session)
        , products(session)
    {
        // The heads get no index; they are searched with locate on ID.
        open(heads, folder, data::Tables::IHead, QString());
        open(rows, folder, data::Tables::IRow, QStringLiteral("ID"));
        if (withStatistics) {
            open(customers, folder, data::Tables::Customers, QStringLiteral("Customer no."));
            open(products, folder, data::Tables::Products, QStringLiteral("Code"));
        }
    }

    db::Table heads;
    db::Table rows;
    db::Table customers;
    db::Table products;

private:
    static void
    open(db::Table &table, const QString &folder, const QString &name, const QString &index)
    {
        table.setDatabaseName(folder);
        table.setTableName(name);
        // An empty index name sets no index.
        if (!index.isEmpty())
            table.setIndexName(index);
        table.open();
    }
};

InvoiceStore::InvoiceStore(const QString &dataFolder, const data::TablePasswords &passwords)
    : m_dataFolder(dataFolder)
{
    m_session.commitThroughFolder(
        dataFolder); // a head, its rows and the statistics, whole or not at all
    // The passwords of all four tables go to the session once, before any table is opened; the
    // destructor removes them all.
    for (const QString &password :
         { passwords.iHead, passwords.iRow, passwords.customers, passwords.products })
        m_session.addPassword(password);
}

InvoiceStore::~InvoiceStore()
{
    m_session.removeAllPasswords();
}

qint64 InvoiceStore::store(const Document &document, qint64 replaceId, bool countSales)
{
    const DocumentHead &head = document.head;
    // This is made outside the try, so a failure to open a table happens before any transaction
    // and leaves nothing to cancel or roll back.
    Tables t(m_session, m_dataFolder, countSales);
    try {
        // The records whose sales change are locked first, the customer and then the products in
        // code order, before anything is written: nobody changes them in between, and two
        // copies storing at once never wait for each other's locks while holding the files.
        bool countCustomer = false;
        QStringList productCodes;
        if (countSales) {
            // A customer number missing from Customers counts no customer sales, but the invoice
            // is still stored.
            countCustomer = t.customers.findKey({ head.customerNo });
            if (countCustomer)
                t.customers.holdRecordLock();
            // Empty codes are skipped and each code is collected once, so each product record is
            // locked only once.
            for (const DocumentRow &row : document.rows)
                if (!row.code.isEmpty() && !productCodes.contains(row.code))
                    productCodes << row.code;
            productCodes.sort();
            for (const QString &code : std::as_const(productCodes))
                if (t.products.findKey({ code }))
                    t.products.holdRecordLock();
        }

        m_session.startTransaction();
        // A replaceId of 0, or one whose head is no longer found, appends a new head instead of
        // rewriting one.
        const bool replacing = replaceId != 0 && t.heads.locate(QStringLiteral("ID"), replaceId);
        if (replacing)
            t.heads.edit();
        else
            t.heads.append();
        setText(t.heads, QStringLiteral("Document"), head.document);
        t.heads.fieldByName(QStringLiteral("Invoice date")).setAsDate(head.invoiceDate);
        t.heads.fieldByName(QStringLiteral("Due")).setAsDate(head.due);
        setText(t.heads, QStringLiteral("Customer no"), head.customerNo);
        setText(t.heads, QStringLiteral("Customer"), head.customer);
        setText(t.heads, QStringLiteral("Address line 1"), head.addressLine1);
        setText(t.heads, QStringLiteral("Address line 2"), head.addressLine2);
        setText(t.heads, QStringLiteral("Address line 3"), head.addressLine3);
        setText(t.heads, QStringLiteral("Your reference"), head.yourReference);
        setText(t.heads, QStringLiteral("Our reference"), head.ourReference);
        t.heads.fieldByName(QStringLiteral("Total")).setAsCurrency(head.total);
        t.heads.fieldByName(QStringLiteral("Printed")).setAsBoolean(head.printed);
        // the number is the printed document's; an unprinted one gets its number when printed
        setText(t.heads, QStringLiteral("Invoice no"), head.printed ? head.invoiceNo : QString());
        // Only a receipt sets Paid, to its invoice date; other kinds leave the field untouched.
        if (head.document == KindReceipt)
            t.heads.fieldByName(QStringLiteral("Paid")).setAsDate(head.invoiceDate);
        t.heads.post();
        // This is read after post. The rows below are tied to this ID, and the caller receives it.
        const qint64 id = t.heads.fieldByName(QStringLiteral("ID")).asInteger();

        // A rewrite replaces every row: the old ones are deleted by ID and the document's rows
        // written afresh, so rows removed in the editor do not survive.
        if (replacing) {
            db::Query removeRows(m_session);
            removeRows.setDatabaseName(m_dataFolder);
            removeRows.setSql({ QStringLiteral("DELETE FROM IRow WHERE ID = :ID") });
            removeRows.paramByName(QStringLiteral("ID")).setAsInteger(id);
            removeRows.execSql();
        }
        for (const DocumentRow &row : document.rows) {
            t.rows.append();
            // Each row gets its head's ID before the shared writer fills the other fields.
            t.rows.fieldByName(QStringLiteral("ID")).setAsInteger(id);
            writeDocumentRow(t.rows, row);
            t.rows.post();
        }

        // The customer is looked up again so the table stands on its record when addSales edits
        // it; if it is not found, no customer sales are added.
        if (countCustomer && t.customers.findKey({ head.customerNo }))
            addSales(t.customers, head.total, head.invoiceDate); // a credit invoice lowers it
        // This walks the rows, not productCodes, so a product on three rows gets three additions
        // of each row's sum; a row without a sum adds zero.
        for (const DocumentRow &row : document.rows)
            if (productCodes.contains(row.code) && t.products.findKey({ row.code }))
                addSales(t.products, row.sum.value_or(db::Currency()), head.invoiceDate);
        m_session.commit();
        return id;
    } catch (...) {
        // Only tables left editing or inserting are cancelled; statistics tables left closed are
        // passed over through isActive.
        for (db::Table *table : { &t.heads, &t.rows, &t.customers, &t.products })
            if (table->isActive() && table->state() != db::DatasetState::Browse)
                table->cancel();
        m_session.rollback(); // also lets go of the records locked for it
        throw;
    }
}

std::optional<Document> InvoiceStore::open(qint64 id)
{
    // No transaction is started here: open only reads, and without the statistics tables.
    Tables t(m_session, m_dataFolder, false);
    if (!t.heads.locate(QStringLiteral("ID"), id))
        return std::nullopt;
    const auto text = [&t](const char *name) {
        return t.heads.fieldByName(QString::fromLatin1(name)).asString();
    };
    Document document;
    DocumentHead &head = document.head;
    head.document = text("Document");
    head.invoiceNo = text("Invoice no");
    const db::Field invoiceDate = t.heads.fieldByName(QStringLiteral("Invoice date"));
    const db::Field due = t.heads.fieldByName(QStringLiteral("Due"));
    // A null date comes back as an invalid QDate.
    head.invoiceDate = invoiceDate.isNull() ? QDate() : invoiceDate.asDate();
    head.due = due.isNull() ? QDate() : due.asDate();
    head.customerNo = text("Customer no");
    head.customer = text("Customer");
    head.addressLine1 = text("Address line 1");
    head.addressLine2 = text("Address line 2");
    head.addressLine3 = text("Address line 3");
    head.yourReference = text("Your reference");
    head.ourReference = text("Our reference");
    head.total = t.heads.fieldByName(QStringLiteral("Total")).asCurrency();
    head.printed = t.heads.fieldByName(QStringLiteral("Printed")).asBoolean();

    // The filter is built from the integer id alone.
    t.rows.setFilter(QStringLiteral("ID = %1").arg(id)); // in the order they were written
    t.rows.setFiltered(true);
    for (t.rows.first(); !t.rows.eof(); t.rows.next())
        document.rows << readDocumentRow(t.rows);
    return document;
}

} // namespace invoicing
