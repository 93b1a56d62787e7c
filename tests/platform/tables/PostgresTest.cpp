#include "Postgres.h"
#include "EngineError.h"
#include "PostgresServer.h"
#include "ServerSetting.h"
#include "TempFolder.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

[[maybe_unused]] const auto *const server = ::testing::AddGlobalTestEnvironment(new PostgresServer);

using db::EngineError;
using db::pg::ConnectionKeywords;

// Runs f and returns the EngineError it throws; fails the test when it throws none.
EngineError errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EngineError &error) {
        return error;
    }
    ADD_FAILURE() << "no EngineError thrown";
    return EngineError(0, QString());
}

// A connection to the private server, and a table of the test's own, dropped afterwards.
class PostgresConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PostgresServer *running = PostgresServer::instance();
        ASSERT_NE(running, nullptr);
        connection = std::make_unique<db::pg::Connection>(running->connectionKeywords());
        connection->exec(QStringLiteral("DROP TABLE IF EXISTS notes"));
        connection->exec(QStringLiteral(
            "CREATE TABLE notes (id bigint PRIMARY KEY, title varchar(40) NOT NULL, "
            "amount numeric(19,4), ratio double precision, done smallint, due date)"));
    }
    void TearDown() override
    {
        if (connection)
            connection->exec(QStringLiteral("DROP TABLE IF EXISTS notes"));
    }

    // The rows of a statement, each row's values joined by '|' (NULL written as NULL).
    QStringList rows(const QString &sql)
    {
        db::pg::Statement statement(*connection, sql);
        QStringList result;
        while (statement.step()) {
            QStringList values;
            for (int i = 0; i < statement.columnCount(); ++i)
                values.append(statement.isNull(i) ? QStringLiteral("NULL") : statement.text(i));
            result.append(values.join(u'|'));
        }
        return result;
    }

    std::unique_ptr<db::pg::Connection> connection;
};

TEST_F(PostgresConnection, BindsValuesAndReadsThemBack)
{
    db::pg::Statement insert(*connection,
                             QStringLiteral("INSERT INTO notes VALUES ($1, $2, $3, $4, $5, $6)"));
    ASSERT_EQ(insert.parameterCount(), 6);
    insert.bind(1, 1);
    insert.bind(2, QStringLiteral("Ålänning's \"note\""));
    insert.bind(3, 12.5);
    insert.bind(4, 0.1);
    insert.bind(5, true);
    insert.bind(6, QDate(2024, 2, 29));
    EXPECT_FALSE(insert.step());
    EXPECT_EQ(insert.changes(), 1);

    // Run again with other values; a parameter never bound, or bound to null, is NULL.
    insert.reset();
    insert.clearBindings();
    insert.bind(1, qlonglong(1) << 40);
    insert.bind(2, QString());
    insert.bind(5, false);
    insert.bind(6, QVariant());
    EXPECT_FALSE(insert.step()) << "an empty text is a text, not NULL";

    db::pg::Statement select(
        *connection,
        QStringLiteral("SELECT id, title, amount, ratio, done, due, done = 1 AS yes FROM notes "
                       "WHERE id >= $1 ORDER BY id"),
        { QStringLiteral("From") });
    EXPECT_EQ(select.columnCount(), 7);
    EXPECT_EQ(select.columnName(1), QStringLiteral("title"));
    EXPECT_EQ(select.parameterName(1), QStringLiteral("From"));
    select.bind(QStringLiteral("From"), 0);
    select.bind(QStringLiteral("Absent"), 5); // ignored, as the SQLite statement does

    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.value(0), QVariant(qlonglong(1)));
    EXPECT_EQ(select.text(1), QStringLiteral("Ålänning's \"note\""));
    EXPECT_EQ(select.value(2), QVariant(12.5));
    EXPECT_EQ(select.real(3), 0.1) << "a double goes to the server and back exactly";
    EXPECT_EQ(select.value(4), QVariant(qlonglong(1)));
    EXPECT_EQ(select.value(5), QVariant(QStringLiteral("2024-02-29")));
    EXPECT_EQ(select.value(6), QVariant(qlonglong(1))) << "a boolean reads as 1 or 0";

    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.integer(0), qlonglong(1) << 40);
    EXPECT_FALSE(select.isNull(1));
    EXPECT_EQ(select.value(1), QVariant(QString()));
    EXPECT_TRUE(select.isNull(2));
    EXPECT_EQ(select.value(2), QVariant());
    EXPECT_EQ(select.integer(4), 0);
    EXPECT_TRUE(select.isNull(5));
    EXPECT_FALSE(select.step());

    select.reset();
    select.bind(1, 2);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.integer(0), qlonglong(1) << 40);
    EXPECT_FALSE(select.step());
}

TEST_F(PostgresConnection, ParametersTakeTheTypeTheStatementGivesThem)
{
    connection->exec(QStringLiteral("INSERT INTO notes VALUES (1, 'a', 100, 1.5, 1, "
                                    "'2024-01-10'), (2, '12', 50, NULL, 0, '2024-03-01')"));
    // A date compared as ISO text, a number read from a text, a text compared with a number's
    // text: each parameter is read as what it meets, as in SQLite.
    db::pg::Statement statement(
        *connection,
        QStringLiteral("SELECT id FROM notes WHERE due < $1 AND amount * $2 > $3 OR title = $4"));
    statement.bind(1, QStringLiteral("2024-02-01"));
    statement.bind(2, 0.5);
    statement.bind(3, QStringLiteral("40"));
    statement.bind(4, 12);
    QStringList ids;
    while (statement.step())
        ids.append(statement.text(0));
    EXPECT_EQ(ids, (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
}

TEST_F(PostgresConnection, FailuresAreEngineErrors)
{
    connection->exec(QStringLiteral("INSERT INTO notes (id, title) VALUES (1, 'a')"));

    EXPECT_EQ(errorOf([&] {
                  connection->exec(QStringLiteral("INSERT INTO notes (id, title) VALUES (1, 'b')"));
              }).code(),
              db::ErrorCode::KeyViolation);
    db::pg::Statement insert(*connection,
                             QStringLiteral("INSERT INTO notes (id, title) VALUES ($1, $2)"));
    insert.bind(1, 2);
    EXPECT_EQ(errorOf([&] { insert.step(); }).code(), db::ErrorCode::RequiredFieldEmpty);
    EXPECT_EQ(errorOf([&] { insert.bind(3, 1); }).code(), db::ErrorCode::SqlError);

    const EngineError syntax
        = errorOf([&] { db::pg::Statement(*connection, QStringLiteral("SELEKT * FROM notes")); });
    EXPECT_EQ(syntax.code(), db::ErrorCode::SqlError);
    EXPECT_TRUE(syntax.message().contains(QStringLiteral("SELEKT"))) << syntax.what();

    // After a failure the connection goes on working.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, title FROM notes")),
              QStringList { QStringLiteral("1|a") });
}

TEST(PostgresLogin, AWrongPasswordIsRefusedWithoutShowingIt)
{
    PostgresServer *running = PostgresServer::instance();
    ASSERT_NE(running, nullptr);
    ConnectionKeywords keywords = running->connectionKeywords();
    for (auto &[keyword, value] : keywords)
        if (keyword == "password")
            value = "not-the-Secret-42";
    const EngineError error = errorOf([&] { db::pg::Connection connection(keywords); });
    EXPECT_TRUE(error.message().startsWith(QStringLiteral("Cannot connect to the database server")))
        << error.what();
    EXPECT_TRUE(error.message().contains(QStringLiteral("password authentication failed")))
        << error.what();
    EXPECT_FALSE(error.message().contains(QStringLiteral("not-the-Secret-42")));
}

// ---------------------------------------------------------------------------------------------
// The [Database] setting

QString keywordsText(const ConnectionKeywords &keywords)
{
    QStringList parts;
    for (const auto &[keyword, value] : keywords)
        parts.append(QString::fromUtf8(keyword) + u'=' + QString::fromUtf8(value));
    return parts.join(u' ');
}

TEST(ServerSetting, BuildsTheConnectionKeywords)
{
    struct Case
    {
        db::pg::ServerSetting setting;
        const char *keywords;
    };
    const QString common = QStringLiteral(" application_name=Orvalen connect_timeout=10");
    const Case cases[] = {
        // Another computer: TLS that checks the server's certificate and name.
        { { .server = QStringLiteral("postgresql://db.example.com:5433/office"),
            .user = QStringLiteral("anna") },
          "host=db.example.com port=5433 dbname=office user=anna sslmode=verify-full" },
        { { .server = QStringLiteral("postgres://bo@10.0.0.5/office"),
            .sslMode = QStringLiteral("Require") },
          "host=10.0.0.5 dbname=office user=bo sslmode=require" },
        { { .server = QStringLiteral("postgresql://[2001:db8::7]:5432/office?sslmode=verify-ca"),
            .user = QStringLiteral("bo"),
            .sslRootCert = QStringLiteral("/etc/orvalen/root.crt") },
          "host=2001:db8::7 port=5432 dbname=office user=bo sslmode=verify-ca "
          "sslrootcert=/etc/orvalen/root.crt" },
        // This computer: TLS when the server offers it.
        { { .server = QStringLiteral("postgresql://localhost/office") },
          "host=localhost dbname=office sslmode=prefer" },
        { { .server = QStringLiteral("postgresql://127.0.0.1:6000/office"),
            .sslMode = QStringLiteral("disable") },
          "host=127.0.0.1 port=6000 dbname=office sslmode=disable" },
        { { .server = QStringLiteral("postgresql://[::1]/office") },
          "host=::1 dbname=office sslmode=prefer" },
        { { .server = QStringLiteral("postgresql:///office") }, "dbname=office sslmode=prefer" },
        // Names are decoded and passed as they are: a database name cannot add keywords.
        { { .server = QStringLiteral("postgresql://localhost/my%20office%20host%3Devil") },
          "host=localhost dbname=my office host=evil sslmode=prefer" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(keywordsText(db::pg::connectionKeywords(c.setting)),
                  QString::fromUtf8(c.keywords) + common)
            << c.setting.server.toStdString();
}

TEST(ServerSetting, RefusesUnsafeOrUnclearSettings)
{
    struct Case
    {
        db::pg::ServerSetting setting;
        const char *message;
    };
    const Case cases[] = {
        { { .server = QStringLiteral("db.example.com/office") }, "is not an address of the form" },
        { { .server = QStringLiteral("mysql://db.example.com/office") },
          "is not an address of the form" },
        { { .server = QStringLiteral("postgresql://anna:Secret-9@db.example.com/office") },
          "holds a password; keep it in the password file" },
        { { .server = QStringLiteral("postgresql://db.example.com/office?options=-c%20x%3Dy") },
          "has the option \"options\"" },
        { { .server = QStringLiteral("postgresql://db.example.com/office?host=evil") },
          "has the option \"host\"" },
        { { .server = QStringLiteral("postgresql://db.example.com/") }, "names no database" },
        { { .server = QStringLiteral("postgresql://db.example.com/a/b") }, "names no database" },
        { { .server = QStringLiteral("postgresql://anna@db.example.com/office"),
            .user = QStringLiteral("bo") },
          "Server= and User= name different users" },
        { { .server = QStringLiteral("postgresql://db.example.com/office"),
            .sslMode = QStringLiteral("prefer") },
          "SslMode=prefer may send the data unencrypted to db.example.com" },
        { { .server = QStringLiteral("postgresql://db.example.com/office?sslmode=disable") },
          "SslMode=disable may send the data unencrypted" },
        { { .server = QStringLiteral("postgresql://localhost/office"),
            .sslMode = QStringLiteral("sometimes") },
          "SslMode=sometimes is not one of" },
        { { .server = QStringLiteral("postgresql://localhost/office"),
            .passwordFile = QStringLiteral("/nonexistent/pgpass") },
          "PasswordFile=/nonexistent/pgpass: there is no such file" },
    };
    for (const Case &c : cases) {
        const EngineError error = errorOf([&] { db::pg::connectionKeywords(c.setting); });
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message)))
            << c.setting.server.toStdString() << ": " << error.what();
        EXPECT_FALSE(error.message().contains(QStringLiteral("Secret-9"))) << error.what();
    }
}

// Logs in through the setting with a password file, as a workstation would.
TEST(ServerSetting, LogsInWithAPrivatePasswordFileOnly)
{
    PostgresServer *running = PostgresServer::instance();
    ASSERT_NE(running, nullptr);
    TempFolder folder;
    const QString passwordFile = folder.file(QStringLiteral("pgpass"));
    {
        QFile file(passwordFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n")
                       .arg(running->port())
                       .arg(running->user(), running->password())
                       .toUtf8());
    }
    const db::pg::ServerSetting setting { QStringLiteral("postgresql://127.0.0.1:%1/%2")
                                              .arg(running->port())
                                              .arg(running->database()),
                                          running->user(), QString(), QString(), passwordFile };

    ASSERT_TRUE(QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner));
    {
        db::pg::Connection connection(db::pg::connectionKeywords(setting));
        db::pg::Statement whoAmI(connection, QStringLiteral("SELECT current_user"));
        ASSERT_TRUE(whoAmI.step());
        EXPECT_EQ(whoAmI.text(0), running->user());
    }

    // Readable by the group: refused before any connection, saying how to mend it.
    ASSERT_TRUE(QFile::setPermissions(passwordFile,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const EngineError error = errorOf([&] { db::pg::connectionKeywords(setting); });
    EXPECT_TRUE(error.message().contains(
        QStringLiteral("PasswordFile=%1 may be read by other users").arg(passwordFile)))
        << error.what();
    EXPECT_TRUE(error.message().contains(QStringLiteral("chmod 600 ") + passwordFile))
        << error.what();

    // A database name that reads like more keywords is looked up as one name.
    db::pg::ServerSetting injected = setting;
    injected.server += QStringLiteral("%20host%3D192.0.2.1");
    ASSERT_TRUE(QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner));
    const EngineError missing
        = errorOf([&] { db::pg::Connection(db::pg::connectionKeywords(injected)); });
    EXPECT_TRUE(missing.message().contains(
        QStringLiteral("database \"postgres host=192.0.2.1\" does not exist")))
        << missing.what();
}

} // namespace
