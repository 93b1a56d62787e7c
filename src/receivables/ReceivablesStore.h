#pragma once

#include "Currency.h"
#include "Session.h"
#include "Table.h"

#include <QDate>
#include <QString>

namespace data {
struct TablePasswords;
}

namespace receivables {

// What a registered payment left on the invoice.
struct PaymentResult
{
    db::Currency rest;
    int delay = 0; // days from the due date to the payment; negative when paid early
    bool archived = false; // nothing left to pay: archived today
};

// What happens to a stored invoice after it was printed: payments, the archive and deletion.
// Every change finds the invoice by its ID (an invoice number need not be unique) and holds the
// head's record lock while it writes, so another user editing the same head is waited for and,
// failing that, reported without anything changed. The windows call it and then show the result;
// it owns its own session on IHead and IRow.
class ReceivablesStore
{
public:
    ReceivablesStore(const QString &dataFolder, const data::TablePasswords &passwords);
    ~ReceivablesStore();
    ReceivablesStore(const ReceivablesStore &) = delete;
    ReceivablesStore &operator=(const ReceivablesStore &) = delete;

    // What is outstanding on an invoice before a payment: its rest, or its whole total while the
    // rest is 0 or empty (nothing registered yet).
    static db::Currency baseAmount(db::Currency total, db::Currency rest);
    // The delay of a payment: whole days from the due date to the day paid.
    static int delayDays(const QDate &due, const QDate &paid);

    // Registers a payment of the amount on the day paid: the rest becomes what was outstanding
    // (as the head holds it now) less the amount, rounded to the cent; Paid and Delay describe
    // this payment; a rest of exactly 0 archives the invoice on today's date.
    // Throws EngineError when the head is gone or locked by another user.
    PaymentResult
    registerPayment(qint64 id, db::Currency amount, const QDate &paid, const QDate &today);

    // Clears the archive date of an archived invoice, or sets it to today; true when the invoice
    // is archived now.
    bool toggleArchive(qint64 id, const QDate &today);

    // Deletes the head and its rows in one transaction: both go, or (the head locked by another
    // user, a failed write) neither.
    void deleteInvoice(qint64 id);

private:
    void openTables();
    void editHead(qint64 id); // the head found and locked, in edit state
    void cancelHead();

    QString m_folder;
    db::Session m_session { QStringLiteral("sReceivables") };
    db::Table m_heads { m_session };
    db::Table m_rows { m_session };
};

} // namespace receivables
