#pragma once

#include <QString>

namespace data {

// The working tables (TRow, Printhead, Printrow, "Printfil") belong to one running copy of the
// program: several copies may share the data folder, and one copy emptying its working rows must
// never touch another's. They live in the process's in-memory database, made from the same
// definitions as the files of the data folder (which stay there, unused, for compatibility).
//
// Makes the working table in the in-memory database when this process has none yet, and returns
// the database name to open it with. Throws for a name that is not a table of the data folder.
QString workingTableDatabase(const QString &tableName);

} // namespace data
