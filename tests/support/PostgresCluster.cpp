/*
 * Builds and runs a throwaway PostgreSQL cluster: start() finds the newest server programs, makes
 * a temporary folder with a random superuser password, runs initdb there and then pg_ctl start on
 * a freshly chosen port; stop() and the destructor shut it down and delete the folder. The bin
 * folder, folder, password and port set by start() are kept as members and reused by stop() and
 * the connection getters, so those read empty or zero before the first start. Every server program
 * goes through runServerProgram, which switches to the postgres user when running as root.
 */
#include "PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString ServerPrograms = QStringLiteral("/usr/lib/postgresql");

// The bin folder of the newest installed PostgreSQL that has initdb and pg_ctl.
QString findBinFolder()
{
    QStringList versions = QDir(ServerPrograms).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Versions sort numerically, newest first, so "16" comes before "9.6" although it sorts after
    // it as text; the first with both programs wins.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toDouble() > b.toDouble(); });
    for (const QString &version : std::as_const(versions)) {
        const QDir bin(ServerPrograms + u'/' + version + QStringLiteral("/bin"));
        if (QFileInfo(bin.filePath(QStringLiteral("initdb"))).isExecutable()
            && QFileInfo(bin.filePath(QStringLiteral("pg_ctl"))).isExecutable())
            return bin.path();
    }
    // An empty result makes makeCluster report the missing server programs.
    return QString();
}

// A TCP port of localhost that nothing listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick an unused port, which getsockname reads back; the socket is
    // closed again, so the port is free only at this moment.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), size) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    // 0 means no port could be found, which startServer reports.
    return port;
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Runs a server program, as the postgres user when we are root; on failure, says what it wrote.
bool runServerProgram(const QString &program, const QStringList &arguments, QString &problem)
{
    QProcess process;
    // Merging the output channels lets readAll() below return everything the program printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (runningAsRoot())
        process.start(QStringLiteral("runuser"),
                      QStringList { QStringLiteral("-u"), QStringLiteral("postgres"),
                                    QStringLiteral("--"), program }
                          + arguments);
    else
        process.start(program, arguments);
    // Waits up to 120 seconds; a timeout, a crash or a nonzero exit code all count as failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        problem = QStringLiteral("%1 failed: %2 %3")
                      .arg(QFileInfo(program).fileName(), process.errorString(),
                           QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

} // namespace

PostgresCluster::PostgresCluster(const QString &superuser, bool durable)
    : m_user(superuser)
    , m_durable(durable)
{
}

PostgresCluster::~PostgresCluster()
{
    QString ignored;
    stop(ignored);
}

QString PostgresCluster::socketFolder() const
{
    return m_folder ? m_folder->path() : QString();
}

QList<QPair<QByteArray, QByteArray>> PostgresCluster::connectionKeywords() const
{
    return { { "host", host().toUtf8() },         { "port", QByteArray::number(m_port) },
             { "dbname", database().toUtf8() },   { "user", user().toUtf8() },
             { "password", m_password.toUtf8() }, { "sslmode", "disable" } };
}

QString PostgresCluster::conninfo() const
{
    QStringList parts;
    for (const auto &[keyword, value] : connectionKeywords())
        parts.append(QString::fromUtf8(keyword) + QStringLiteral("='") + QString::fromUtf8(value)
                     + u'\'');
    return parts.join(u' ');
}

bool PostgresCluster::start(QString &problem)
{
    // A second start on a running cluster does nothing and returns true.
    if (m_running)
        return true;
    if (!makeCluster(problem)) {
        // Resetting the folder deletes the half-made cluster, so a later start begins from
        // scratch.
        m_folder.reset();
        return false;
    }
    // A port found free may be taken before the server binds it: try a few.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt)
        m_running = startServer(problem);
    if (!m_running)
        m_folder.reset();
    return m_running;
}

bool PostgresCluster::makeCluster(QString &problem)
{
    m_binFolder = findBinFolder();
    if (m_binFolder.isEmpty()) {
        problem = QStringLiteral("no initdb and pg_ctl under %1/<version>/bin; scripts/setup.sh "
                                 "installs the postgresql package")
                      .arg(ServerPrograms);
        return false;
    }
    m_folder
        = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvalen-pg-XXXXXX"));
    if (!m_folder->isValid()) {
        problem = QStringLiteral("no temporary folder: ") + m_folder->errorString();
        return false;
    }
    // A random 64-bit number in base 36, so the password holds only digits and lowercase letters
    // and needs no quoting in conninfo.
    m_password = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString passwordFile = m_folder->filePath(QStringLiteral("superuser-password"));
    {
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_password.toUtf8()) < 0) {
            problem = QStringLiteral("cannot write ") + passwordFile;
            return false;
        }
    }
    if (runningAsRoot()) {
        const passwd *postgres = ::getpwnam("postgres");
        if (!postgres) {
            problem = QStringLiteral("the program runs as root and there is no postgres user to "
                                     "run the server; scripts/setup.sh installs the postgresql "
                                     "package, which makes it");
            return false;
        }
        // The server runs as postgres, which must own the cluster folder and read the password
        // file written by root.
        for (const QString &path : { m_folder->path(), passwordFile })
            if (::chown(QFile::encodeName(path).constData(), postgres->pw_uid, postgres->pw_gid)
                != 0) {
                problem = QStringLiteral("cannot give %1 to the postgres user").arg(path);
                return false;
            }
    }
    // Socket logins are trusted while TCP logins need the password; --no-sync skips initdb's final
    // flush to disk.
    return runServerProgram(
        m_binFolder + QStringLiteral("/initdb"),
        { QStringLiteral("--pgdata=") + m_folder->filePath(QStringLiteral("data")),
          QStringLiteral("--username=") + user(), QStringLiteral("--pwfile=") + passwordFile,
          QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
          QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8"),
          QStringLiteral("--no-sync") },
        problem);
}

bool PostgresCluster::startServer(QString &problem)
{
    m_port = freePort();
    if (m_port == 0) {
        problem = QStringLiteral("no free TCP port on localhost");
        return false;
    }
    // -k puts the server's Unix socket in the temporary folder, the path socketFolder() returns.
    QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=localhost")
                          .arg(m_port)
                          .arg(m_folder->path());
    // Without durability, fsync and full-page writes are off, so commits are faster but not
    // crash-safe.
    if (!m_durable)
        options += QStringLiteral(" -c fsync=off -c full_page_writes=off");
    return runServerProgram(
        m_binFolder + QStringLiteral("/pg_ctl"),
        { QStringLiteral("start"), QStringLiteral("--wait"),
          QStringLiteral("--pgdata=") + m_folder->filePath(QStringLiteral("data")),
          QStringLiteral("--log=") + m_folder->filePath(QStringLiteral("log")),
          QStringLiteral("--options=") + options },
        problem);
}

bool PostgresCluster::stop(QString &problem)
{
    bool stopped = true;
    if (m_running) {
        stopped = runServerProgram(
            m_binFolder + QStringLiteral("/pg_ctl"),
            { QStringLiteral("stop"), QStringLiteral("--wait"), QStringLiteral("--mode=immediate"),
              QStringLiteral("--pgdata=") + m_folder->filePath(QStringLiteral("data")) },
            problem);
        // Cleared even when pg_ctl failed, so a second stop, such as the destructor's, does not
        // run pg_ctl again.
        m_running = false;
    }
    // The folder goes in every case, also when the server never ran, and stop returns true when
    // there was nothing to stop.
    m_folder.reset();
    return stopped;
}
