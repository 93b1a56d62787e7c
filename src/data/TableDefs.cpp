#include "TableDefs.h"

#include <initializer_list>

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableStructure;

namespace data {

namespace {

FieldDef text(const char *name, int size, bool required = false)
{
    return FieldDef { QString::fromUtf8(name), FieldType::Text, size, required, 0 };
}

FieldDef field(const char *name, FieldType type)
{
    return FieldDef { QString::fromUtf8(name), type, 0, false, 0 };
}

IndexDef
index(const char *name, const char *fieldName, bool unique = false, bool caseInsensitive = false)
{
    return IndexDef {
        QString::fromUtf8(name), { QString::fromUtf8(fieldName) }, unique, caseInsensitive
    };
}

// The rows of a document: the same fields in IRow, TRow and Printrow, Code always third.
QList<FieldDef> rowFields(FieldDef first, bool withDiscount)
{
    QList<FieldDef> fields = { first,
                               text("Item", 5),
                               text("Code", 20),
                               text("Description", 50),
                               field("Qty", FieldType::Float),
                               text("Unit", 5),
                               field("Price", FieldType::Currency) };
    if (withDiscount)
        fields << field("Discount", FieldType::Float);
    fields << field("Sum", FieldType::Currency);
    return fields;
}

QList<TableDefinition> define()
{
    QList<TableDefinition> tables;

    TableStructure customers;
    customers.fields = {
        text("Cust. no", 20, true), // 1
        text("Company", 50),
        text("Reference", 50),
        text("Address line 1", 50),
        text("Address line 2", 50),
        text("City", 50),
        text("State", 50),
        text("Zip", 15), // 8
        text("Country", 50), // kept for the customer; no window uses it
        text("Phone", 25),
        text("Fax", 25),
        text("Mobile", 25),
        text("E-mail", 80),
        field("Total sales", FieldType::Currency),
        field("Periods sales", FieldType::Currency),
        field("Registered", FieldType::Date),
        field("Last invoice", FieldType::Date),
        field("Warning", FieldType::Boolean),
        field("Discount", FieldType::Float),
        text("Note", 10), // 20
    };
    customers.indexes
        = { index("Customer no.", "Cust. no", true), index("Company", "Company", false, true),
            index("Reference", "Reference", false, true) };
    tables << TableDefinition { Tables::Customers, customers, true, true };

    // What an electronic invoice says of a customer beyond the Customers table, whose structure
    // older folders and printouts rely on: one record per customer number.
    TableStructure customerEInvoice;
    customerEInvoice.fields = {
        text("Cust. no", 20, true),      text("VAT id", 30),
        text("Address scheme", 4), // the Peppol electronic address scheme (EAS code)
        text("Electronic address", 100), text("Country code", 2), // ISO 3166-1 alpha-2
        text("Buyer reference", 50),
    };
    customerEInvoice.indexes = { index("Customer no.", "Cust. no", true) };
    tables << TableDefinition { Tables::CustomerEInvoice, customerEInvoice, true, false };

    TableStructure products;
    products.fields = {
        text("Code", 20, true), // 1
        text("Description", 50),
        text("Unit", 10),
        field("Price", FieldType::Currency),
        text("Account", 20),
        field("Qty", FieldType::Float),
        field("Total sales", FieldType::Currency),
        field("Periods sales", FieldType::Currency),
        field("Registered", FieldType::Date),
        field("Last invoice", FieldType::Date),
    };
    products.indexes
        = { index("Code", "Code", true), index("Description", "Description", false, true) };
    tables << TableDefinition { Tables::Products, products, true, true };

    TableStructure heads;
    heads.fields = {
        field("ID", FieldType::AutoInc), // 1
        text("Document", 15),
        text("Invoice no", 15),
        field("Invoice date", FieldType::Date),
        field("Due", FieldType::Date),
        text("Customer no", 25),
        text("Customer", 50),
        text("Address line 1", 50),
        text("Address line 2", 50),
        text("Address line 3", 50),
        text("Your reference", 25),
        text("Our reference", 25),
        field("Total", FieldType::Currency),
        field("Printed", FieldType::Boolean),
        field("Paid", FieldType::Date),
        field("Archived", FieldType::Date),
        field("Reminder", FieldType::Integer),
        text("Comment", 80), // kept for the document; no window uses it
        field("Interest charged", FieldType::Currency), // 19
        field("Rest", FieldType::Currency), // 20
        field("Discarded", FieldType::Boolean), // 21
        field("Delay", FieldType::Integer), // 22
    };
    const auto fields = [](std::initializer_list<const char *> names) {
        QStringList list;
        for (const char *name : names)
            list << QString::fromUtf8(name);
        return list;
    };
    // The invoice register orders the heads by number, date or customer in four views (all, open,
    // archived, unprinted): those indexes carry the views' two fields, so a view is counted and
    // placed from the index alone.
    const QStringList viewFields = fields({ "Archived", "Printed" });
    const auto viewed = [&](const char *name, bool caseInsensitive) {
        return IndexDef { QString::fromUtf8(name), fields({ name }), false,
                          caseInsensitive,         QString(),        viewFields };
    };
    // The payment list and the register's open view: the heads not archived, in each order the
    // lists offer, carrying the customer and the number the payment list filters on.
    const auto open
        = [&](const char *name, const char *field, bool caseInsensitive, QStringList carried) {
              return IndexDef { QString::fromUtf8(name),
                                fields({ "Archived", field }),
                                false,
                                caseInsensitive,
                                QString(),
                                std::move(carried) };
          };
    const QStringList customerAndNumber = fields({ "Customer", "Invoice no" });
    heads.indexes = {
        viewed("Invoice no", false),
        viewed("Invoice date", false),
        index("Customer no", "Customer no"),
        viewed("Customer", true),
        index("Due", "Due"),
        // Case-insensitive: three values in the whole table, so the store should never pick it to
        // find "Invoice" (most records); as an order it sorts the same.
        index("Document", "Document", false, true),
        // The quick sum and its amounts by age from the index alone; the open (not archived)
        // heads come first, so the sums read only those.
        IndexDef { QStringLiteral("Quick sum"),
                   fields({ "Archived", "Printed", "Document", "Rest", "Total", "Due" }) },
        open("Open by date", "Invoice date", false, customerAndNumber),
        open("Open by number", "Invoice no", false, fields({ "Customer" })),
        open("Open by customer", "Customer", true, fields({ "Invoice no" })),
        open("Open by due", "Due", false, customerAndNumber),
        open("Open by document", "Document", true, customerAndNumber),
        // The reminder list: unpaid or partly paid heads by due date, with every field the list
        // reads, so it is answered from the index alone.
        IndexDef { QStringLiteral("Reminder list"),
                   fields({ "Archived", "Document", "Due", "Paid", "Rest", "Reminder", "Invoice no",
                            "Customer", "Invoice date", "Total" }),
                   false, false, QStringLiteral("\"Paid\" IS NULL OR \"Rest\" > 0") },
        // The finance charging candidates: invoices paid late and not yet charged or skipped. Its
        // one field is NULL in every entry, so it lists them in the table's own order.
        IndexDef { QStringLiteral("Finance candidates"), fields({ "Interest charged" }), false,
                   false,
                   QStringLiteral(
                       "\"Interest charged\" IS NULL AND \"Paid\" IS NOT NULL AND \"Delay\" > 0 "
                       "AND \"Document\" = 'Invoice'") },
    };
    tables << TableDefinition { Tables::IHead, heads, true, true };

    TableStructure rows;
    rows.fields = rowFields(field("ID", FieldType::Integer), true);
    rows.indexes = { index("ID", "ID") };
    tables << TableDefinition { Tables::IRow, rows, true, true };

    TableStructure workRows;
    workRows.fields = rowFields(field("Key", FieldType::AutoInc), true);
    tables << TableDefinition { Tables::TRow, workRows, false, true };

    TableStructure taxes;
    taxes.fields = { text("Description", 100), field("Percent", FieldType::Float) };
    taxes.indexes = { index("Description", "Description", false, true) };
    tables << TableDefinition { Tables::Taxes, taxes, false, false };

    TableStructure reminders;
    reminders.fields = { text("Source", 15), field("Date 1", FieldType::Date),
                         field("Date 2", FieldType::Date), field("Date 3", FieldType::Date) };
    reminders.indexes = { index("Source", "Source") };
    tables << TableDefinition { Tables::Reminders, reminders, false, false };

    TableStructure printHeads;
    printHeads.fields = { field("ID", FieldType::Integer),
                          text("Document", 15),
                          text("Invoice no", 15),
                          field("Invoice date", FieldType::Date),
                          text("Customer", 50),
                          field("Total", FieldType::Currency) };
    tables << TableDefinition { Tables::Printhead, printHeads, false, false };

    TableStructure printRows;
    printRows.fields = rowFields(field("ID", FieldType::Integer), false);
    printRows.indexes = { index("ID", "ID") };
    tables << TableDefinition { Tables::Printrow, printRows, false, true };

    return tables;
}

} // namespace

const QList<TableDefinition> &allTables()
{
    static const QList<TableDefinition> tables = define();
    return tables;
}

const TableDefinition *findTable(const QString &name)
{
    for (const TableDefinition &table : allTables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

} // namespace data
