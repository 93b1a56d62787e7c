/*
 * Times whole-table operations, each through the engine and through raw SQLCipher, on fresh copies
 * of table files, so the data folder itself is not changed. TableCopies recopies the chosen tables
 * into a temporary folder at the start of each iteration with timing paused. The statistics reset
 * then runs on copies of Customers and Products, and the index build on a copy of IHead from which
 * stripIndexes has first dropped the definition's indexes. Raw lines open the copies with the keys
 * of the original folder, since each copy is a byte copy of its file. Each line runs a fixed few
 * iterations, and exceptions become skipped runs.
 */
#include "WholeTableBenchmarks.h"

#include "BenchData.h"
#include "RawSqlCipher.h"
#include "RegisterRecords.h"
#include "TableDefs.h"

#include "Session.h"
#include "Table.h"
#include "TableMaintenance.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using data::Tables::Customers;
using data::Tables::IHead;
using data::Tables::Products;

namespace bench {

namespace {

// A folder holding fresh copies of some tables of the data folder, made anew before each
// iteration outside the timing, so every iteration does the same work and the data stays as it is.
class TableCopies
{
public:
    TableCopies(const QString &folder, const QStringList &tables)
        : m_folder(folder)
        , m_tables(tables)
    {
        // The throw reaches the registration's catch, which turns it into a skipped benchmark.
        if (!m_copy.isValid())
            throw std::runtime_error("cannot make a temporary folder");
    }
    QString path() const { return m_copy.path(); }
    void renew(benchmark::State &state)
    {
        // Timing is paused, so the copying stays out of the measurement.
        state.PauseTiming();
        for (const QString &table : m_tables) {
            const QString copied = db::Session::tableFilePath(path(), table);
            // QFile::copy doesn't overwrite an existing file, so the previous iteration's copy is
            // removed first.
            QFile::remove(copied);
            if (!QFile::copy(db::Session::tableFilePath(m_folder, table), copied))
                throw std::runtime_error("cannot copy a table");
        }
        state.ResumeTiming();
    }

private:
    QString m_folder;
    QStringList m_tables;
    // Removed with its contents when the TableCopies is destroyed, at the end of the benchmark
    // function.
    QTemporaryDir m_copy;
};

// The registers' reset of the sales statistics, as raw SQL does it: one UPDATE a table.
const char *const RawResetStatistics
    = "UPDATE \"%1\".\"%1\" SET \"Total sales\" = round(ifnull(\"Total sales\", 0) + "
      "ifnull(\"Periods sales\", 0), 4), \"Periods sales\" = 0.0, "
      "\"Registered\" = ifnull(\"Registered\", ?1)";

void resetStatisticsEngine(benchmark::State &state, const QString &folder)
{
    TableCopies copies(folder, { Customers, Products });
    for (auto _ : state) {
        copies.renew(state);
        // A new session each iteration, so opening the registers is timed along with the reset.
        db::Session session(QStringLiteral("benchReset"));
        addTablePasswords(session);
        for (const auto &[table, index] : { std::pair { Customers, QStringLiteral("Company") },
                                            std::pair { Products, QStringLiteral("Code") } }) {
            db::Table register_(session);
            register_.setDatabaseName(copies.path());
            register_.setTableName(table);
            register_.setIndexName(index);
            register_.open(); // the register is open when the user resets
            registers::resetStatistics(register_);
        }
    }
}

void resetStatisticsRaw(benchmark::State &state, const QString &folder)
{
    TableCopies copies(folder, { Customers, Products });
    // Computed once outside the loop; it fills Registered wherever that field is NULL.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (auto _ : state) {
        copies.renew(state);
        RawDatabase db;
        for (const QString &table : { Customers, Products }) {
            // The key is derived for the original folder and works on the copy, which is a byte
            // copy of that file.
            db.attach(copies.path(), table, rawKey(folder, table));
            // BEGIN IMMEDIATE takes the write lock before the UPDATE runs, giving one transaction
            // per table.
            db.exec("BEGIN IMMEDIATE");
            // %1 becomes the table name, as both schema and table; e.g. Total sales 100.5 and
            // Periods sales 20.25 become 120.75 and 0.0.
            const QByteArray sql = QString::fromLatin1(RawResetStatistics).arg(table).toUtf8();
            RawStatement update(db, sql.constData());
            update.bind(1, today).step();
            db.exec("COMMIT");
        }
    }
}

// IHead stripped of its indexes, as a data folder of an earlier release may have it; returns
// the statements that made them, schema-qualified for a file attached as "IHead".
QStringList stripIndexes(const QString &folder)
{
    db::Session session(QStringLiteral("benchDropIndexes"));
    addTablePasswords(session);
    const db::TableRef ref = session.acquireTable(folder, IHead);
    // The quoted name of the schema the engine attached IHead under.
    const QString schema = db::quoteIdentifier(ref.schema);
    QStringList made;
    {
        // Only indexes with stored SQL are read; SQLite keeps NULL sql for the indexes it makes
        // itself for UNIQUE and PRIMARY KEY constraints.
        db::Statement read(session.connection(),
                           QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = "
                                          "'index' AND sql IS NOT NULL")
                               .arg(schema));
        while (read.step()) {
            const QString name = db::quoteIdentifier(read.text(0));
            QString sql = read.text(1);
            // The first occurrence of the quoted index name gets the "IHead". prefix, so CREATE
            // INDEX "x" ON ... becomes CREATE INDEX "IHead"."x" ON ..., fit for a file attached as
            // IHead.
            sql.replace(sql.indexOf(name), name.size(), QStringLiteral("\"IHead\".") + name);
            made << sql;
        }
    }
    // Each index of IHead's definition is dropped; IF EXISTS lets a name the file lacks pass
    // without error.
    for (const db::IndexDef &index : data::findTable(IHead)->structure.indexes)
        session.connection().exec(QStringLiteral("DROP INDEX IF EXISTS %1.%2")
                                      .arg(schema, db::quoteIdentifier(index.name)));
    session.releaseTable(ref);
    return made;
}

// The start-up step that gives IHead the indexes of its definition, on a file that has none.
void updateIHeadIndexesEngine(benchmark::State &state, const QString &folder)
{
    TableCopies copies(folder, { IHead });
    int made = 0;
    for (auto _ : state) {
        copies.renew(state);
        // Stripping runs with timing paused, so only the rebuild is measured.
        state.PauseTiming();
        stripIndexes(copies.path());
        state.ResumeTiming();
        db::Session session(QStringLiteral("benchIndexes"));
        addTablePasswords(session);
        // The count updateIndexes returns becomes the indexes counter.
        made = db::TableMaintenance::updateIndexes(session, copies.path(), IHead,
                                                   data::findTable(IHead)->structure);
    }
    state.counters["indexes"] = made;
}

// The same indexes made by hand: one transaction, the page cache and the sorter's memory sized
// for the table.
void updateIHeadIndexesRaw(benchmark::State &state, const QString &folder)
{
    TableCopies copies(folder, { IHead });
    int made = 0;
    for (auto _ : state) {
        copies.renew(state);
        state.PauseTiming();
        const QStringList statements = stripIndexes(copies.path());
        // A negative cache_size is read as KiB: the file size over 512, clamped, gives twice the
        // file's size within 16 to 512 MiB; e.g. a 100 MiB file gives -204800, or 200 MiB.
        const QByteArray cache = QByteArray::number(
            -std::clamp(QFile(db::Session::tableFilePath(copies.path(), IHead)).size() / 512,
                        qint64(16384), qint64(524288)));
        state.ResumeTiming();
        RawDatabase db;
        db.attach(copies.path(), IHead, rawKey(folder, IHead));
        // The same size is set on the main schema and on the attached IHead.
        db.exec(("PRAGMA main.cache_size = " + cache).constData());
        db.exec(("PRAGMA \"IHead\".cache_size = " + cache).constData());
        // Every saved CREATE INDEX statement is replayed inside one transaction.
        db.exec("BEGIN IMMEDIATE");
        for (const QString &statement : statements)
            db.exec(statement.toUtf8().constData());
        db.exec("COMMIT");
        // The number of statements replayed, to set against the engine's count.
        made = int(statements.size());
    }
    state.counters["indexes"] = made;
}

using BenchFunction = std::function<void(benchmark::State &, const QString &)>;

} // namespace

void registerWholeTableBenchmarks(const QString &folder)
{
    // Each line runs a fixed small number of iterations, as every iteration copies whole tables;
    // an exception becomes a skipped benchmark.
    const auto add = [&folder](const char *name, BenchFunction function, int iterations) {
        benchmark::RegisterBenchmark(name,
                                     [function, folder](benchmark::State &state) {
                                         try {
                                             function(state, folder);
                                         } catch (const std::exception &error) {
                                             state.SkipWithError(error.what());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(iterations);
    };
    add("ResetStatistics/engine", resetStatisticsEngine, 3);
    add("ResetStatistics/raw", resetStatisticsRaw, 3);
    add("UpdateIHeadIndexes/engine", updateIHeadIndexesEngine, 2);
    add("UpdateIHeadIndexes/raw", updateIHeadIndexesRaw, 2);
}

} // namespace bench
