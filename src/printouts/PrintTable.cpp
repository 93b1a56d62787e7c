#include "PrintTable.h"

#include "DbGrid.h"
#include "Form.h"
#include "Session.h"
#include "Sqlite.h"
#include "TableMaintenance.h"


namespace printouts {

namespace {

const QString &memory()
{
    static const QString name = db::Session::memoryDatabaseName();
    return name;
}

// The current record of the source stays where it was while its rows are walked, and the grid
// sees nothing of the walk.
class WalkGuard
{
public:
    explicit WalkGuard(db::Table &table)
        : m_table(table)
        , m_current(table.bookmark())
    {
        m_table.disableControls();
    }
    ~WalkGuard()
    {
        try {
            m_table.gotoBookmark(m_current);
        } catch (...) {
            // the record is gone: the cursor stays where the walk ended
        }
        m_table.enableControls();
    }
    WalkGuard(const WalkGuard &) = delete;
    WalkGuard &operator=(const WalkGuard &) = delete;

private:
    db::Table &m_table;
    db::Bookmark m_current;
};

// A field's value as a table stores it; an empty field stays empty (an empty date is not the
// zero date).
QVariant storedValue(const db::Field &field)
{
    if (field.isNull())
        return QVariant();
    switch (field.type()) {
    case db::FieldType::Currency:
        return field.asCurrency().toDouble();
    case db::FieldType::Date:
        return field.asDate(); // bound as ISO text
    case db::FieldType::Boolean:
        return qlonglong(field.asBoolean() ? 1 : 0);
    case db::FieldType::Float:
        return field.asFloat();
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return field.asInteger();
    case db::FieldType::Text:
        break;
    }
    return field.asString();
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

bool PrintTable::gather(ui::Form &window, db::Table &source, ui::DbGrid &grid, db::Table &print)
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
    copy(source, QSet<db::Bookmark>(selected.cbegin(), selected.cend()), print);

    // every list needs a fresh selection
    grid.clearSelection();
    grid.viewport()->update();
    return true;
}

void PrintTable::copy(db::Table &source, QSet<db::Bookmark> picked, db::Table &print)
{
    print.emptyTable();

    // every field of the print table from the source's field of the same name
    QList<QPair<QString, int>> copied; // print field, source field
    for (const db::FieldDef &field : print.fieldDefs()) {
        const int from = source.fieldIndex(field.name);
        if (from >= 0)
            copied.append({field.name, from});
    }
    QStringList columns, values;
    for (const auto &[name, from] : std::as_const(copied)) {
        columns << db::quoteIdentifier(name);
        values << QStringLiteral("?%1").arg(values.size() + 1);
    }

    // The records go in with one statement in one transaction: a cursor's append and post would
    // follow every record to its place, which a list of all the customers cannot wait for.
    db::Connection &memoryDb = db::Session::memoryConnection();
    db::Statement insert(memoryDb, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                       .arg(db::quoteIdentifier(name()),
                                            columns.join(QLatin1String(", ")),
                                            values.join(QLatin1String(", "))));
    memoryDb.exec(QStringLiteral("BEGIN"));
    try {
        // Walk the source's view and take the picked records as they come.
        const WalkGuard guard(source);
        for (source.first(); !source.eof() && !picked.isEmpty(); source.next()) {
            if (!picked.remove(source.bookmark()))
                continue;
            const db::StatementReset reset(insert);
            for (int i = 0; i < copied.size(); ++i)
                insert.bind(i + 1, storedValue(source.field(copied[i].second)));
            insert.step();
        }
        memoryDb.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        memoryDb.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    print.refresh();
}

} // namespace printouts
