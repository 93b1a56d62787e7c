#pragma once

#include "Sqlite.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

namespace pg {
class Connection;
struct ServerSetting;
struct ServerTableInfo;
} // namespace pg // namespace pg

// A table file attached to a session's connection.
struct TableRef
{
    Connection *connection = nullptr;
    QString schema; // the attached database's name in the connection
    QString table; // the table's own name inside its file
    QString path; // the file; empty for the in-memory database
    bool memory = false;
};

// A named database session: one connection, the table passwords it may use, and its lock
// settings. Every window owns its sessions; the default session serves the working tables.
class Session
{
public:
    explicit Session(const QString &name = QString());
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    static Session &defaultSession();
    // The name of the process-wide in-memory database.
    static QString memoryDatabaseName() { return QStringLiteral("Memory"); }
    // The connection that holds the in-memory database, one per process.
    static Connection &memoryConnection();

    const QString &name() const { return m_name; }

    void addPassword(const QString &password);
    void removePassword(const QString &password);
    void removeAllPasswords();
    const QStringList &passwords() const { return m_passwords; }

    int lockRetryCount() const { return m_lockRetryCount; }
    int lockWaitTime() const { return m_lockWaitTime; } // milliseconds
    void setLockRetryCount(int count);
    void setLockWaitTime(int milliseconds);

    // A write transaction spanning every table of this session: all or nothing.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // Runs `release` when the transaction ends (commit or rollback): record locks of the records
    // the transaction changed are held until then.
    void holdUntilTransactionEnds(std::function<void()> release);

    Connection &connection() { return *m_connection; }

    // A data location on a PostgreSQL server, for every session of the process: a table or query
    // whose database name is the setting's address (postgresql://host:port/dbname), or the data
    // folder the server stands in for (`folder`, when given), is the server's (ServerSetting.h
    // says where the login comes from). The folder keeps the files that are not tables. An empty
    // address: none.
    static void setServer(const pg::ServerSetting &setting, const QString &folder = QString());
    static pg::ServerSetting server();
    // Whether a database name is the server's (see setServer); connects to nothing.
    static bool onServer(const QString &database);
    // This session's connection to the server when `database` is the server's address, made at
    // its first use and joined to the session's transaction if one runs; nullptr for a folder.
    pg::Connection *serverConnection(const QString &database);
    // The same server behind the folder's statement interface (Connection(pg::Connection &)),
    // for the tables opened there; nullptr for a folder.
    Connection *serverTables(const QString &database);
    // A table on the server as this session first found it there (its name, structure and lock
    // key), read once for the session's life, so that a window opening it again asks the server
    // nothing; EngineError(TableNotFound) when absent. TableMaintenance forgets what it changes.
    const pg::ServerTableInfo &serverTable(const QString &database, const QString &tableName);
    void forgetServerTables();

    // For a session whose transactions write several table files of a folder at once (an
    // invoice's head and rows): its commits go through a journal file in that folder, so a crash
    // leaves every file of a transaction written or none. Call once, before anything is attached.
    void commitThroughFolder(const QString &folder);
    // Removes the empty commit files that copies of the program on this computer left in a folder
    // when they were ended without closing (SQLite's journals never need them).
    static void removeLeftCommitFiles(const QString &folder);

    // Attaches a table of a database folder (or of "Memory"), trying the session's passwords on
    // an encrypted file; on the server (see serverConnection) finds the table there, whose login
    // is the connection's. Each acquire is matched by a release.
    TableRef acquireTable(const QString &database, const QString &tableName);
    void releaseTable(const TableRef &ref);

    // Attaches a new, empty table file, encrypted with the password unless it is empty.
    // The caller creates the table in it and releases it.
    TableRef acquireNewFile(const QString &path, const QString &password);

    // The file of a table in a folder: "<folder>/<Table>.DAT", found without regard to case.
    static QString tableFilePath(const QString &folder, const QString &tableName);

    // Detaches the files no table or query of the session uses now. A released file otherwise
    // stays attached for a while, its read pages at hand for the next open.
    void detachIdle();

private:
    // The file an attachment was made to: the same path may later name another file (a
    // rebuilt or restored table), which must be attached afresh.
    struct FileIdentity
    {
        quint64 device = 0;
        quint64 inode = 0;
        QByteArray salt;
        bool operator==(const FileIdentity &) const = default;
    };
    // What the file system tells of a file without reading it: while it stays the same, the file
    // is the one last verified, and its header need not be read again.
    struct FileState
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0; // nanoseconds, of the inode
        bool operator==(const FileState &) const = default;
    };
    static FileState fileState(const QString &path); // size -1 when there is no such file
    static FileIdentity identify(const FileState &state,
                                 const QByteArray &salt); // salt as read from the file
    struct Attachment
    {
        TableRef ref;
        int uses = 0;
        FileIdentity file;
        QString password; // the one that opened it; empty for a plain file
        quint64 lastUse = 0;
        FileState seen; // when the file was last found to be the one attached
    };
    // The connection of a session that ends goes, with its files still attached, to the next
    // session made: a window opened again reads its table pages from memory instead of reading
    // and decrypting them anew. Only a plain connection (no commit file, no transaction) is kept.
    struct KeptConnection
    {
        std::unique_ptr<Connection> connection;
        QHash<QString, Attachment> attachments;
        int nextSchema = 1;
        quint64 useClock = 0;
    };
    static std::vector<KeptConnection> &keptConnections();
    void keepConnection();
    bool takeKeptConnection();
    bool stillServes(Attachment &attachment) const;
    TableRef acquireServerTable(const QString &database, const QString &tableName);
    QString resolvePath(const QString &database, const QString &tableName);
    void detachGoneIdle();
    void keepFewIdle();
    QString attachFile(const QString &path, const QByteArray &key);
    bool tryDetach(const QString &schema);
    QString readTableName(const QString &schema);
    void applyBusyTimeout();

    QString m_name;
    QStringList m_passwords;
    int m_lockRetryCount = 15;
    int m_lockWaitTime = 100;
    bool m_inTransaction = false;
    std::vector<std::function<void()>> m_heldUntilTransactionEnds;
    void releaseHeld();
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<pg::Connection> m_server; // made at the first use of the server
    std::unique_ptr<Connection> m_serverTables; // in front of m_server, ended before it
    // by the table's name in the server's spelling
    std::unordered_map<QString, std::shared_ptr<const pg::ServerTableInfo>> m_serverTableInfo;
    QString m_commitFile; // the main database of a session committing through a folder
    QHash<QString, Attachment> m_attachments; // by file path
    QHash<QString, QString> m_paths; // the file found for a folder and table name
    int m_nextSchema = 1;
    quint64 m_useClock = 0;
};

} // namespace db
