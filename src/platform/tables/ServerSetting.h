#pragma once

#include "Postgres.h"

#include <QString>

namespace db::pg {

// The [Database] section of OrvalenP.ini, naming the PostgreSQL server that holds the tables
// instead of the data folder.
//
//   Server=postgresql://host:port/dbname   (the address; postgres:// also reads)
//   User=name                              (unless the address names the user)
//   SslMode=verify-full                    (libpq's sslmode; the default depends on the host)
//   SslRootCert=/path/root.crt             (the certificate that signed the server's)
//   PasswordFile=/path/pgpass              (libpq's password file; must be private, mode 0600)
//
// The password is never in OrvalenP.ini: it lies in a password file in libpq's own format
// ("host:port:dbname:user:password" lines), which only libpq reads, so the program never holds
// the password. Without PasswordFile, libpq looks in ~/.pgpass (or where PGPASSFILE names).
struct ServerSetting
{
    QString server {};
    QString user {};
    QString sslMode {};
    QString sslRootCert {};
    QString passwordFile {};
};

// The connection keywords for the setting. An address on another computer needs TLS: sslmode
// defaults to verify-full there, and a mode that may fall back to plain text is refused; on this
// computer (no host, a socket folder, localhost, 127.0.0.1, ::1) it defaults to prefer.
// Throws EngineError(SqlError) with a message naming the setting at fault: an address that is
// not a postgresql URL, one holding a password or options other than sslmode, an unknown sslmode,
// or a password file that other users may read.
ConnectionKeywords connectionKeywords(const ServerSetting &setting);

// Whether the host names this computer (an empty host is the local socket).
bool isThisComputer(const QString &host);

} // namespace db::pg
