/*
 * Resolves a working table to the process's in-memory database. On first use it creates the table
 * there from its data-folder definition, so later calls find it and return at once.
 */
#include "WorkingTables.h"

#include "EngineError.h"
#include "Session.h"
#include "TableDefs.h"
#include "TableMaintenance.h"

namespace data {

QString workingTableDatabase(const QString &tableName)
{
    const QString memory = db::Session::memoryDatabaseName();
    // A table made earlier by this process is returned as it stands; nothing here empties or
    // rebuilds it.
    if (db::TableMaintenance::exists(memory, tableName))
        return memory;
    const TableDefinition *definition = findTable(tableName);
    if (!definition)
        throw db::EngineError(db::ErrorCode::TableNotFound,
                              QStringLiteral("Table '%1' is not a working table").arg(tableName));
    db::TableMaintenance::createTable(db::Session::defaultSession(), memory, definition->name,
                                      definition->structure);
    return memory;
}

} // namespace data
