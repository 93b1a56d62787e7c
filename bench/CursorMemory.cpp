#include "BenchData.h"
#include "TableDefs.h"

#include "Table.h"

#include <QElapsedTimer>

#include <cstdio>
#include <exception>

#include <malloc.h>

// The memory a cursor holds per row once every row id of its view is loaded (walked from the
// first record to the last): the heap before opening against the heap after the walk, divided by
// the row count.
// SQLite's own part (page cache, schema), which does not grow with the rows, is shown apart.

namespace {

qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd); // small blocks and mmapped large ones
}

void measure(const QString &folder, const QString &tableName, const QString &index)
{
    db::Session session(QStringLiteral("benchMemory"));
    bench::addTablePasswords(session);
    {
        // a first open and close, so that the key and one-time set-ups are not counted
        db::Table warm(session);
        warm.setDatabaseName(folder);
        warm.setTableName(tableName);
        warm.open();
        warm.close();
    }
    const qint64 heapBefore = heapInUse();
    const qint64 sqliteBefore = sqlite3_memory_used();

    db::Table table(session);
    table.setDatabaseName(folder);
    table.setTableName(tableName);
    table.setIndexName(index);
    QElapsedTimer timer;
    timer.start();
    table.open();
    while (!table.eof())
        table.moveBy(100000); // every row id read, without reading the records between
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const int rows = table.recNo();

    const qint64 heap = heapInUse() - heapBefore;
    const qint64 sqlite = sqlite3_memory_used() - sqliteBefore;
    const qint64 cursor = heap - sqlite;
    std::printf("%-10s %-14s %9d %12.1f %12.2f %12.2f %12.2f %10.1f  %s\n", qPrintable(tableName),
                qPrintable(QLatin1Char('"') + index + QLatin1Char('"')), rows,
                double(heap) / 1024.0, double(heap) / rows, double(sqlite) / rows,
                double(cursor) / rows, milliseconds, double(cursor) / rows < 16.0 ? "yes" : "NO");
    table.close();
}

} // namespace

int main()
{
    try {
        const QString folder = bench::defaultDataFolder();
        bench::ensureData(folder);
        std::printf("%-10s %-14s %9s %12s %12s %12s %12s %10s  %s\n", "table", "order", "rows",
                    "heap KiB", "heap B/row", "SQLite B/row", "cursor B/row", "walk ms",
                    "cursor < 16 B/row");
        measure(folder, data::Tables::Customers, QStringLiteral("Company"));
        measure(folder, data::Tables::IRow, QStringLiteral("ID"));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
