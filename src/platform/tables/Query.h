#pragma once

#include "Dataset.h"
#include "Session.h"
#include "SqlDialect.h"

#include <QHash>

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Connection;
class LockFile;
class Statement;
class Query;
namespace pg {
class Connection;
class Statement;
} // namespace pg

// A named parameter of a query (":Number").
class Param
{
public:
    Param(Query *query, const QString &name)
        : m_query(query)
        , m_name(name)
    {
    }
    void setValue(const QVariant &value);
    void setAsString(const QString &value) { setValue(value); }
    void setAsInteger(qint64 value) { setValue(QVariant(qlonglong(value))); }
    void setAsFloat(double value) { setValue(QVariant(value)); }
    void setAsCurrency(Currency value) { setValue(QVariant(value.toDouble())); }
    void setAsDate(const QDate &value) { setValue(value); }
    void setAsBoolean(bool value) { setValue(QVariant(value)); }
    void clear() { setValue(QVariant()); }
    QVariant value() const;

private:
    Query *m_query;
    QString m_name;
};

// An SQL statement of the program, in the original engine's dialect, run in a session on the
// tables of a database folder. A SELECT opens as a read-only dataset of its result; any other
// statement runs with execSql().
class Query : public Dataset
{
public:
    explicit Query(Session &session = Session::defaultSession());
    ~Query() override;

    void setSession(Session &session);
    void setDatabaseName(const QString &folder) { m_database = folder; }
    const QString &databaseName() const { return m_database; }

    // The statement as lines, as the program writes it; changing it closes the query.
    void clearSql();
    void addSql(const QString &line);
    void setSql(const QStringList &lines);
    const QStringList &sql() const { return m_sql; }

    Param paramByName(const QString &name) { return Param(this, name); }
    void setParamValue(const QString &name, const QVariant &value);
    QVariant paramValue(const QString &name) const;

    // The fields the program relies on in a table the statement names: opening or running the
    // statement refuses a table whose field of these is missing or of another type or text size.
    void setExpectedFields(const QString &table, const QList<FieldDef> &fields);

    void execSql(); // runs an UPDATE, INSERT or DELETE (a SELECT opens)
    int rowsAffected() const { return m_rowsAffected; }

protected:
    QList<FieldDef> doOpen() override;
    void doClose() override;
    bool loadRow(int row) override { return row >= 0 && row < m_rows.size(); }
    bool allRowsLoaded() const override { return true; }
    int loadedRowCount() const override { return int(m_rows.size()); }
    int countRows() override { return int(m_rows.size()); }
    QList<QVariant> readRow(int row) override;
    Bookmark rowBookmark(int row) const override { return row; }
    int anchorAt(Bookmark bookmark) override;
    bool inView(Bookmark bookmark) override { return anchorAt(bookmark) != NoRow; }
    void resetRows() override {}

private:
    class Run; // a prepared statement with its tables attached
    // The statement on the session's server (QueryOnServer.cpp): prepared once for its text,
    // read whole into m_rows, or run for the rows it changes.
    struct ServerPrepared;
    QList<FieldDef> openOnServer(pg::Connection &server);
    void execOnServer(pg::Connection &server);
    ServerPrepared &preparedOnServer(pg::Connection &server);
    void releaseTables();
    void forgetTables(); // releases the tables and closes their lock files

    Session *m_session;
    QString m_database;
    QStringList m_sql;
    QHash<QString, QVariant> m_params; // by lower-case name
    QHash<QString, QList<FieldDef>> m_expectedFields; // by lower-case table name
    QList<TableRef> m_tables;
    // The statement rewritten, kept until the text changes: a list read anew is not rewritten.
    std::shared_ptr<const sql::Statement> m_rewritten;
    // The shared use of each table of the last run, held while its rows are open. The lock files
    // stay open between runs, so that running the same statement again takes no new descriptor.
    struct TableUse
    {
        TableRef ref; // the attachment the lock file belongs to
        std::unique_ptr<LockFile> lock;
        bool held = false;
    };
    std::vector<TableUse> m_tableUse;
    static TableUse takeKeptUse(std::vector<TableUse> &kept, const TableRef &ref);
    QList<QList<QVariant>> m_rows;
    // The statement last run, kept prepared for the next run of the same text.
    std::unique_ptr<Statement> m_prepared;
    QString m_preparedSql;
    QStringList m_preparedParams; // its parameters' names in lower case, by position
    QStringList m_preparedSchemas; // the attachments of its tables when it was prepared
    // What the rows of m_prepared hold, as its last run found them; checked against the statement
    // before each reuse, since a table rebuilt meanwhile gives the same text other columns.
    struct ResultColumns
    {
        QList<QByteArray> names;
        QList<QByteArray> declaredTypes;
        QList<FieldDef> fields;
        QList<bool> typeKnown; // false: an expression, typed by its first value
    };
    ResultColumns m_columns;
    Connection *m_preparedOn = nullptr;
    int m_rowsAffected = 0;
    // On a server: the statements run, prepared, by the program's text (a window that sets its
    // few texts in turn finds each ready), each with the fields of its result.
    QHash<QString, std::shared_ptr<ServerPrepared>> m_serverPrepared;
};

} // namespace db
