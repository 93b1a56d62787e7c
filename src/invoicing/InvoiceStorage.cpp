// The document between the editor and the invoice store: numbering, storing and reopening.
#include "Invoice.h"

#include "ProgramContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>

namespace invoicing {

QString TfmInvoice::NextInvoiceNo()
{
    const QDate today = QDate::currentDate();
    m_context.LastNo = m_counter->next(today, m_context.LastNo);
    state.NumbersHandedOut = true;
    return automaticInvoiceNumber(today, m_context.LastNo, m_locale);
}

void TfmInvoice::dropTrailingEmptyRow()
{
    // the empty row the grid leaves after Enter on the last column
    Quiet quiet(*this);
    if (dbTRow.state() != db::DatasetState::Browse)
        dbTRow.post();
    if (dbTRow.isEmpty())
        return;
    dbTRow.last();
    if (dbTRow.fieldByName(QStringLiteral("Description")).isNull()
        && dbTRow.fieldByName(QStringLiteral("Price")).asCurrency() == db::Currency())
        dbTRow.deleteRecord();
}

Document TfmInvoice::currentDocument()
{
    Document document;
    DocumentHead &head = document.head;
    head.document = documentKind();
    head.invoiceNo = edInvNo->text();
    head.invoiceDate = edInvDate->date();
    head.due = edDueDate->date();
    head.customerNo = edCustNo->text();
    head.customer = edCust->text();
    head.addressLine1 = edCustAddressLine1->text();
    head.addressLine2 = edCustAddressLine2->text();
    head.addressLine3 = edCustAddressLine3->text();
    head.yourReference = edYourReference->text();
    head.ourReference = edOurReference->text();
    head.total = InvoiceTotal;
    head.printed = state.PrintedFlag;

    Quiet quiet(*this);
    const db::Bookmark current = dbTRow.isEmpty() ? db::NoBookmark : dbTRow.bookmark();
    for (dbTRow.first(); !dbTRow.eof(); dbTRow.next())
        document.rows << readDocumentRow(dbTRow);
    if (current != db::NoBookmark && dbTRow.bookmarkValid(current))
        dbTRow.gotoBookmark(current);
    return document;
}

void TfmInvoice::SaveInvoice(bool countSales)
{
    if (!commitRows())
        return;
    dropTrailingEmptyRow();
    // An opened invoice is rewritten in place; a new one, an opened standard invoice used for a
    // real customer and an invoice turned into a standard one become new records.
    const bool update = state.OpenedFlag && state.StandardFlag == isStandardName(edCust->text());
    store->store(currentDocument(), update ? OpenedID : 0, countSales);
    state.SavedFlag = true;
    dbIHead.refresh(); // the finder shows what was stored
}

void TfmInvoice::loadDocument(const Document &document)
{
    const DocumentHead &head = document.head;
    {
        // the labels keep the kind they showed
        const QSignalBlocker noKindHandling(cbDocument);
        const int kind = cbDocument->findText(head.document);
        cbDocument->setCurrentIndex(kind < 0 ? 0 : kind);
    }
    edCustNo->setText(head.customerNo);
    edCust->setText(head.customer);
    edCustAddressLine1->setText(head.addressLine1);
    edCustAddressLine2->setText(head.addressLine2);
    edCustAddressLine3->setText(head.addressLine3);
    edYourReference->setText(head.yourReference);
    edOurReference->setText(head.ourReference);
    for (const DocumentRow &row : document.rows) {
        dbTRow.append();
        writeDocumentRow(dbTRow, row);
        dbTRow.post();
    }
    dbTRow.first();
}

void TfmInvoice::OpenInvoice()
{
    m_financeDocument = false;
    state.WasPrintedFlag = false;
    state.StandardFlag = false;
    state.LockedFlag = false;
    UnlockHead();
    Quiet quiet(*this);

    const qint64 id = dbIHead.fieldByName(QStringLiteral("ID")).asInteger();
    const std::optional<Document> document = store->open(id);
    if (!document)
        return; // removed meanwhile by another user: the editor stays empty

    QDate invoiceDate = QDate::currentDate();
    QDate dueDate = invoiceDate.addDays(m_context.Terms);
    // an unprinted invoice is reopened as dated today
    if (document->head.printed) {
        invoiceDate = document->head.invoiceDate;
        dueDate = document->head.due;
        edInvNo->setText(document->head.invoiceNo);
        state.WasPrintedFlag = true;
    }
    edInvDate->setDate(invoiceDate);
    edDueDate->setDate(dueDate);
    OpenedID = id;
    loadDocument(*document);
    AllRows();
    Totalsums();

    state.SavedFlag = false;
    state.PrintedFlag = false;
    if (m_context.Autonum && edInvNo->text().isEmpty())
        edInvNo->setText(NextInvoiceNo());
    state.StandardFlag = isStandardName(edCust->text());
    state.OpenedFlag = true;
    state.LockedFlag = state.WasPrintedFlag && !state.StandardFlag;
    state.ChangedFlag = false;
}

} // namespace invoicing
