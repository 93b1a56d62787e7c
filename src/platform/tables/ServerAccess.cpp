#include "ServerAccess.h"

#include "EngineError.h"
#include "ServerTables.h"
#include "Sqlite.h"

#include <QStringList>

namespace db::pg {

bool roleExists(Connection &connection, const QString &role)
{
    Statement probe(connection, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"));
    probe.bind(1, role);
    return probe.step();
}

void grantProgramTables(Connection &connection, const QString &role)
{
    if (role.isEmpty() || role.contains(QChar(0)) || !roleExists(connection, role))
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("The server has no role '%1'").arg(role));
    ensureServerCatalog(connection); // a server migrated before the counters were kept there
    // the role is a name from outside: quoted as an identifier, it names a role and no more
    const QString grantee = quoteIdentifier(role);
    QStringList statements;
    for (const QString &table : serverTables(connection)) {
        const QString name = quoteIdentifier(serverName(table));
        statements << QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC").arg(name)
                   << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2")
                          .arg(name, grantee);
    }
    for (const QLatin1String catalog :
         { QLatin1String("orvalen_tables"), QLatin1String("orvalen_indexes") })
        statements << QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC").arg(catalog)
                   << QStringLiteral("GRANT SELECT ON %1 TO %2").arg(catalog, grantee);
    // a counter is read and counted on by every workstation
    statements
        << QStringLiteral("REVOKE ALL ON orvalen_counters FROM PUBLIC")
        << QStringLiteral("GRANT SELECT, INSERT, UPDATE ON orvalen_counters TO %1").arg(grantee);
    // one call runs the statements as one transaction
    connection.exec(statements.join(QLatin1String("; ")));
}

} // namespace db::pg
