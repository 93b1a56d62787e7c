/*
 * Copies the program's tables between a data folder and a PostgreSQL server in either direction,
 * and reads the server connection settings from INI files. Both migrations check their
 * preconditions first and throw MigrationRefused when one fails. The copy then goes table by table
 * through one db session; each table's password is in the session only while that table is copied,
 * and each table's record count is written to out. The folder-to-server copy holds an exclusive
 * lock on the folder and leaves working tables out; the server-to-folder copy recreates them
 * empty.
 */
#include "ServerMigration.h"

#include "DataFolderLock.h"
#include "FreshInstallation.h"
#include "PasswordInSession.h"
#include "TableDefs.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace data {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The server tables of the program: every catalog entry, and a table named as one of the
// program's tables that a catalog does not list.
QStringList programTablesOnServer(db::pg::Connection &connection)
{
    // The probe adds any program table that exists on the server under its server name but that
    // findServerTable does not find, so such tables are found as well and, without --replace, they
    // refuse the migration.
    QStringList found = db::pg::serverTables(connection);
    db::pg::Statement probe(connection, QStringLiteral("SELECT to_regclass($1) IS NOT NULL"));
    for (const TableDefinition &table : allTables()) {
        probe.reset();
        // The name is quoted so that to_regclass looks it up with its letter case kept.
        probe.bind(1, QLatin1Char('"') + db::pg::serverName(table.name) + QLatin1Char('"'));
        // to_regclass gives NULL for a missing table, so the text result is "t" only when the
        // table exists.
        if (probe.step() && probe.text(0) == QLatin1String("t")
            && db::pg::findServerTable(connection, table.name).isEmpty())
            found << table.name;
    }
    return found;
}

void report(QTextStream &out, const QString &table, const db::pg::TableTotals &totals)
{
    out << QStringLiteral("%1: %2 records\n").arg(table).arg(totals.rows);
    out.flush();
}

} // namespace

bool isServerAddress(const QString &argument)
{
    return argument.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || argument.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

db::pg::ServerSetting serverSetting(const QString &address, const QString &settingsFile)
{
    db::pg::ServerSetting setting;
    setting.server = address;
    // A missing or empty settings file leaves only the address set; the other fields keep their
    // defaults.
    if (settingsFile.isEmpty() || !QFileInfo(settingsFile).isFile())
        return setting;
    QSettings file(settingsFile, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Database"));
    setting.user = file.value(QStringLiteral("User")).toString();
    setting.sslMode = file.value(QStringLiteral("SslMode")).toString();
    setting.sslRootCert = file.value(QStringLiteral("SslRootCert")).toString();
    const QString passwordFile = file.value(QStringLiteral("PasswordFile")).toString();
    // A relative PasswordFile is resolved against the settings file's folder.
    if (!passwordFile.isEmpty())
        setting.passwordFile = QFileInfo(settingsFile).dir().absoluteFilePath(passwordFile);
    return setting;
}

db::pg::ServerSetting programServerSetting(const QStringList &settingsFiles)
{
    db::pg::ServerSetting setting;
    // Later files override earlier ones: the last file with a non-empty Database/Server wins, and
    // its other settings come with it.
    for (const QString &file : settingsFiles) {
        if (!QFileInfo(file).isFile())
            continue;
        const QSettings settings(file, QSettings::IniFormat);
        const QString address = settings.value(QStringLiteral("Database/Server")).toString();
        if (!address.trimmed().isEmpty())
            setting = serverSetting(address.trimmed(), file);
    }
    return setting;
}

bool isWorkingTable(const QString &table)
{
    // Compared without regard to case, so a table named in any case is recognised.
    for (const QString &name :
         { Tables::TRow, Tables::Printhead, Tables::Printrow, QStringLiteral("Printfil") })
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void migrateFolderToServer(const QString &folder,
                           const TablePasswords &passwords,
                           db::pg::Connection &connection,
                           const MigrationOptions &options,
                           QTextStream &out)
{
    if (!QFileInfo(folder).isDir())
        throw MigrationRefused(QStringLiteral("The folder %1 does not exist").arg(native(folder)));
    QStringList tables;
    // Only tables of allTables() whose file is present are copied, and working tables never are.
    for (const TableDefinition &table : allTables())
        if (!isWorkingTable(table.name)
            && QFileInfo::exists(db::Session::tableFilePath(folder, table.name)))
            tables << table.name;
    if (tables.isEmpty())
        throw MigrationRefused(QStringLiteral("The folder %1 holds no tables").arg(native(folder)));

    const QStringList onServer = programTablesOnServer(connection);
    // Checked before the lock and before any copy, so a refusal leaves the server and the folder
    // as they were.
    if (!onServer.isEmpty() && !options.replace)
        throw MigrationRefused(QStringLiteral("The server already holds the tables %1; give "
                                              "--replace to replace them")
                                   .arg(onServer.join(QLatin1String(", "))));
    if (!options.grantTo.isEmpty()
        && (options.grantTo.contains(QChar(0)) || !db::pg::roleExists(connection, options.grantTo)))
        throw MigrationRefused(
            QStringLiteral("The server has no role '%1' to grant the tables to; its "
                           "administrator creates it first (CREATE ROLE ... LOGIN)")
                .arg(options.grantTo));
    // No running copy may change the folder while it is copied.
    sys::DataFolderLock lock;
    QString reason;
    // The lock object lives to the end of the function, so the folder stays held until every table
    // is copied and the grants are made.
    if (!lock.lockExclusive(folder, &reason))
        throw MigrationRefused(reason);

    db::Session session(QStringLiteral("dbsMigrate"));
    for (const QString &table : tables) {
        // The guard removes the password from the session when this iteration ends.
        const PasswordInSession password(session, passwords.forTable(table));
        report(out, table,
               db::pg::copyTableToServer(session, folder, table, connection, options.replace,
                                         options.beforeCheck));
    }
    // What the replaced data had beyond the folder's tables goes too.
    for (const QString &table : onServer)
        if (!tables.contains(table, Qt::CaseInsensitive))
            db::pg::dropServerTable(connection, table);
    out << QStringLiteral("Copied %1 tables of %2 to the server\n")
               .arg(tables.size())
               .arg(native(folder));
    if (!options.grantTo.isEmpty()) {
        db::pg::grantProgramTables(connection, options.grantTo);
        out << QStringLiteral("Role %1 may read and change the records of the tables\n")
                   .arg(options.grantTo);
    }
}

void migrateServerToFolder(db::pg::Connection &connection,
                           const QString &folder,
                           const TablePasswords &passwords,
                           QTextStream &out)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        throw MigrationRefused(QStringLiteral("%1 is a file, not a folder").arg(native(folder)));
    // Hidden and system entries count too, so a folder that holds only hidden files is still
    // refused.
    if (info.exists()
        && !QDir(folder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty())
        throw MigrationRefused(
            QStringLiteral("The folder %1 is not empty; the tables go into an empty or new folder")
                .arg(native(folder)));
    // Only the tables serverTables lists are copied back.
    const QStringList tables = db::pg::serverTables(connection);
    if (tables.isEmpty())
        throw MigrationRefused(QStringLiteral("The server holds none of the program's tables"));
    if (!QDir().mkpath(folder))
        throw MigrationRefused(QStringLiteral("The folder %1 cannot be made").arg(native(folder)));

    db::Session session(QStringLiteral("dbsMigrate"));
    for (const QString &table : tables) {
        const QString password = passwords.forTable(table);
        const PasswordInSession inSession(session, password);
        report(out, table, db::pg::copyTableToFolder(connection, table, session, folder, password));
    }
    // The working tables' files, empty, as a fresh installation leaves them.
    for (const TableDefinition &table : allTables())
        if (isWorkingTable(table.name) && !tables.contains(table.name, Qt::CaseInsensitive))
            db::TableMaintenance::createTable(
                session, folder, table.name, table.structure,
                table.encrypted ? passwords.forTable(table.name) : QString(),
                table.versionTested ? CurrentVersion : db::TableMaintenance::Version {});
    out << QStringLiteral("Copied %1 tables of the server to %2\n")
               .arg(tables.size())
               .arg(native(folder));
}

} // namespace data
