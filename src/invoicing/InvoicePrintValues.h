#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace invoicing {

// What the invoice editor hands its print layout (SetValuesM / SetValuesUS): the head as shown
// in the editor. The rows come from the editor's working table TRow.
struct InvoicePrintValues
{
    QString documentKind; // "Invoice", "Credit invoice" or "Receipt"
    QString invoiceNo;
    QDate invoiceDate;
    QDate dueDate;
    QString customerNo;
    QString customer;
    QString addressLine1;
    QString addressLine2;
    QString addressLine3; // printed by the M layout only
    QString yourReference;
    QString ourReference;
    QString totalText; // the text of the editor's total field, as shown
    int terms = 0; // whole days from invoice date to due date
    QStringList freeText; // the free text's lines, unescaped
};

} // namespace invoicing
