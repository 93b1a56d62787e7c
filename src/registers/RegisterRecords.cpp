#include "RegisterRecords.h"

#include "Table.h"

namespace registers {

void resetStatistics(db::Table &table)
{
    const QString total = QStringLiteral("Total sales");
    const QString period = QStringLiteral("Periods sales");
    db::Session &session = table.session();
    // the controls follow once at the end, not at every record
    table.disableControls();
    session.startTransaction();
    try {
        for (table.first(); !table.eof(); table.next()) { // next() saves the changed record
            table.edit();
            const db::Currency sum
                = table.fieldByName(total).asCurrency() + table.fieldByName(period).asCurrency();
            table.fieldByName(total).setAsCurrency(sum);
            table.fieldByName(period).setAsCurrency(db::Currency());
        }
        session.commit();
    } catch (...) {
        if (table.state() != db::DatasetState::Browse)
            table.cancel();
        session.rollback();
        table.refresh(); // the cursor forgets what the rolled-back writes left in it
        table.enableControls();
        throw;
    }
    table.first();
    table.enableControls();
}

bool isBlankRecord(db::Table &table)
{
    for (int i = 0; i < table.fieldCount(); ++i)
        if (!table.field(i).isNull())
            return false;
    return true;
}

void removeEmptyRecords(db::Table &table, const QStringList &fields)
{
    QStringList conditions;
    for (const QString &field : fields)
        conditions << field + QStringLiteral(" = NULL");
    table.setFilter(conditions.join(QStringLiteral(" AND ")));
    table.setFiltered(true);
    try {
        table.first();
        while (!table.isEmpty())
            table.deleteRecord();
    } catch (...) {
        table.setFiltered(false);
        throw;
    }
    table.setFiltered(false);
}

} // namespace registers
