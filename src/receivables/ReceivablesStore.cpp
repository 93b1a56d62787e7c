/*
 * Carries out the invoice changes the windows request, in its own session that holds both table
 * passwords. Each change opens the tables if needed, locates the head by ID and puts it in edit
 * state. On any failure it cancels the edit before rethrowing. Payments and archive toggling post
 * the edited head. Deletion removes the rows by SQL and the head by record inside a transaction,
 * rolling back and refreshing on failure. The destructor cancels any edit left open before
 * removing the passwords.
 */
#include "ReceivablesStore.h"

#include "EngineError.h"
#include "Query.h"
#include "TableDefs.h"
#include "TablePasswords.h"

namespace receivables {

namespace {
const QString Id = QStringLiteral("ID");
} // namespace

ReceivablesStore::ReceivablesStore(const QString &dataFolder, const data::TablePasswords &passwords)
    : m_folder(dataFolder)
{
    m_session.commitThroughFolder(dataFolder); // a head and its rows deleted whole or not at all
    m_session.addPassword(passwords.iHead);
    m_session.addPassword(passwords.iRow);
}

ReceivablesStore::~ReceivablesStore()
{
    // An unfinished edit is cancelled before the session loses its passwords.
    if (m_heads.isActive() && m_heads.state() != db::DatasetState::Browse)
        m_heads.cancel();
    m_session.removeAllPasswords();
}

db::Currency ReceivablesStore::baseAmount(db::Currency total, db::Currency rest)
{
    // A zero rest reads as nothing registered yet: a total of 500 with a rest of 0 gives 500,
    // while a rest of 120 gives 120.
    return rest != db::Currency() ? rest : total;
}

int ReceivablesStore::delayDays(const QDate &due, const QDate &paid)
{
    // daysTo counts from the due date to the paid date, so a payment three days early gives -3.
    return int(due.daysTo(paid));
}

void ReceivablesStore::openTables()
{
    // opened at the first change, in the order of entry: a head is found by its ID directly
    if (!m_heads.isActive()) {
        m_heads.setDatabaseName(m_folder);
        m_heads.setTableName(data::Tables::IHead);
        m_heads.open();
    }
    // IRow stays attached, so that the delete inside a transaction needs no attaching
    if (!m_rows.isActive()) {
        m_rows.setDatabaseName(m_folder);
        m_rows.setTableName(data::Tables::IRow);
        m_rows.setIndexName(Id);
        m_rows.open();
    }
}

void ReceivablesStore::editHead(qint64 id)
{
    openTables();
    // false means no head has this ID any more.
    if (!m_heads.locate(Id, id))
        throw db::EngineError(db::ErrorCode::SqlError,
                              QStringLiteral("The invoice has been deleted by another user"));
    m_heads.edit(); // waits for another user's lock, then reads the head as it is now
}

void ReceivablesStore::cancelHead()
{
    if (m_heads.isActive() && m_heads.state() != db::DatasetState::Browse)
        m_heads.cancel();
}

PaymentResult ReceivablesStore::registerPayment(qint64 id,
                                                db::Currency amount,
                                                const QDate &paid,
                                                const QDate &today)
{
    editHead(id);
    try {
        const db::Currency base
            = baseAmount(m_heads.fieldByName(QStringLiteral("Total")).asCurrency(),
                         m_heads.fieldByName(QStringLiteral("Rest")).asCurrency());
        PaymentResult result;
        // For example, a base of 500.00 less a payment of 200.00 leaves 300.00.
        result.rest = (base - amount).rounded(2);
        result.delay = delayDays(m_heads.fieldByName(QStringLiteral("Due")).asDate(), paid);
        // Only an exact zero archives the invoice; an overpayment leaves a negative rest and no
        // archive date.
        result.archived = result.rest == db::Currency();
        m_heads.fieldByName(QStringLiteral("Rest")).setAsCurrency(result.rest);
        m_heads.fieldByName(QStringLiteral("Paid")).setAsDate(paid);
        m_heads.fieldByName(QStringLiteral("Delay")).setAsInteger(result.delay);
        if (result.archived)
            m_heads.fieldByName(QStringLiteral("Archived")).setAsDate(today);
        m_heads.post();
        return result;
    } catch (...) {
        // Any failure between edit and post cancels the edit before the error passes on.
        cancelHead();
        throw;
    }
}

bool ReceivablesStore::toggleArchive(qint64 id, const QDate &today)
{
    editHead(id);
    try {
        db::Field archived = m_heads.fieldByName(QStringLiteral("Archived"));
        // A null date or the zero date both count as not archived, so this toggle sets today's
        // date for either.
        const bool archiveNow = archived.isNull() || archived.asDate() == db::zeroDate();
        if (archiveNow)
            archived.setAsDate(today);
        else
            archived.clear();
        m_heads.post();
        return archiveNow;
    } catch (...) {
        cancelHead();
        throw;
    }
}

void ReceivablesStore::deleteInvoice(qint64 id)
{
    // the head's lock first: held by another user, nothing is deleted
    editHead(id);
    // The transaction starts only after the edit succeeds, so a head that is gone or locked throws
    // before anything is deleted.
    m_session.startTransaction();
    try {
        db::Query rows(m_session);
        rows.setDatabaseName(m_folder);
        rows.setSql({ QStringLiteral("DELETE FROM IRow WHERE ID = :ID") });
        rows.paramByName(Id).setAsInteger(id);
        rows.execSql();
        // The head is deleted through the record being edited, still inside the transaction.
        m_heads.deleteRecord();
        m_session.commit();
    } catch (...) {
        // The edit is cancelled first, then the transaction rolled back, then both tables
        // refreshed so they show the records as stored again.
        cancelHead();
        m_session.rollback();
        m_heads.refresh();
        m_rows.refresh();
        throw;
    }
    // After a successful commit, m_rows is refreshed so it no longer holds the deleted rows.
    m_rows.refresh();
}

} // namespace receivables
