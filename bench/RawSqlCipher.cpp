/*
 * Wraps the SQLCipher C API in two small classes that throw on failure, used by the benchmarks.
 * RawDatabase owns one connection, with its main database in memory or in a file, and attaches
 * each table file as a schema named like the table. RawStatement prepares, binds, steps and reads
 * statements on that connection. Every failing call goes through RawDatabase::fail, which throws
 * std::runtime_error with SQLite's latest error text, so callers never test return codes. A
 * RawStatement keeps a reference to its RawDatabase, so it must be destroyed first. rawKey gives
 * the key that attach expects.
 */
#include "RawSqlCipher.h"

#include "Session.h"
#include "TableKeys.h"

#include <QVariant>

#include <benchmark/benchmark.h>

#include "BenchData.h"

#include <stdexcept>

namespace bench {

QByteArray rawKey(const QString &folder, const QString &table)
{
    // inspect fills the salt from the file header. Any file it does not report as Encrypted gives
    // an empty key.
    QByteArray salt;
    const QString path = db::Session::tableFilePath(folder, table);
    if (db::TableKeys::inspect(path, &salt) != db::TableKeys::FileKind::Encrypted)
        return QByteArray();
    return db::TableKeys::keyFor(tablePassword(table), salt);
}

RawDatabase::RawDatabase(const QString &mainFile)
{
    // An empty mainFile opens a private in-memory main database.
    const QByteArray name = mainFile.isEmpty() ? QByteArray(":memory:") : mainFile.toUtf8();
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK)
        fail("open");
}

RawDatabase::~RawDatabase()
{
    sqlite3_close_v2(m_db);
}

void RawDatabase::fail(const char *what) const
{
    // The message puts the failing step, or the SQL text, before SQLite's own error text.
    throw std::runtime_error(std::string("raw SQLCipher, ") + what + ": " + sqlite3_errmsg(m_db));
}

void RawDatabase::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sql);
}

void RawDatabase::attach(const QString &folder, const QString &table, const QByteArray &key)
{
    // The table name is spliced in between double quotes, while the path and the key go in as
    // parameters ?1 and ?2.
    const QByteArray sql = "ATTACH DATABASE ?1 AS \"" + table.toUtf8() + "\" KEY ?2";
    RawStatement attach(*this, sql.constData());
    attach.bind(1, db::Session::tableFilePath(folder, table));
    attach.bind(2, QString::fromLatin1(key));
    attach.step();
    // the page cache the engine gives every attached file, so neither side decrypts a page again
    // because the other kept more of them
    exec(("PRAGMA \"" + table.toUtf8() + "\".cache_size = -16384").constData());
}

void RawDatabase::attachWithPassphrase(const QString &folder,
                                       const QString &table,
                                       const QString &password)
{
    const QByteArray sql = "ATTACH DATABASE ?1 AS \"" + table.toUtf8() + "\" KEY ?2";
    RawStatement attach(*this, sql.constData());
    attach.bind(1, db::Session::tableFilePath(folder, table));
    attach.bind(2, password);
    attach.step();
}

void RawDatabase::detach(const QString &table)
{
    // SQLite refuses the detach while a statement on this schema is still unfinished, so callers
    // finalize their statements first.
    exec(("DETACH DATABASE \"" + table.toUtf8() + '"').constData());
}

RawStatement::RawStatement(RawDatabase &db, const char *sql)
    : m_db(db)
{
    // A length of -1 makes SQLite read the SQL up to its terminating NUL.
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        db.fail(sql);
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(m_stmt);
}

RawStatement &RawStatement::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 dies when this
    // call returns.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        m_db.fail("bind");
    return *this;
}

RawStatement &RawStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db.fail("bind");
    return *this;
}

RawStatement &RawStatement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        m_db.fail("bind");
    return *this;
}

RawStatement &RawStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_db.fail("bind");
    return *this;
}

bool RawStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any code other than ROW or DONE resets the statement so it can be run again, then throws.
    sqlite3_reset(m_stmt);
    m_db.fail("step");
}

void RawStatement::reset()
{
    // sqlite3_reset keeps the bindings, so a rerun uses them unless they are bound again.
    sqlite3_reset(m_stmt);
}

qint64 RawStatement::readColumns() const
{
    qint64 present = 0;
    const int columns = sqlite3_column_count(m_stmt);
    for (int i = 0; i < columns; ++i) {
        QVariant value;
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            value = QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
            break;
        case SQLITE_FLOAT:
            value = QVariant(sqlite3_column_double(m_stmt, i));
            break;
        case SQLITE_TEXT:
            value = QVariant(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
                                  sqlite3_column_bytes(m_stmt, i)));
            break;
        // BLOB and NULL columns leave the QVariant null, so they are not counted. For example, the
        // columns (integer, NULL, text) return 2.
        default:
            break;
        }
        benchmark::DoNotOptimize(value);
        present += value.isNull() ? 0 : 1;
    }
    return present;
}

} // namespace bench
