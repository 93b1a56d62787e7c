#include "Session.h"

#include "EngineError.h"
#include "Postgres.h"
#include "TableKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include <signal.h>
#include <sys/stat.h>

namespace db {

Connection &Session::memoryConnection()
{
    static Connection connection;
    return connection;
}

namespace {

QString memoryTableName(const QString &tableName)
{
    Statement find(Session::memoryConnection(),
                   QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                  "AND name = ?1 COLLATE NOCASE"));
    find.bind(1, tableName);
    return find.step() ? find.text(0) : QString();
}

} // namespace

Session::Session(const QString &name)
    : m_name(name)
{
    if (!takeKeptConnection())
        m_connection = std::make_unique<Connection>();
    applyBusyTimeout();
}

std::vector<Session::KeptConnection> &Session::keptConnections()
{
    // never destroyed: sessions that end while the program exits find it still there
    static auto *kept = new std::vector<KeptConnection>();
    return *kept;
}

namespace {

std::mutex &keptConnectionsLock()
{
    static auto *lock = new std::mutex();
    return *lock;
}

constexpr size_t KeptConnectionLimit = 2;

} // namespace

void Session::keepConnection()
{
    if (!m_connection || !m_commitFile.isEmpty() || m_inTransaction)
        return;
    for (const Attachment &attachment : std::as_const(m_attachments))
        if (attachment.uses > 0 || attachment.ref.table.isEmpty())
            return; // still in use, or a new file made for a table
    const std::lock_guard<std::mutex> guard(keptConnectionsLock());
    std::vector<KeptConnection> &kept = keptConnections();
    if (kept.size() >= KeptConnectionLimit)
        kept.erase(kept.begin()); // the longest kept goes
    kept.push_back(KeptConnection { std::move(m_connection), std::move(m_attachments), m_nextSchema,
                                    m_useClock });
    m_attachments.clear();
}

bool Session::takeKeptConnection()
{
    const std::lock_guard<std::mutex> guard(keptConnectionsLock());
    std::vector<KeptConnection> &kept = keptConnections();
    if (kept.empty())
        return false;
    KeptConnection taken = std::move(kept.back());
    kept.pop_back();
    m_connection = std::move(taken.connection);
    m_attachments = std::move(taken.attachments);
    m_nextSchema = taken.nextSchema;
    m_useClock = taken.useClock;
    return true;
}

Session::~Session()
{
    if (m_inTransaction) {
        try {
            rollback();
        } catch (const EngineError &) {
            // the connection closes below and drops the transaction anyway
        }
    }
    if (!m_commitFile.isEmpty()) {
        m_connection.reset();
        QFile::remove(m_commitFile);
        return;
    }
    keepConnection();
}

namespace {

// "Orvalen-<computer>-": the commit files of this computer's copies, followed by "<process>-<n>".
QString commitFilePrefix()
{
    return QStringLiteral("Orvalen-%1-").arg(QSysInfo::machineHostName());
}

} // namespace

void Session::removeLeftCommitFiles(const QString &folder)
{
    const QString prefix = commitFilePrefix();
    const QDir dir(folder);
    for (const QFileInfo &file :
         dir.entryInfoList({ prefix + QStringLiteral("*.commit") }, QDir::Files)) {
        bool isNumber = false;
        const qint64 pid = file.fileName()
                               .mid(prefix.size())
                               .section(QLatin1Char('-'), 0, 0)
                               .toLongLong(&isNumber);
        if (!isNumber || pid <= 0)
            continue; // not a name this program gives
        const bool running = ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
        if (!running && file.size() == 0)
            QFile::remove(file.absoluteFilePath());
    }
}

void Session::commitThroughFolder(const QString &folder)
{
    const bool attached = std::any_of(m_attachments.cbegin(), m_attachments.cend(),
                                      [](const Attachment &a) { return a.uses > 0; });
    if (attached || m_inTransaction || !m_commitFile.isEmpty())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("The session is in use"));
    // SQLite commits a transaction over several attached files atomically only when the main
    // database is a file: its shared journal goes beside it and must be seen by every copy of
    // the program that may find the tables' own journals, so it lives in the data folder. The
    // name is this process's own; the empty file goes with the session.
    static std::atomic<int> sessions { 0 };
    const QString name = QStringLiteral("%1%2-%3.commit")
                             .arg(commitFilePrefix())
                             .arg(QCoreApplication::applicationPid())
                             .arg(++sessions);
    const QString path = QDir(folder).absoluteFilePath(name);
    std::unique_ptr<Connection> connection;
    try {
        connection = std::make_unique<Connection>(path);
    } catch (const EngineError &) {
        return; // a folder nobody may write to: no transaction of this session can write either
    }
    m_attachments.clear(); // files the connection it leaves kept attached
    m_connection = std::move(connection);
    m_commitFile = path;
    applyBusyTimeout();
}

Session &Session::defaultSession()
{
    static Session session(QStringLiteral("Default"));
    return session;
}

void Session::addPassword(const QString &password)
{
    if (!m_passwords.contains(password))
        m_passwords.append(password);
}

void Session::removePassword(const QString &password)
{
    m_passwords.removeAll(password);
}

void Session::removeAllPasswords()
{
    m_passwords.clear();
}

void Session::setLockRetryCount(int count)
{
    m_lockRetryCount = qMax(0, count);
    applyBusyTimeout();
}

void Session::setLockWaitTime(int milliseconds)
{
    m_lockWaitTime = qMax(0, milliseconds);
    applyBusyTimeout();
}

void Session::applyBusyTimeout()
{
    // A file held by a writer of another session is waited for as long as a record lock would be.
    sqlite3_busy_timeout(m_connection->handle(),
                         qMax(1, m_lockRetryCount) * qMax(1, m_lockWaitTime));
}

void Session::startTransaction()
{
    if (m_inTransaction)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("A transaction is already active"));
    // A write transaction from its start: it waits for another writer of its files to finish
    // first, instead of reading under a shared lock and then deadlocking with that writer.
    m_connection->exec(QStringLiteral("BEGIN IMMEDIATE"));
    // The server's BEGIN goes with the transaction's first statement, in its round trip.
    if (m_server)
        m_server->sendWithNext(QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void Session::commit()
{
    if (!m_inTransaction)
        return;
    // The server's part first: when it fails, the folder's part can still be rolled back. A
    // transaction in which a statement failed would be rolled back by its COMMIT without a word:
    // it is undone here, and said so.
    if (m_server && m_server->inFailedTransaction()) {
        rollback();
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("The changes were undone: a statement failed on the "
                                         "database server during the transaction"));
    }
    if (m_server)
        m_server->exec(QStringLiteral("COMMIT"));
    m_connection->exec(QStringLiteral("COMMIT"));
    m_inTransaction = false;
    releaseHeld();
}

void Session::rollback()
{
    if (!m_inTransaction) {
        releaseHeld(); // record locks taken for a transaction that never started
        return;
    }
    m_inTransaction = false;
    // ROLLBACK fails only when SQLite already rolled the transaction back itself.
    sqlite3_exec(m_connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (m_server) {
        try {
            m_server->rollback();
        } catch (const EngineError &) {
            // the connection is gone: the server rolled back when it went
        }
    }
    releaseHeld();
}

void Session::holdUntilTransactionEnds(std::function<void()> release)
{
    m_heldUntilTransactionEnds.push_back(std::move(release));
}

void Session::releaseHeld()
{
    std::vector<std::function<void()>> held;
    held.swap(m_heldUntilTransactionEnds);
    for (const std::function<void()> &release : held)
        release();
}

QString Session::tableFilePath(const QString &folder, const QString &tableName)
{
    const QString fileName = tableName + QLatin1String(".DAT");
    QDir dir(folder);
    const QString exact = dir.filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

QString Session::attachFile(const QString &path, const QByteArray &key)
{
    const QString schema = QStringLiteral("t%1").arg(m_nextSchema++);
    Statement attach(
        *m_connection,
        QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(quoteIdentifier(schema)));
    attach.bind(1, path);
    attach.bind(2, QString::fromLatin1(key));
    attach.step();
    // Room for the pages a window reads again and again (its order's index while it scrolls,
    // sorts and switches views), so they are decrypted once; pages are only taken as read.
    Statement cache(*m_connection,
                    QStringLiteral("PRAGMA %1.cache_size = -16384").arg(quoteIdentifier(schema)));
    cache.step();
    return schema;
}

bool Session::tryDetach(const QString &schema)
{
    const QByteArray sql
        = QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(schema)).toUtf8();
    return sqlite3_exec(m_connection->handle(), sql.constData(), nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

QString Session::readTableName(const QString &schema)
{
    Statement find(*m_connection,
                   QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND "
                                  "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid LIMIT 1")
                       .arg(quoteIdentifier(schema)));
    return find.step() ? find.text(0) : QString();
}

TableRef Session::acquireTable(const QString &database, const QString &tableName)
{
    if (database.compare(memoryDatabaseName(), Qt::CaseInsensitive) == 0) {
        const QString name = memoryTableName(tableName);
        if (name.isEmpty())
            throw EngineError(
                ErrorCode::TableNotFound,
                QStringLiteral("Table '%1' does not exist in database Memory").arg(tableName));
        return TableRef { &Session::memoryConnection(), QStringLiteral("main"), name, QString(),
                          true };
    }
    if (onServer(database))
        return acquireServerTable(database, tableName);

    const QString key = database + QChar(0) + tableName;
    QString path = m_paths.value(key);
    if (path.isEmpty() || !m_attachments.contains(path))
        path = resolvePath(database, tableName);
    if (auto it = m_attachments.find(path); it != m_attachments.end()) {
        if (it->uses > 0 || stillServes(*it)) {
            ++it->uses;
            return it->ref;
        }
        if (!tryDetach(it->ref.schema))
            throw EngineError(
                ErrorCode::SqlError,
                QStringLiteral("Table '%1' changed on disk during a transaction").arg(tableName));
        m_attachments.erase(it);
        path = resolvePath(database, tableName); // it may stand under another name now
    }

    detachGoneIdle();
    QByteArray salt;
    const TableKeys::FileKind kind = TableKeys::inspect(path, &salt);
    if (kind == TableKeys::FileKind::Missing || kind == TableKeys::FileKind::Empty)
        throw EngineError(ErrorCode::TableNotFound,
                          QStringLiteral("Table '%1' does not exist in %2")
                              .arg(tableName, QDir::toNativeSeparators(database)));

    QString schema;
    QString name;
    QString opener;
    if (kind == TableKeys::FileKind::Plain) {
        schema = attachFile(path, QByteArray());
        try {
            name = readTableName(schema);
        } catch (const EngineError &) {
            tryDetach(schema);
            throw;
        }
    } else {
        for (const QString &password : std::as_const(m_passwords)) {
            // a wrong key fails at the attach or at the first read
            QString attached;
            try {
                attached = attachFile(path, TableKeys::keyFor(password, salt));
                name = readTableName(attached);
                schema = attached;
                opener = password;
                break;
            } catch (const EngineError &e) {
                if (!attached.isEmpty())
                    tryDetach(attached);
                // a file held by another user's write says nothing about the password
                if (e.code() == ErrorCode::RecordLocked)
                    throw;
            }
        }
        if (schema.isEmpty() && !TableKeys::looksEncrypted(path))
            throw EngineError(
                ErrorCode::TableCorrupt,
                QStringLiteral("Table '%1' is damaged: %2 is not a table file, or its "
                               "header cannot be read")
                    .arg(tableName, QDir::toNativeSeparators(path)));
        if (schema.isEmpty())
            throw EngineError(ErrorCode::InvalidPassword,
                              QStringLiteral("Table '%1' is encrypted and no password of the "
                                             "session opens it")
                                  .arg(tableName));
    }
    if (name.isEmpty()) {
        tryDetach(schema);
        throw EngineError(
            ErrorCode::TableNotFound,
            QStringLiteral("The file %1 holds no table").arg(QDir::toNativeSeparators(path)));
    }
    const FileState state = fileState(path);
    Attachment attachment { TableRef { m_connection.get(), schema, name, path, false },
                            1,
                            identify(state, salt),
                            opener,
                            0,
                            state };
    m_attachments.insert(path, attachment);
    return attachment.ref;
}

TableRef Session::acquireNewFile(const QString &path, const QString &password)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const TableKeys::FileKind kind = TableKeys::inspect(absolute);
    if (kind != TableKeys::FileKind::Missing && kind != TableKeys::FileKind::Empty)
        throw EngineError(
            ErrorCode::SqlError,
            QStringLiteral("The file %1 exists already").arg(QDir::toNativeSeparators(absolute)));
    const QByteArray key
        = password.isEmpty() ? QByteArray() : TableKeys::keyFor(password, TableKeys::newSalt());
    if (auto it = m_attachments.find(absolute); it != m_attachments.end()) {
        if (it->uses > 0 || !tryDetach(it->ref.schema))
            throw EngineError(
                ErrorCode::SqlError,
                QStringLiteral("The file %1 is in use").arg(QDir::toNativeSeparators(absolute)));
        m_attachments.erase(it);
    }
    const QString schema = attachFile(absolute, key);
    // never kept once released (see releaseTable), so its identity is not needed
    Attachment attachment {
        TableRef { m_connection.get(), schema, QString(), absolute, false }, 1, {}, {}, 0, {}
    };
    m_attachments.insert(absolute, attachment);
    return attachment.ref;
}

void Session::releaseTable(const TableRef &ref)
{
    if (ref.memory)
        return;
    auto it = m_attachments.find(ref.path);
    if (it == m_attachments.end())
        return;
    if (--it->uses > 0)
        return;
    if (it->ref.table.isEmpty()) {
        // a new file, made for a table: attached afresh when the table is opened
        if (tryDetach(it->ref.schema))
            m_attachments.erase(it);
        return;
    }
    it->lastUse = ++m_useClock;
    keepFewIdle();
}

QString Session::resolvePath(const QString &database, const QString &tableName)
{
    const QString path = QFileInfo(tableFilePath(database, tableName)).absoluteFilePath();
    if (m_paths.size() >= 256)
        m_paths.clear();
    m_paths.insert(database + QChar(0) + tableName, path);
    return path;
}

Session::FileState Session::fileState(const QString &path)
{
    FileState state;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        state.device = quint64(info.st_dev);
        state.inode = quint64(info.st_ino);
        state.size = qint64(info.st_size);
        state.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        state.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    }
    return state;
}

Session::FileIdentity Session::identify(const FileState &state, const QByteArray &salt)
{
    return FileIdentity { state.size < 0 ? 0 : state.device, state.size < 0 ? 0 : state.inode,
                          salt };
}

bool Session::stillServes(Attachment &attachment) const
{
    // the same file as when it was attached, and the session may still open it
    if (!attachment.password.isEmpty() && !m_passwords.contains(attachment.password))
        return false;
    const FileState now = fileState(attachment.ref.path);
    if (now.size < 0)
        return false;
    if (now == attachment.seen)
        return true; // untouched since it was last verified
    QByteArray salt;
    TableKeys::inspect(attachment.ref.path, &salt);
    if (!(identify(now, salt) == attachment.file))
        return false;
    attachment.seen = now;
    return true;
}

void Session::keepFewIdle()
{
    // A few released files stay attached (a window reopening its query or table reads its pages
    // from memory); beyond those the longest unused go. Inside a transaction a file cannot be
    // detached: it stays until it can.
    const int kept = 4;
    QList<QString> idle;
    for (auto it = m_attachments.cbegin(); it != m_attachments.cend(); ++it)
        if (it->uses == 0)
            idle << it.key();
    std::sort(idle.begin(), idle.end(), [this](const QString &a, const QString &b) {
        return m_attachments.value(a).lastUse < m_attachments.value(b).lastUse;
    });
    for (qsizetype i = 0; i < idle.size() - kept; ++i)
        if (tryDetach(m_attachments.value(idle[i]).ref.schema))
            m_attachments.remove(idle[i]);
}

void Session::detachGoneIdle()
{
    // A kept file that was removed or replaced since (another folder now, a restore) must not
    // stay attached: a write transaction takes every attached file, and one whose file moved
    // refuses it, so no table of the session could be written any more.
    const auto gone = [this](Attachment &attachment) {
        try {
            return !stillServes(attachment);
        } catch (const EngineError &) {
            return true; // there, but no longer readable
        }
    };
    for (auto it = m_attachments.begin(); it != m_attachments.end();) {
        if (it->uses == 0 && gone(*it) && tryDetach(it->ref.schema))
            it = m_attachments.erase(it);
        else
            ++it;
    }
}

void Session::detachIdle()
{
    for (auto it = m_attachments.begin(); it != m_attachments.end();) {
        if (it->uses == 0 && tryDetach(it->ref.schema))
            it = m_attachments.erase(it);
        else
            ++it;
    }
}

} // namespace db
