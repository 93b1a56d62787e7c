/*
 * Turns the [Database] setting into libpq connection keywords, checking it first. The address must
 * be a postgresql URL naming a database, with no password, no fragment and no query option but
 * sslmode. User and sslmode may come from the URL or the setting, but where both give one they
 * must agree. Every refusal throws SqlError through refuse(), its message prefixed with
 * "[Database]".
 */
#include "ServerSetting.h"

#include "EngineError.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <sys/stat.h>

namespace db::pg {

namespace {

// The accepted sslmode values. The refusal message lists them in this order.
const QStringList SslModes
    = { QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full") };

// The modes that may talk to the server without TLS.
bool mayBePlain(const QString &mode)
{
    return mode == QLatin1String("disable") || mode == QLatin1String("allow")
        || mode == QLatin1String("prefer");
}

[[noreturn]] void refuse(const QString &message)
{
    throw EngineError(ErrorCode::SqlError, QStringLiteral("[Database] ") + message);
}

// A value goes to libpq as a C string: a NUL inside would cut it short into another value.
QByteArray keywordValue(const QString &value, const QString &setting)
{
    if (value.contains(QChar(0)))
        refuse(QStringLiteral("%1 holds a NUL character").arg(setting));
    return value.toUtf8();
}

// The password file must be readable by its owner alone, as libpq itself requires of ~/.pgpass.
void checkPasswordFile(const QString &path)
{
    struct stat status
    {
    };
    // A missing path or one that is not a regular file, such as a folder, is refused alike.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        refuse(QStringLiteral("PasswordFile=%1: there is no such file").arg(path));
    // Any group or other permission bit refuses, execute included: mode 0640 fails and 0600
    // passes.
    if (status.st_mode & (S_IRWXG | S_IRWXO))
        refuse(QStringLiteral("PasswordFile=%1 may be read by other users; make it private to its "
                              "owner with: chmod 600 %1")
                   .arg(path));
}

} // namespace

bool isThisComputer(const QString &host)
{
    return host.isEmpty() || host.startsWith(u'/')
        || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

ConnectionKeywords connectionKeywords(const ServerSetting &setting)
{
    const QString server = setting.server.trimmed();
    const QUrl url(server, QUrl::StrictMode);
    // The address is not repeated in a message: it might hold a password.
    if (!url.isValid()
        || (url.scheme() != QLatin1String("postgresql")
            && url.scheme() != QLatin1String("postgres")))
        refuse(QStringLiteral("Server= is not an address of the form "
                              "postgresql://host:port/dbname"));
    if (!url.password().isEmpty())
        refuse(QStringLiteral("Server= holds a password; keep it in the password file that "
                              "PasswordFile= names instead"));
    if (url.hasFragment())
        refuse(QStringLiteral("Server= has a #fragment, which a server address does not take"));

    QString urlSslMode;
    const QUrlQuery query(url);
    // The loop refuses any other key; a repeated sslmode keeps its last value.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != QLatin1String("sslmode"))
            refuse(QStringLiteral("Server= has the option \"%1\"; only sslmode may follow the "
                                  "address")
                       .arg(key));
        urlSslMode = value;
    }

    const QString host = url.host(QUrl::FullyDecoded);
    // The path "/dbname" loses its leading slash. A bare "/" leaves the name empty, and "/a/b"
    // keeps a slash; both are refused.
    const QString database = url.path(QUrl::FullyDecoded).mid(1);
    if (database.isEmpty() || database.contains(u'/'))
        refuse(QStringLiteral("Server= names no database (postgresql://host:port/dbname)"));

    const QString urlUser = url.userName(QUrl::FullyDecoded);
    if (!urlUser.isEmpty() && !setting.user.isEmpty() && urlUser != setting.user)
        refuse(QStringLiteral("Server= and User= name different users"));
    const QString user = urlUser.isEmpty() ? setting.user : urlUser;

    // Only the setting's mode is trimmed and lowered, so SslMode=Require agrees with
    // ?sslmode=require but not the other way round.
    QString sslMode = setting.sslMode.trimmed().toLower();
    if (!sslMode.isEmpty() && !urlSslMode.isEmpty() && sslMode != urlSslMode)
        refuse(QStringLiteral("Server= and SslMode= name different sslmodes"));
    if (sslMode.isEmpty())
        sslMode = urlSslMode;
    const bool local = isThisComputer(host);
    // The default is chosen after both sources are merged, so an explicit mode always wins over
    // it.
    if (sslMode.isEmpty())
        sslMode = local ? QStringLiteral("prefer") : QStringLiteral("verify-full");
    if (!SslModes.contains(sslMode))
        refuse(QStringLiteral("SslMode=%1 is not one of %2")
                   .arg(sslMode, SslModes.join(QLatin1String(", "))));
    // A remote host with sslmode=prefer, whether it came from the address or the setting, is
    // refused here, before any keyword is built.
    if (!local && mayBePlain(sslMode))
        refuse(QStringLiteral("SslMode=%1 may send the data unencrypted to %2, which is not this "
                              "computer; use require, verify-ca or verify-full")
                   .arg(sslMode, host));

    ConnectionKeywords keywords;
    // An empty host adds no keyword, leaving libpq to its default local socket.
    if (!host.isEmpty())
        keywords.append({ "host", keywordValue(host, QStringLiteral("Server=")) });
    // QUrl::port() gives -1 when the address names no port, so the keyword is left out.
    if (url.port() > 0)
        keywords.append({ "port", QByteArray::number(url.port()) });
    keywords.append({ "dbname", keywordValue(database, QStringLiteral("Server=")) });
    if (!user.isEmpty())
        keywords.append({ "user", keywordValue(user, QStringLiteral("User=")) });
    // sslMode needs no NUL check: it has already matched one of SslModes.
    keywords.append({ "sslmode", sslMode.toUtf8() });
    if (!setting.sslRootCert.isEmpty())
        keywords.append(
            { "sslrootcert", keywordValue(setting.sslRootCert, QStringLiteral("SslRootCert=")) });
    if (!setting.passwordFile.isEmpty()) {
        // Only a named file is checked. Without one, the file libpq falls back to is not inspected
        // here.
        checkPasswordFile(setting.passwordFile);
        keywords.append(
            { "passfile", keywordValue(setting.passwordFile, QStringLiteral("PasswordFile=")) });
    }
    // The application name and the 10-second connect timeout are fixed and are always appended
    // last.
    keywords.append({ QByteArray("application_name"), QByteArray("Orvalen") });
    keywords.append({ QByteArray("connect_timeout"), QByteArray("10") });
    return keywords;
}

} // namespace db::pg
