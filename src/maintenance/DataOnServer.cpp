/*
 * Returns the text a maintenance window shows instead of its work when the data folder's tables
 * lie on a database server. The text names the server, followed by the remark for the kind of work
 * asked for. An empty string means the tables lie in the folder and the work goes ahead.
 */
#include "DataOnServer.h"

#include "ServerSetting.h"
#include "Session.h"

namespace maintenance {

QString dataOnServer(const QString &dataFolder, FolderWork work)
{
    if (!db::Session::onServer(dataFolder))
        return QString();
    const QString where = QStringLiteral("The data lies on the database server %1.\r\r")
                              .arg(db::Session::server().server);
    switch (work) {
    case FolderWork::Backup:
        return where
            + QStringLiteral("Its administrator backs it up with the server's own tools "
                             "(pg_dump); this program makes no copy of it.");
    case FolderWork::Restore:
        return where
            + QStringLiteral("Its administrator restores it with the server's own tools "
                             "(pg_restore); this program restores nothing there.");
    case FolderWork::Repair:
        return where
            + QStringLiteral("The server checks its own tables, and its administrator repairs "
                             "them (REINDEX); this program repairs no table there.");
    }
    // Reached only by a FolderWork value outside the three cases; the empty text lets the work go
    // ahead.
    return QString();
}

} // namespace maintenance
