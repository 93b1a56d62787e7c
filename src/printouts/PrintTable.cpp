#include "PrintTable.h"

#include "DbGrid.h"
#include "Form.h"
#include "Session.h"
#include "TableMaintenance.h"

#include <QSet>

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
    print.emptyTable();

    // every field of the print table from the source's field of the same name
    QList<QPair<int, int>> copied; // print field, source field
    for (int i = 0; i < print.fieldCount(); ++i) {
        const int from = source.fieldIndex(print.fieldDefs()[i].name);
        if (from >= 0)
            copied.append({i, from});
    }

    // In the grid's order, whatever order the rows were clicked in: walk the source's view and
    // take the picked records as they come.
    QSet<db::Bookmark> picked(selected.cbegin(), selected.cend());
    {
        const WalkGuard guard(source);
        for (source.first(); !source.eof() && !picked.isEmpty(); source.next()) {
            if (!picked.remove(source.bookmark()))
                continue;
            print.append();
            for (const auto &[to, from] : std::as_const(copied)) {
                const db::Field value = source.field(from);
                if (!value.isNull()) // an empty date stays empty, not the zero date
                    print.field(to).setValue(value.value());
            }
            print.post();
        }
    }

    // every list needs a fresh selection
    grid.clearSelection();
    grid.viewport()->update();
    return true;
}

} // namespace printouts
