#pragma once

#include <QByteArray>
#include <QString>

#include <sqlcipher/sqlite3.h>

// Raw SQLCipher, without the table engine: the yardstick the engine's figures are read against.
namespace bench {

// The KEY text for ATTACH of a table file: the raw key, derived from the table password and the
// file's salt once per process, as the engine derives it, so that both sides open with a raw key.
QByteArray rawKey(const QString &folder, const QString &table);

// A connection of its own: an in-memory main database (or, for commits over several attached
// files that must be atomic, a main database file at `mainFile`) with the table files attached.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &mainFile = QString());
    ~RawDatabase();
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    sqlite3 *handle() const { return m_db; }
    // Attaches "<folder>/<table>.DAT" as the schema named like the table.
    void attach(const QString &folder, const QString &table, const QByteArray &key);
    // Attaches a file with a passphrase: SQLCipher derives the key itself.
    void attachWithPassphrase(const QString &folder, const QString &table, const QString &password);
    void detach(const QString &table);
    void exec(const char *sql);
    [[noreturn]] void fail(const char *what) const;

private:
    sqlite3 *m_db = nullptr;
};

// A prepared statement that throws on errors.
class RawStatement
{
public:
    RawStatement(RawDatabase &db, const char *sql);
    ~RawStatement();
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    RawStatement &bind(int index, const QString &text);
    RawStatement &bind(int index, qint64 value);
    RawStatement &bind(int index, double value);
    RawStatement &bindNull(int index);

    bool step(); // true while a row is there
    void reset();
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    // Reads every column of the current row into the value a Qt program shows or computes with
    // (a qlonglong, a double, a QString), as any window reading the row by hand must; returns
    // how many were not null, so the compiler cannot leave the reads out.
    qint64 readColumns() const;
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    QString text(int column) const
    {
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)));
    }

private:
    RawDatabase &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace bench
