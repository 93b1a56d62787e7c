#pragma once

#include "ServerAccess.h"
#include "ServerSetting.h"
#include "ServerTables.h"
#include "TablePasswords.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <stdexcept>

namespace data {

// Moving an office's data between a data folder and a PostgreSQL server, table by table.

// Whether a command-line argument is a server address (postgresql://... or postgres://...).
bool isServerAddress(const QString &argument);

// The server setting for an address given on the command line: the rest of the [Database]
// section (User, SslMode, SslRootCert, PasswordFile) from the settings file, if it has one. A
// relative PasswordFile is taken from the settings file's folder. The password itself stays in
// libpq's password file.
db::pg::ServerSetting serverSetting(const QString &address, const QString &settingsFile);

// The server the program's tables stand on, from the [Database] section of its settings files
// (Server and the keys serverSetting reads; where several files name one, the later counts). An
// empty setting when none names a server: the tables are the data folder's.
db::pg::ServerSetting programServerSetting(const QStringList &settingsFiles);

// The working tables (TRow, Printhead, Printrow, Printfil) belong to each running copy and are
// never moved.
bool isWorkingTable(const QString &table);

// A migration the state of its target forbids: reported before anything is changed.
class MigrationRefused : public std::runtime_error
{
public:
    explicit MigrationRefused(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct MigrationOptions
{
    bool replace = false; // a server that holds the program's tables has them replaced
    // The role the workstations connect as, given the records of the tables copied (see
    // db::pg::grantProgramTables); empty: the privileges are left as the server gives them.
    QString grantTo {};
    db::pg::BeforeCheck beforeCheck {}; // for tests: runs in each table's copy before its check
};

// Copies every table of the folder but the working tables onto the server, one transaction a
// table, each checked by its record count and money sums (a table that differs is undone and
// the migration stops with EngineError naming it). Refuses (MigrationRefused) a server that holds
// any of the program's tables unless options.replace, a role to grant to that the server does not
// know, and a folder a running copy of the program uses. Reports each table on `out`.
void migrateFolderToServer(const QString &folder,
                           const TablePasswords &passwords,
                           db::pg::Connection &connection,
                           const MigrationOptions &options,
                           QTextStream &out);

// Copies every table of the server into a new or empty folder, checked the same way, and makes
// the working tables there empty. Refuses a folder that holds anything, and a server without
// the program's tables.
void migrateServerToFolder(db::pg::Connection &connection,
                           const QString &folder,
                           const TablePasswords &passwords,
                           QTextStream &out);

} // namespace data
