#pragma once

#include "Currency.h"
#include "Dataset.h"
#include "Session.h"
#include "TablePasswords.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace invoicing {

// The document kinds, stored as these texts in IHead's Document.
inline const QString KindInvoice = QStringLiteral("Invoice");
inline const QString KindCredit = QStringLiteral("Credit invoice");
inline const QString KindReceipt = QStringLiteral("Receipt");

// One row of a document, as TRow and IRow hold it. An empty number is no value (null).
struct DocumentRow
{
    QString item;
    QString code;
    QString description;
    std::optional<double> qty;
    QString unit;
    std::optional<db::Currency> price;
    std::optional<double> discount;
    std::optional<db::Currency> sum;

    bool operator==(const DocumentRow &) const = default;
};

// The head of a document, as the editor shows it.
struct DocumentHead
{
    QString document = KindInvoice;
    QString invoiceNo;
    QDate invoiceDate;
    QDate due;
    QString customerNo;
    QString customer;
    QString addressLine1;
    QString addressLine2;
    QString addressLine3;
    QString yourReference;
    QString ourReference;
    db::Currency total; // negative for a credit invoice
    bool printed = false;
};

struct Document
{
    DocumentHead head;
    QList<DocumentRow> rows;
};

// A row as a table of rows (TRow, IRow, Printrow) holds it, and back.
DocumentRow readDocumentRow(db::Dataset &rows);
void writeDocumentRow(db::Dataset &rows, const DocumentRow &row);

// A standard invoice is a reusable model: its customer name begins with "STANDARD", in any case.
bool isStandardName(const QString &customer);

// The stored invoices (IHead and IRow) and the sales statistics of customers and products,
// without a window: the editor, finance charging and the tests store and open documents here.
//
// Everything one call writes is one transaction over the four tables: a failure, a lock that
// cannot be had or a crash changes none of them. Customers and products are changed under their
// record locks, so a register editing the same record at the same time never loses either change.
class InvoiceStore
{
public:
    InvoiceStore(const QString &dataFolder, const data::TablePasswords &passwords);
    ~InvoiceStore();
    InvoiceStore(const InvoiceStore &) = delete;
    InvoiceStore &operator=(const InvoiceStore &) = delete;

    // The session every table of the store is opened in (its lock retries and wait apply).
    db::Session &session() { return m_session; }

    // Stores the document and returns its head's ID. With `replaceId` (not 0) the head of that ID
    // is rewritten in place and its rows replaced; a head of that ID that is gone, or no ID, gives
    // a new head. A printed document keeps its invoice number, an unprinted one is stored without;
    // a receipt is stored paid on its date. With `countSales`, the document's total is added to
    // its customer's sales and each row's sum to its product's, with the invoice date as their
    // last invoice; rows whose code names no product (free text, tax, interest) count nowhere.
    qint64 store(const Document &document, qint64 replaceId, bool countSales);

    // The stored document of this head ID, its rows in their stored order; none when it is gone.
    std::optional<Document> open(qint64 id);

private:
    class Tables;

    QString m_dataFolder;
    db::Session m_session { QStringLiteral("sInvoiceStore") };
};

} // namespace invoicing
