#pragma once

#include <QString>

namespace maintenance {

// The work of the backup, restore and repair windows on the tables of the data folder.
enum class FolderWork { Backup, Restore, Repair };

// What those windows say instead when the data folder's tables lie on a database server: the
// server's administrator keeps them with the server's own tools, and the program copies, restores
// or rebuilds no table there (a copy of the folder would hold no table, or old ones). Empty when
// the tables lie in the folder.
QString dataOnServer(const QString &dataFolder, FolderWork work);

} // namespace maintenance
