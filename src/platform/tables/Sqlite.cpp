/*
 * Wraps SQLCipher connections and prepared statements, and sends each call to a database server's
 * statement instead when the connection was built over a pg::Connection. A Connection either owns
 * an sqlite3 handle or points at the server. Each Statement method checks m_server first and
 * otherwise calls the sqlite3 API on its own m_stmt. Errors on the SQLite side end in
 * Connection::fail, which turns a result code into an EngineError whose code callers can tell
 * apart. Connection::prepared keeps statements by their text, so a text that is run again is
 * prepared only once.
 */
#include "Sqlite.h"

#include "EngineError.h"
#include "Postgres.h"
#include "SqlDialect.h"

#include <QDate>

namespace db {

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    // Each embedded double quote is doubled before wrapping, so a"b becomes "a""b" and the quote
    // inside cannot end the identifier early.
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

Connection::Connection()
    : Connection(QStringLiteral(":memory:"))
{
}

Connection::Connection(const QString &mainFile)
{
    // The path is passed as UTF-8, which is what sqlite3_open_v2 expects.
    const int rc = sqlite3_open_v2(mainFile.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // sqlite3_open_v2 can hand back a handle even when it fails, so that handle is closed before
    // throwing. The message comes from sqlite3_errstr(rc) because the failed handle is about to be
    // closed.
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw EngineError(ErrorCode::SqlError, message);
    }
    // Extended result codes let fail tell SQLITE_CONSTRAINT_UNIQUE from SQLITE_CONSTRAINT_NOTNULL.
    // With only the base codes, none of the constraint cases in fail's switch would ever match.
    sqlite3_extended_result_codes(m_db, 1);
}

Connection::Connection(pg::Connection &server)
    : m_server(&server)
{
}

Connection::~Connection()
{
    // The cached statements are finalized first. sqlite3_close_v2 only defers the close while
    // statements on the handle are still unfinalized.
    m_prepared.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
}

std::shared_ptr<Statement> Connection::prepared(const QString &sql)
{
    // The map holds one reference to each cached statement, so a use_count above 1 means a caller
    // still has it.
    constexpr size_t Limit = 256;
    const auto it = m_prepared.find(sql);
    if (it != m_prepared.end()) {
        // Example: caller A receives the cached statement, raising its count to 2. Caller B then
        // asks for the same text, sees 2 and gets a fresh statement that is not cached, so B never
        // resets A's row.
        if (it->second.use_count() > 1)
            return std::make_shared<Statement>(*this, sql);
        it->second->reset(); // as a statement fresh from preparing: no row, nothing bound
        it->second->clearBindings();
        return it->second;
    }
    // When the map is full, only entries no caller holds are dropped. Held ones stay, so the map
    // can remain at or above the limit.
    if (m_prepared.size() >= Limit)
        std::erase_if(m_prepared, [](const auto &entry) { return entry.second.use_count() == 1; });
    auto statement = std::make_shared<Statement>(*this, sql);
    m_prepared.emplace(sql, statement);
    return statement;
}

void Connection::exec(const QString &sql)
{
    if (m_server) {
        m_server->exec(sql);
        return;
    }
    // No callback is given, so any rows the SQL returns are discarded. Several statements
    // separated by semicolons run in turn.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

void Connection::fail(int rc, const QString &context) const
{
    // sqlite3_errmsg reports the handle's last message. When that is empty or the text for
    // success, the static description of rc is used instead.
    QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (text.isEmpty() || text == QLatin1String("not an error"))
        text = QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty())
        text = context + QLatin1String(": ") + text;
    // The switch compares full extended codes. A unique or primary key violation gets a fixed
    // message without the context or the SQLite text.
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        throw EngineError(ErrorCode::KeyViolation, QStringLiteral("Key violation"));
    case SQLITE_CONSTRAINT_NOTNULL:
        throw EngineError(ErrorCode::RequiredFieldEmpty, text);
    default:
        break;
    }
    // Masking to the low byte gives the primary code, so every extended variant, such as
    // SQLITE_LOCKED_SHAREDCACHE, also becomes RecordLocked.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw EngineError(ErrorCode::RecordLocked,
                          QStringLiteral("Table is locked by another user"));
    throw EngineError(ErrorCode::SqlError, text);
}

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection)
{
    if (pg::Connection *server = connection.server()) {
        // The server receives numbered parameters, produced from the :name text by
        // sql::numberParameters. No SQLite statement is prepared, so m_stmt stays null.
        const sql::Statement numbered = sql::numberParameters(sql);
        m_server = std::make_unique<pg::Statement>(*server, numbered.sql, numbered.parameters);
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    // The length is the byte count of the UTF-8 array, not the QString length.
    const int rc = sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()),
                                      &m_stmt, nullptr);
    // fail throws out of the constructor, so the destructor will not run. m_stmt is therefore
    // finalized here, and finalizing null is harmless.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        connection.fail(rc);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    if (m_server) {
        m_server->bind(index, value);
        return;
    }
    int rc = SQLITE_OK;
    // An invalid QVariant and a null one are both bound as SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            // Every integer kind is widened to 64 bits. A ULongLong above the qint64 range is
            // converted by toLongLong.
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray iso = value.toDate().toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes. The QByteArray is destroyed when this
            // block ends.
            rc = sqlite3_bind_text(m_stmt, index, iso.constData(), int(iso.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type, a QString included, is bound as its toString() text in UTF-8.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        m_connection.fail(rc);
}

void Statement::bind(const QString &name, const QVariant &value)
{
    if (m_server) {
        m_server->bind(name, value);
        return;
    }
    const int index
        = sqlite3_bind_parameter_index(m_stmt, (QLatin1Char(':') + name).toUtf8().constData());
    // sqlite3_bind_parameter_index returns 0 for a name the statement does not use, and such a
    // bind is skipped silently.
    if (index > 0)
        bind(index, value);
}

int Statement::parameterCount() const
{
    if (m_server)
        return m_server->parameterCount();
    return sqlite3_bind_parameter_count(m_stmt);
}

QString Statement::parameterName(int index) const
{
    if (m_server)
        return m_server->parameterName(index);
    const char *name = sqlite3_bind_parameter_name(m_stmt, index);
    // sqlite3_bind_parameter_name gives null for a nameless "?" parameter, which comes back as a
    // null QString.
    if (!name)
        return QString();
    QString n = QString::fromUtf8(name);
    // Exactly one leading prefix character of the three SQLite allows for names is removed, so
    // ":v1" returns "v1".
    if (n.startsWith(QLatin1Char(':')) || n.startsWith(QLatin1Char('@'))
        || n.startsWith(QLatin1Char('$')))
        n.remove(0, 1);
    return n;
}

bool Statement::step()
{
    if (m_server)
        return m_server->step();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The extended code is read before sqlite3_reset, and the statement is reset so it holds no
    // lock while the exception propagates. If that code is 0, the code from step is used.
    const int code = sqlite3_extended_errcode(m_connection.handle());
    sqlite3_reset(m_stmt);
    m_connection.fail(code ? code : rc);
}

void Statement::reset()
{
    if (m_server) {
        m_server->reset();
        return;
    }
    sqlite3_reset(m_stmt);
}

void Statement::clearBindings()
{
    if (m_server) {
        m_server->clearBindings();
        return;
    }
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    if (m_server)
        return m_server->columnCount();
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    if (m_server)
        return m_server->columnName(i);
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString Statement::columnDeclaredType(int i) const
{
    if (m_server)
        return QString();
    // SQLite gives no declared type for a column computed by an expression, and that comes back as
    // an empty string.
    const char *t = sqlite3_column_decltype(m_stmt, i);
    return t ? QString::fromUtf8(t) : QString();
}

bool Statement::isNull(int i) const
{
    if (m_server)
        return m_server->isNull(i);
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

qint64 Statement::integer(int i) const
{
    if (m_server)
        return m_server->integer(i);
    return sqlite3_column_int64(m_stmt, i);
}

double Statement::real(int i) const
{
    if (m_server)
        return m_server->real(i);
    return sqlite3_column_double(m_stmt, i);
}

QString Statement::text(int i) const
{
    if (m_server)
        return m_server->text(i);
    // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count describes the
    // UTF-8 form just produced. A NULL column gives a null pointer and a null QString.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    const int size = sqlite3_column_bytes(m_stmt, i);
    return data ? QString::fromUtf8(data, size) : QString();
}

QVariant Statement::value(int i) const
{
    if (m_server)
        return m_server->value(i);
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(integer(i)));
    case SQLITE_FLOAT:
        return QVariant(real(i));
    case SQLITE_TEXT:
    // A BLOB is read through the text path and decoded as UTF-8.
    case SQLITE_BLOB:
        return QVariant(text(i));
    default:
        return QVariant();
    }
}

int Statement::changes() const
{
    // On the SQLite side this is the connection's count for the most recently finished INSERT,
    // UPDATE or DELETE, whichever statement ran it.
    return m_server ? m_server->changes() : sqlite3_changes(m_connection.handle());
}

} // namespace db
