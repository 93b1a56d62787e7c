#pragma once

#include "Currency.h"
#include "FieldDefs.h"
#include "Postgres.h"
#include "Session.h"
#include "TableMaintenance.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace db::pg {

// The program's tables on a PostgreSQL server, beside the ones of a data folder.
//
// A table is named in lower case there, as are its columns (the dialect rewriter's names); each
// column keeps the field's own name as its comment, so the structure reads back as defined:
//   Text(n) varchar(n) (in the "C" collation: in the order of the characters' codes, as in a
//   folder, whatever the server's language), Integer bigint, AutoInc bigint identity (the primary
//   key), Float double precision, Currency numeric(19,4), Boolean smallint 0/1, Date date.
// The order of entry is the auto-increment field when the table has one, else a column
// "orvalen_row" (an identity) that numbers the rows as they were entered. The catalog tables
// "orvalen_tables" (name, structure version) and "orvalen_indexes" (the named indexes as
// defined) say which tables are the program's. An index that ignores case orders by lower() of
// its text fields, as the folder's COLLATE NOCASE does; one that is not unique ends with the
// order of entry, as the folder's indexes end with the row id.

// The column that keeps the order of entry in a table without an auto-increment field.
inline const QString EntryColumn = QStringLiteral("orvalen_row");

// A name as the server's tables and columns spell it: ASCII letters in lower case.
QString serverName(const QString &name);

// The column that keeps a table's order of entry, quoted: its auto-increment field or EntryColumn.
QString entryColumn(const TableStructure &structure);

// What a session keeps of a server table it opened (Session::serverTable): its name as the catalog
// has it, its structure, and the key of its locks (AdvisoryLocks::tableKeyOf).
struct ServerTableInfo
{
    QString name;
    TableStructure structure;
    qint32 lockKey = 0;
};

// A value of a server column in the form a folder's field of that type holds it.
QVariant folderValue(const Statement &statement, int column, const FieldDef &field);

// Makes what the program keeps beside its tables where it is missing: the catalog of the tables
// (orvalen_tables, orvalen_indexes) and the counters (orvalen_counters).
void ensureServerCatalog(Connection &connection);

// The program's tables on the server (their names as defined), sorted; empty without a catalog.
QStringList serverTables(Connection &connection);
// The name a table has in the catalog, found without regard to case; empty when absent.
QString findServerTable(Connection &connection, const QString &table);
// The same for a table that must be there: EngineError(TableNotFound) when it is not.
QString serverTableName(Connection &connection, const QString &table);

// Creates the table with its indexes and catalog entries, in the caller's transaction (or alone).
// Fails when the table exists.
void createServerTable(Connection &connection,
                       const QString &table,
                       const TableStructure &structure,
                       TableMaintenance::Version version = {});
// Gives a server table the indexes of its definition, as a folder's updateIndexes does: an index
// the catalog lacks is made, one it holds in another form is made anew, any other stays. In the
// caller's transaction; returns how many were made.
int updateServerIndexes(Connection &connection,
                        const QString &table,
                        const TableStructure &definition);
// Removes the table and its catalog entries; nothing happens for an absent table.
void dropServerTable(Connection &connection, const QString &table);

TableMaintenance::Version readServerVersion(Connection &connection, const QString &table);
TableStructure readServerStructure(Connection &connection, const QString &table);

// Hands every record of a server table to `row` in the order of entry, a value per field in the
// form a folder's field holds it (QString, qlonglong, double for Float and Currency, bool,
// QDate, or null), read a page at a time.
void readServerRows(Connection &connection,
                    const QString &table,
                    const TableStructure &structure,
                    const std::function<void(const QVariantList &)> &row);

// Checks a server table with the server's own means and rebuilds its indexes: every record is
// read whole (a damaged page fails the read), each index is checked against the table with the
// amcheck extension where the database has it (bt_index_check), and REINDEX builds every index
// anew from the records. Returns whether the table was sound before; throws EngineError when its
// records cannot be read. Needs the table's owner.
bool verifyServerTable(Connection &connection, const QString &table);

// What a copy is checked by on both sides: the number of records and the sum of every Currency
// field (in the order of the fields).
struct TableTotals
{
    qint64 rows = 0;
    QList<Currency> sums;
    bool operator==(const TableTotals &) const = default;
};

// Runs inside a copy's transaction once the rows are written, before the check; a test changes
// the copy there to see that a check that fails undoes it.
using BeforeCheck = std::function<void(const QString &table)>;

// Copies a table of a data folder (the session holding its password) onto the server in one
// transaction: the table made with the folder's structure and version, every record in the order
// of entry, the auto-increment counter continuing where the folder's does. `replace` drops a
// table of that name first (in the same transaction). The totals are compared on both sides
// before the commit; when they differ, nothing of the table stays and EngineError names the table
// and what differs. Returns the totals.
TableTotals copyTableToServer(Session &session,
                              const QString &folder,
                              const QString &table,
                              Connection &connection,
                              bool replace = false,
                              const BeforeCheck &beforeCheck = {});

// Copies a server table into a new table of the folder, in one transaction, with the same
// structure, version, order of entry and auto-increment counter; encrypted when a password is
// given. Checked as above; when the check fails, the new table file is removed.
TableTotals copyTableToFolder(Connection &connection,
                              const QString &table,
                              Session &session,
                              const QString &folder,
                              const QString &password = QString());

} // namespace db::pg
