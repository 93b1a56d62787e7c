#pragma once

#include "Postgres.h"

#include <QString>

namespace db::pg {

// Who may use the program's tables on a server. In a folder the table passwords keep other
// programs out of the four encrypted tables; on a server the tables belong to the role that made
// them (the administrator's, through the data tool), the office's workstations connect as a role
// of their own, and nobody else may read them.

// Whether the server knows the role.
bool roleExists(Connection &connection, const QString &role);

// In one transaction: the privileges PUBLIC has on the program's tables and on the catalog
// (orvalen_tables, orvalen_indexes) are taken away; `role` may read, add, change and delete the
// records of every program table (an auto-increment field's counter goes with its table) and read
// the catalog, and count on the counters (orvalen_counters), but neither change a table's
// structure nor the catalog. Throws
// EngineError(SqlError) for a role the server does not know, changing nothing.
void grantProgramTables(Connection &connection, const QString &role);

} // namespace db::pg
