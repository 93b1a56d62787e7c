#include "FilterCases.h"
#include "Postgres.h"
#include "PostgresServer.h"
#include "SqlDialect.h"

#include <QDate>
#include <QHash>

#include <gtest/gtest.h>

#include <memory>

// The program's SQL and filter texts rewritten for a PostgreSQL server: what the text becomes,
// and that it finds on the server the rows SQLite finds.

namespace {

using Parameters = QList<QPair<QString, QVariant>>;

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(str(text));
    return list;
}

// The columns of the tables the cases below name, as their definitions write them.
QStringList columnsOf(const QString &table)
{
    static const QHash<QString, QStringList> columns = {
        { QStringLiteral("IHEAD"),
          strings({ "ID", "Document", "Invoice no", "Invoice date", "Customer", "Total", "Rest",
                    "Due", "Paid", "Archived", "Printed", "Reminder", "Delay",
                    "Interest charged" }) },
        { QStringLiteral("REMINDERS"), strings({ "Source", "Date 1", "Date 2", "Date 3" }) },
        { QStringLiteral("TROW"), strings({ "Sum" }) },
        { QStringLiteral("FLAGS"), strings({ "True", "False" }) },
    };
    return columns.value(table.toUpper());
}

TEST(PostgresRewrite, RewritesStatementsForTheServer)
{
    struct Case
    {
        const char *input;
        const char *sql;
        std::initializer_list<const char *> parameters;
    };
    const Case cases[] = {
        // Names in lower case; a double-quoted text that names no column is a text constant.
        { "SELECT i.\"Invoice no\", i.Customer FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON "
          "(i.\"Invoice no\" = r.Source) WHERE i.Document = \"Invoice\" AND (i.Paid = NULL) AND "
          "(UPPER(i.Customer) NOT LIKE \"STANDARD%\") AND (i.Due < :LIMIT)",
          "SELECT i.\"invoice no\", i.Customer FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON "
          "(i.\"invoice no\" = r.Source) WHERE i.Document = 'Invoice' AND (i.Paid IS NULL) AND "
          "(UPPER(i.Customer) NOT ILIKE 'STANDARD%') AND (i.Due < $1)",
          { "LIMIT" } },
        // Sums over "x = :p OR x = NULL" read the two halves, each a range of an index.
        { "Select SUM(Total)AS Summerat FROM IHEAD WHERE ((Archived = :Nolldatum) OR (Archived = "
          "NULL)) AND (Printed = True) And (Rest <> NULL)",
          "Select SUM (Total) AS Summerat FROM (SELECT Total FROM IHEAD WHERE (Archived = $1) AND "
          "(Printed = 1) AND (Rest IS NOT NULL) UNION ALL SELECT Total FROM IHEAD WHERE (Archived "
          "IS NULL) AND (Printed = 1) AND (Rest IS NOT NULL)) IHEAD",
          { "Nolldatum" } },
        { "SELECT COUNT(*) N, MAX(i.Due) FROM IHEAD i WHERE i.Archived = NULL OR i.Archived = 'x'",
          "SELECT COUNT (*) N, MAX (i.Due) FROM (SELECT Due FROM IHEAD i WHERE (i.Archived IS "
          "NULL) UNION ALL SELECT Due FROM IHEAD i WHERE (i.Archived = 'x')) i",
          {} },
        { "SELECT COUNT(*) FROM IHEAD WHERE Archived = NULL OR Archived = 'x'",
          "SELECT COUNT (*) FROM (SELECT 1 FROM IHEAD WHERE (Archived IS NULL) UNION ALL SELECT 1 "
          "FROM IHEAD WHERE (Archived = 'x')) IHEAD",
          {} },
        // Not when a column would lose its table, nor for halves of different columns.
        { "SELECT Total FROM IHEAD WHERE (Archived = :Day OR Archived = NULL)",
          "SELECT Total FROM IHEAD WHERE (Archived = $1 OR Archived IS NULL)",
          { "Day" } },
        { "SELECT SUM(Total) FROM IHEAD WHERE (Archived = :Day OR Paid = NULL)",
          "SELECT SUM(Total) FROM IHEAD WHERE (Archived = $1 OR Paid IS NULL)",
          { "Day" } },
        // A name used twice has one number; numbers follow the first use.
        { "SELECT * FROM IHEAD WHERE (Due < :Today) AND (Due >= :Day30) OR (Paid < :Today)",
          "SELECT * FROM IHEAD WHERE (Due < $1) AND (Due >= $2) OR (Paid < $1)",
          { "Today", "Day30" } },
        { "UPDATE IHEAD SET Archived = NULL, \"Interest charged\" = :Summa WHERE \"Invoice no\" = "
          ":Number AND Rest = NULL",
          "UPDATE IHEAD SET Archived = NULL, \"interest charged\" = $1 WHERE \"invoice no\" = $2 "
          "AND Rest IS NULL",
          { "Summa", "Number" } },
        { "INSERT INTO REMINDERS (Source, \"Date 1\") VALUES(:Number, :Dat)",
          "INSERT INTO REMINDERS (Source, \"date 1\") VALUES($1, $2)",
          { "Number", "Dat" } },
        // PostgreSQL takes only NULL after IS.
        { "SELECT * FROM IHEAD WHERE NULL = Paid AND NULL<>Archived",
          "SELECT * FROM IHEAD WHERE NULL IS NOT DISTINCT FROM Paid AND NULL IS DISTINCT FROM "
          "Archived",
          {} },
        { "SELECT ifnull(Rest, 0), IFNULL (Total, 0) FROM IHEAD",
          "SELECT coalesce(Rest, 0), coalesce (Total, 0) FROM IHEAD",
          {} },
        // A table, an alias after AS and a qualified name are names, whatever columns there are.
        { "SELECT Sum(\"Sum\") AS \"Total\" FROM \"TRow\" ORDER BY \"Total\"",
          "SELECT Sum(\"sum\") AS \"total\" FROM \"trow\" ORDER BY \"total\"",
          {} },
        { "SELECT t.\"True\", t.False FROM Flags t WHERE t.True = True AND \"x\".\"Y\" = 'a'",
          "SELECT t.\"true\", t.False FROM Flags t WHERE t.True = 1 AND \"x\".\"y\" = 'a'",
          {} },
        // Strings and comments are not read.
        { "SELECT * FROM IHEAD /* = NULL, :X */ WHERE Customer = ':Name LIKE \"x\"'",
          "SELECT * FROM IHEAD /* = NULL, :X */ WHERE Customer = ':Name LIKE \"x\"'",
          {} },
    };
    for (const Case &c : cases) {
        const db::sql::Statement statement
            = db::sql::rewriteStatementForPostgres(str(c.input), columnsOf);
        EXPECT_EQ(statement.sql, str(c.sql)) << c.input;
        EXPECT_EQ(statement.parameters, strings(c.parameters)) << c.input;
    }

    const db::sql::Statement numbered = db::sql::numberParameters(
        QStringLiteral("SELECT * FROM t WHERE a = :flt1 AND (b = :x OR c = :flt1) AND d = ':y'"));
    EXPECT_EQ(numbered.sql,
              QStringLiteral("SELECT * FROM t WHERE a = $1 AND (b = $2 OR c = $1) AND d = ':y'"));
    EXPECT_EQ(numbered.parameters, strings({ "flt1", "x" }));
}

const QStringList invoiceFields
    = strings({ "ID", "Customer", "Invoice no", "Archived", "Printed", "Total", "Contact" });

TEST(PostgresRewrite, TranslatesFiltersForTheServer)
{
    struct Case
    {
        const char *filter;
        bool caseInsensitive;
        const char *where;
    };
    const Case cases[] = {
        { "Archived = NULL AND Printed = True", false, "\"archived\" IS NULL AND \"printed\" = 1" },
        { "ID = '3'", false, "coalesce(\"id\" = :flt1, '' = CAST(:flt1 AS text))" },
        { "Customer = 'acme'", true,
          "coalesce(lower(CAST(\"customer\" AS text)) = lower(:flt1), '' = lower(:flt1))" },
        { "Customer <> 'standard*'", false,
          "coalesce(substr(CAST(\"customer\" AS text),1,8) <> :flt1, '' <> CAST(:flt1 AS text))" },
        { "Customer LIKE 'St_n%'", false,
          "coalesce(CAST(\"customer\" AS text) LIKE :flt1 ESCAPE '', '' LIKE CAST(:flt1 AS text) "
          "ESCAPE '')" },
        { "Customer NOT LIKE 'st%'", true,
          "coalesce(CAST(\"customer\" AS text) NOT ILIKE :flt1 ESCAPE '', '' NOT ILIKE CAST(:flt1 "
          "AS text) ESCAPE '')" },
        { "Customer IN ('acme', 'beta')", true,
          "coalesce(lower(CAST(\"customer\" AS text)) IN (lower(:flt1), lower(:flt2)), '' IN "
          "(lower(:flt1), lower(:flt2)))" },
        { "Customer = Contact", true,
          "lower(CAST(\"customer\" AS text)) = lower(CAST(\"contact\" AS text))" },
        { "Printed IS NOT True OR Archived IS NULL", false,
          "\"printed\" IS DISTINCT FROM 1 OR \"archived\" IS NULL" },
        { "Total > 60.5", false, "\"total\" > :flt1" },
        // a text an index holds as lower() (here Customer) is tested for NULL the index's way
        { "Customer = NULL AND Contact = NULL", false,
          "lower(\"customer\") IS NULL AND \"contact\" IS NULL" },
        { "Customer <> NULL", false, "lower(\"customer\") IS NOT NULL" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::sql::translateFilter(str(c.filter), c.caseInsensitive, invoiceFields,
                                           QStringLiteral("flt"), db::sql::Target::PostgreSQL,
                                           { str("Customer") })
                      .where,
                  str(c.where))
            << c.filter << " / " << c.caseInsensitive;
}

// ---------------------------------------------------------------------------------------------
// What the rewritten texts find on the server

// A connection to the private server with the tables of a test, dropped afterwards.
class ServerTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PostgresServer *running = PostgresServer::instance();
        ASSERT_NE(running, nullptr);
        connection = std::make_unique<db::pg::Connection>(running->connectionKeywords());
        connection->exec(QStringLiteral("DROP TABLE IF EXISTS ihead, reminders, trow"));
    }
    void TearDown() override
    {
        if (connection)
            connection->exec(QStringLiteral("DROP TABLE IF EXISTS ihead, reminders, trow"));
    }

    // The rows a statement written for the server gives, each row's values joined by '|'.
    QStringList rows(const db::sql::Statement &statement, const Parameters &parameters)
    {
        db::pg::Statement prepared(*connection, statement.sql, statement.parameters);
        for (const auto &[name, value] : parameters)
            prepared.bind(name, value);
        QStringList result;
        while (prepared.step()) {
            QStringList values;
            for (int i = 0; i < prepared.columnCount(); ++i)
                values.append(prepared.isNull(i) ? QStringLiteral("NULL") : prepared.text(i));
            result.append(values.join(u'|'));
        }
        return result;
    }

    // Runs one of the program's texts, rewritten for the server.
    QStringList run(const QString &sql, const Parameters &parameters = {})
    {
        return rows(db::sql::rewriteStatementForPostgres(sql, columnsOf), parameters);
    }

    std::unique_ptr<db::pg::Connection> connection;
};

TEST_F(ServerTables, FiltersFindTheRowsTheyFindInSQLite)
{
    connection->exec(QStringLiteral(
        "CREATE TABLE ihead (id integer, customer varchar(40), \"invoice no\" varchar(15), "
        "archived date, printed smallint, total numeric(19,4), contact varchar(40))"));
    connection->exec(str(filterRows));
    for (const FilterCase &c : filterCases) {
        const db::sql::Filter filter
            = db::sql::translateFilter(str(c.filter), c.caseInsensitive, invoiceFields,
                                       QStringLiteral("flt"), db::sql::Target::PostgreSQL);
        const db::sql::Statement statement = db::sql::numberParameters(
            QStringLiteral("SELECT id FROM ihead WHERE (%1) ORDER BY id").arg(filter.where));
        EXPECT_EQ(rows(statement, filter.parameters), strings(c.ids))
            << c.filter << " / " << c.caseInsensitive;
    }
}

// The list of reminders as the reminders window asks for it, and the quick sum's statements.
const QString reminderList = QStringLiteral(
    "SELECT i.\"Invoice no\", i.\"Invoice date\", i.Customer, i.Total, i.Rest, i.Due, "
    "r.\"Date 1\", r.\"Date 2\", r.\"Date 3\", i.ID\n"
    "FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON (i.\"Invoice no\" = r.Source)\n"
    "WHERE i.Document = \"Invoice\" AND ((i.Paid = NULL) OR (i.Rest > 0)) AND "
    "(i.\"Invoice no\" <> NULL)\n"
    "AND (i.Archived = NULL) AND (i.Due < :LIMIT) AND ((i.Reminder < 4) OR (i.Reminder = NULL)) "
    "AND ((i.Customer = NULL) OR (UPPER(i.Customer) NOT LIKE \"STANDARD%\")) ORDER BY i.Due");

TEST_F(ServerTables, TheProgramsStatementsRunOnTheServer)
{
    connection->exec(QStringLiteral(
        "CREATE TABLE ihead (id integer, document varchar(10), \"invoice no\" varchar(15), "
        "\"invoice date\" date, customer varchar(40), total numeric(19,4), rest numeric(19,4), "
        "due date, paid date, archived date, printed smallint, reminder integer, delay integer, "
        "\"interest charged\" numeric(19,4));"
        "INSERT INTO ihead VALUES "
        "(1, 'Invoice', '101', '2023-12-10', 'Acme', 100, NULL, '2024-01-10', NULL, NULL, 1, "
        "NULL, NULL, NULL),"
        "(2, 'Invoice', '102', '2023-12-10', 'standard AB', 50, NULL, '2024-01-10', NULL, NULL, "
        "1, NULL, NULL, NULL),"
        "(3, 'Invoice', '103', '2023-12-05', 'Beta', 70, 20, '2024-01-05', '2024-02-01', NULL, 1, "
        "1, 5, NULL),"
        "(4, 'Invoice', NULL, '2023-12-01', 'Gamma', 30, NULL, '2024-01-01', NULL, NULL, 0, NULL, "
        "NULL, NULL),"
        "(5, 'Invoice', '105', '2023-12-01', 'Delta', 80, 0, '2024-01-01', '2024-01-20', NULL, 1, "
        "NULL, 10, NULL),"
        "(6, 'Receipt', '106', '2023-12-01', 'Acme', 40, NULL, '2024-01-01', NULL, NULL, 1, NULL, "
        "NULL, NULL),"
        "(7, 'Invoice', '107', '2023-12-20', NULL, 25, NULL, '2024-01-20', NULL, NULL, 1, NULL, "
        "NULL, NULL),"
        "(8, 'Invoice', '108', '2023-12-02', 'Zeta', 90, NULL, '2024-01-02', NULL, '2024-02-02', "
        "1, NULL, NULL, NULL),"
        "(9, 'Invoice', '109', '2023-12-03', 'Eta', 10, NULL, '2024-01-03', NULL, NULL, 1, 4, "
        "NULL, NULL),"
        "(10, 'Invoice', '110', '2023-12-01', 'Theta', 5, NULL, '2024-01-01', NULL, "
        "'1899-12-30', 1, NULL, NULL, NULL);"
        "CREATE TABLE reminders (source varchar(15), \"date 1\" date, \"date 2\" date, "
        "\"date 3\" date);"
        "CREATE TABLE trow (\"sum\" numeric(19,4));"
        "INSERT INTO trow VALUES (12.5), (30)"));

    run(QStringLiteral("INSERT INTO REMINDERS\n(Source, \"Date 1\") VALUES(:Number, :Dat)"),
        { { QStringLiteral("Number"), QStringLiteral("103") },
          { QStringLiteral("Dat"), QDate(2024, 1, 20) } });
    const Parameters limit = { { QStringLiteral("LIMIT"), QDate(2024, 2, 1) } };
    // Overdue, unpaid or paid in part, not reminded four times, not a standard invoice (in any
    // letter case); an invoice without a customer is listed.
    EXPECT_EQ(run(reminderList, limit),
              strings({ "103|2023-12-05|Beta|70.0000|20.0000|2024-01-05|2024-01-20|NULL|NULL|3",
                        "101|2023-12-10|Acme|100.0000|NULL|2024-01-10|NULL|NULL|NULL|1",
                        "107|2023-12-20|NULL|25.0000|NULL|2024-01-20|NULL|NULL|NULL|7" }));

    run(QStringLiteral("UPDATE IHEAD\nSET Reminder = 4\nWHERE \"Invoice no\" = :Number"),
        { { QStringLiteral("Number"), QStringLiteral("101") } });
    EXPECT_EQ(run(reminderList, limit).size(), 2);

    EXPECT_EQ(run(QStringLiteral("SELECT Sum(\"Sum\")AS Total FROM TRow")), strings({ "42.5000" }));
    // The quick sum: printed invoices, not archived (or archived on the zero date), unpaid.
    EXPECT_EQ(run(QStringLiteral("Select SUM(Total)AS Summerat FROM IHEAD\n WHERE\n ((Archived = "
                                 ":Nolldatum) OR (Archived = NULL))\n AND (Printed = True)\n And "
                                 "(Rest = NULL)\n AND (Document = \"Invoice\")"),
                  { { QStringLiteral("Nolldatum"), QDate(1899, 12, 30) } }),
              strings({ "190.0000" }));

    // Interest candidates: a parameter multiplied into a sum, and the update that handles one.
    const QString candidates = QStringLiteral(
        "SELECT \"Invoice no\" FROM IHEAD WHERE ((Paid <> NULL) AND ((Rest = 0) OR (Rest = "
        "NULL)) AND ((Total * :Rta * Delay) > :Trosk) AND (\"Interest charged\" = NULL) AND "
        "(Document = \"Invoice\") AND (Delay > 0))");
    const Parameters limits = { { QStringLiteral("Rta"), 0.1 }, { QStringLiteral("Trosk"), 50.0 } };
    EXPECT_EQ(run(candidates, limits), strings({ "105" }));
    run(QStringLiteral("UPDATE IHEAD\nSET \"Interest charged\" = :Summa\nWHERE \"Invoice no\" = "
                       ":Number"),
        { { QStringLiteral("Summa"), 8.0 }, { QStringLiteral("Number"), QStringLiteral("105") } });
    EXPECT_EQ(run(candidates, limits), QStringList());
}

} // namespace
