#include "PrintTable.h"

#include "DbGrid.h"
#include "Form.h"
#include "KeptRows.h"
#include "Session.h"
#include "Sqlite.h"
#include "TableMaintenance.h"

namespace printouts {

namespace {

constexpr qsizetype ToldEvery = 1000; // records gathered between two words to the progress

const QString &memory()
{
    static const QString name = db::Session::memoryDatabaseName();
    return name;
}

} // namespace

bool PrintTable::exists()
{
    return db::TableMaintenance::exists(memory(), name());
}

void PrintTable::create(const db::TableStructure &source)
{
    drop();
    // The fields alone: the print is read in the order the records were added.
    db::TableStructure structure;
    for (db::FieldDef field : source.fields) {
        if (field.type == db::FieldType::AutoInc)
            field.type = db::FieldType::Integer; // the copy keeps the source's numbers
        field.required = false;
        structure.fields << field;
    }
    db::TableMaintenance::createTable(db::Session::defaultSession(), memory(), name(), structure);
}

void PrintTable::drop()
{
    if (exists())
        db::TableMaintenance::deleteTable(db::Session::defaultSession(), memory(), name());
}

bool PrintTable::gather(ui::Form &window,
                        db::Table &source,
                        ui::DbGrid &grid,
                        db::Table &print,
                        const sys::Progress &progress)
{
    const QString nothing = QStringLiteral("Nothing to print");
    if (source.isEmpty()) {
        window.information(nothing);
        return false;
    }
    const QList<db::Bookmark> selected = grid.selectedBookmarks();
    if (selected.isEmpty()) {
        window.information(nothing);
        return false;
    }

    if (!print.isActive())
        print.open();
    // In the grid's order, whatever order the rows were clicked in.
    try {
        copy(source, QSet<db::Bookmark>(selected.cbegin(), selected.cend()), print, progress);
    } catch (const sys::Stopped &) {
        return false;
    }
    return true;
}

void PrintTable::copy(db::Table &source,
                      const QSet<db::Bookmark> &picked,
                      db::Table &print,
                      const sys::Progress &progress)
{
    print.emptyTable();

    // The picked records' places in the source's view: the print table keeps them as its
    // records' row ids, so its order of entry is the view's order.
    QHash<db::Bookmark, qint64> places;
    for (const db::Bookmark bookmark : source.viewBookmarks())
        if (picked.contains(bookmark))
            places.insert(bookmark, places.size() + 1);
    if (places.isEmpty()) {
        print.refresh();
        return;
    }

    // every field of the print table from the source's field of the same name
    QStringList fields;
    QStringList columns { QStringLiteral("rowid") };
    QStringList values { QStringLiteral("?1") };
    for (const db::FieldDef &field : print.fieldDefs()) {
        if (source.fieldIndex(field.name) < 0)
            continue;
        fields << field.name;
        columns << db::quoteIdentifier(field.name);
        values << QStringLiteral("?%1").arg(values.size() + 1);
    }

    // The source is read once in the order it is stored, the picked records kept as stored, and
    // they go in in the view's order with one prepared statement in one transaction: a cursor's
    // append and post would follow every record to its place, reading in the view's order looks
    // every record up on its own, and rows written in the order they are read would land all
    // over the print table's B-tree, where rows in the order of their row ids are appended.
    db::Connection &memoryDb = db::Session::memoryConnection();
    db::Statement insert(memoryDb,
                         QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                             .arg(db::quoteIdentifier(name()), columns.join(QLatin1String(", ")),
                                  values.join(QLatin1String(", "))));
    const qsizetype total = places.size();
    const auto told = [&](qsizetype done) {
        return sys::tell(
            progress,
            { QStringLiteral("Gathering the list: %L1 of %L2 records").arg(done).arg(total), done,
              total, true });
    };
    bool stopped = !told(0);
    db::KeptRows kept(int(fields.size()));
    // by place - 1; -1 for a record another user deleted since its place was taken
    std::vector<int> keptAt(total, -1);
    try {
        if (!stopped)
            source.readStoredRecords(fields, [&](const db::Statement &row) {
                const auto place = places.constFind(row.integer(0));
                if (place == places.cend())
                    return true;
                keptAt[place.value() - 1] = kept.keep(row, 1);
                const qsizetype done = kept.count();
                if (done % ToldEvery == 0 && !told(done))
                    stopped = true;
                return done < total && !stopped;
            });
    } catch (...) {
        print.refresh();
        throw;
    }
    if (stopped) {
        print.refresh(); // a stopped list leaves the table empty
        throw sys::Stopped();
    }
    memoryDb.exec(QStringLiteral("BEGIN"));
    try {
        for (qsizetype i = 0; i < total; ++i) {
            if (keptAt[i] < 0)
                continue;
            const db::StatementReset reset(insert);
            insert.bind(1, qint64(i + 1));
            kept.bind(insert, keptAt[i], 2);
            insert.step();
        }
        memoryDb.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        memoryDb.exec(QStringLiteral("ROLLBACK"));
        print.refresh();
        throw;
    }
    told(total);
    print.refresh();
}

} // namespace printouts
