#include "RegisterRecords.h"

#include "Table.h"

namespace registers {

void resetStatistics(db::Table &table, const QDate &today, const sys::Progress &progress)
{
    const QString step
        = QStringLiteral("Resetting the sales statistics of %1").arg(table.tableName());
    sys::tell(progress, { step, 0, 0, false });
    // One statement over the whole table instead of a save per record: what each record's save
    // does, a registered date where there is none, comes along. The sum is rounded to the
    // amount's four decimals as adding two amounts does.
    table.updateEveryRecord(
        QStringLiteral("\"Total sales\" = round(ifnull(\"Total sales\", 0) + "
                       "ifnull(\"Periods sales\", 0), 4), \"Periods sales\" = 0.0, "
                       "\"Registered\" = ifnull(\"Registered\", :today)"),
        { { QStringLiteral("today"), today } });
    table.first();
    sys::tell(progress, { step, 1, 1, false });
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
