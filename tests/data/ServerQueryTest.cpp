/*
 * Runs the program's own SQL statements through db::Query against a data folder and against the
 * same data migrated to a PostgreSQL server, checking that both give the same results and change
 * the same records. QueryOnServer migrates the SmallOffice folder in SetUp, writes a password file
 * and hands db::Session the server setting, which TearDown clears. Once that setting is in place,
 * a Query whose database name is the server address runs on the server, and one given the folder
 * path runs on the folder. resultOf renders the field names, type numbers and values as text, so
 * the two result sets compare as lists of strings.
 */
#include "DataFixture.h"
#include "EngineError.h"
#include "PostgresServer.h"
#include "Query.h"
#include "ServerDatabase.h"
#include "ServerMigration.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

// The program's statements run as queries on a data folder and on the same data moved to the
// server: both give the same fields and the same records, and change the same records.

namespace {

// Registers the server environment with gtest, which takes ownership and sets it up before any
// test runs.
[[maybe_unused]] const auto *const server = ::testing::AddGlobalTestEnvironment(new PostgresServer);

// A few records with what tells the back-ends apart: unicode, NULLs, dates, amounts with four
// decimals, booleans, a model customer, a reminder to join.
class SmallOffice : public FreshDataFolder
{
public:
    // Invoices 1 to 3 belong to customer 1 and invoice 4 to customer 2. Totals are 100.1234 × i
    // (100.1234, 200.2468, 300.3702, 400.4936), only invoice 2 has a Rest (50.5), and invoices 1
    // and 3 are printed, so the printed total is 400.4936. The reminder's Source "2" joins invoice
    // no "2".
    SmallOffice()
    {
        append(data::Tables::Customers,
               { { "Cust. no", str("1") },
                 { "Company", str("Ålänning & Søn 北京") },
                 { "Total sales", 1234.5678 },
                 { "Registered", QDate(2024, 2, 29) },
                 { "Warning", true } });
        append(data::Tables::Customers,
               { { "Cust. no", str("2") }, { "Company", str("plain") }, { "Warning", false } });
        append(data::Tables::Customers,
               { { "Cust. no", str("3") }, { "Company", str("STANDARD customer") } });
        for (int i = 1; i <= 4; ++i)
            append(data::Tables::IHead,
                   { { "Document", str("Invoice") },
                     { "Invoice no", QString::number(i) },
                     { "Invoice date", QDate(2025, 1, i) },
                     { "Due", QDate(2025, 2, i) },
                     { "Customer no", i < 4 ? str("1") : str("2") },
                     { "Customer", i < 4 ? str("Ålänning & Søn 北京") : str("plain") },
                     { "Total", 100.1234 * i },
                     { "Rest", i == 2 ? QVariant(50.5) : QVariant() },
                     { "Printed", i % 2 == 1 } });
        append(data::Tables::Reminders,
               { { "Source", str("2") }, { "Date 1", QDate(2025, 3, 1) } });
        append(data::Tables::Taxes, { { "Description", str("VAT 25%") }, { "Percent", 25.0 } });
    }
};

// Each field's name and type and each record's values as text (amounts to four decimals).
QStringList resultOf(db::Query &query)
{
    // The first line is the header; each field's name is lowercased, so a difference in case
    // between the back-ends does not count.
    QStringList lines;
    QStringList header;
    for (int i = 0; i < query.fieldCount(); ++i)
        header << query.field(i).name().toLower() + QLatin1Char(':')
                + QString::number(int(query.field(i).type()));
    lines << header.join(QLatin1Char('|'));
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i) {
            const QVariant value = query.field(i).value();
            // A double prints with four decimals and a date in ISO form, so 50.5 reads "50.5000"
            // on both sides whatever type each back-end returns.
            values << (value.isNull() ? str("NULL")
                           : value.typeId() == QMetaType::Double
                           ? QString::number(value.toDouble(), 'f', 4)
                           : value.typeId() == QMetaType::QDate
                           ? value.toDate().toString(Qt::ISODate)
                           : value.toString());
        }
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

class QueryOnServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The migration's report goes to a string that is thrown away when the block ends.
        ASSERT_TRUE(database.connection);
        {
            QString report;
            QTextStream out(&report);
            data::migrateFolderToServer(folder.path(), folder.passwords, *database.connection, {},
                                        out);
        }
        const QString passwordFile = database.writePasswordFile(folder.programFolder());
        ASSERT_FALSE(passwordFile.isEmpty());
        address = database.address();
        // The server setting is held by db::Session for every session, so TearDown must reset it
        // before the next test.
        db::pg::ServerSetting setting;
        setting.server = address;
        setting.user = PostgresServer::instance()->user();
        setting.sslMode = str("disable");
        setting.passwordFile = passwordFile;
        db::Session::setServer(setting);
    }

    void TearDown() override { db::Session::setServer({}); }

    // The same statement as a query on the folder and on the server.
    std::unique_ptr<db::Query> query(const QString &database,
                                     const QStringList &sql,
                                     const QList<QPair<QString, QVariant>> &parameters)
    {
        // Each query runs on the folder's session whichever database it names, so the session's
        // transaction covers server queries too.
        auto q = std::make_unique<db::Query>(folder.session);
        q->setDatabaseName(database);
        q->setSql(sql);
        for (const auto &[name, value] : parameters)
            q->paramByName(name).setValue(value);
        return q;
    }

    ServerDatabase database;
    SmallOffice folder;
    QString address;
};

// records counts the expected records, without the header line that resultOf adds.
struct ListCase
{
    const char *what;
    QStringList sql;
    QList<QPair<QString, QVariant>> parameters;
    int records;
};

TEST_F(QueryOnServer, TheProgramsListsReadTheSameOnBoth)
{
    // The first case sums the printed invoices 1 and 3 with no Rest; the second finds customer 1's
    // three invoices; the join keeps all four heads with one reminder date; LIKE 'standard%'
    // matches "STANDARD customer" and UPPER matches "plain"; the count finds invoices 1 and 2; and
    // no Rest is above 1000.
    const QList<ListCase> cases = {
        { "the quick sum of what is invoiced",
          { str("Select SUM(Total)AS Summerat FROM IHEAD"), str(" WHERE"),
            str(" ((Archived = :Nolldatum) OR (Archived = NULL))"), str(" AND (Printed = True)"),
            str(" And (Rest = NULL)"), str(" AND (Document = \"Invoice\")") },
          { { str("Nolldatum"), db::zeroDate() } },
          1 },
        { "a customer's invoices by due date",
          { str("SELECT \"Invoice no\", \"Invoice date\", Total, Due, Paid, Delay"),
            str("FROM IHEAD "), str("WHERE \"Customer no\" = :CustNo ORDER BY Due") },
          { { str("CustNo"), str("1") } },
          3 },
        { "whole records, booleans and the order of entry",
          { str("SELECT * FROM CUSTOMERS ORDER BY \"Cust. no\"") },
          {},
          3 },
        { "a join that finds no reminder for most",
          { str("SELECT i.\"Invoice no\", i.Total, r.\"Date 1\" FROM IHEAD i"),
            str("LEFT OUTER JOIN REMINDERS r ON (i.\"Invoice no\" = r.Source)"),
            str("ORDER BY i.\"Invoice no\"") },
          {},
          4 },
        { "a text compared without regard to case",
          { str("SELECT Company FROM CUSTOMERS WHERE (Company LIKE 'standard%')"),
            str("OR (UPPER(Company) LIKE 'PLAIN%') ORDER BY Company") },
          {},
          2 },
        { "a count before a date",
          { str("SELECT COUNT(*) AS Number FROM IHEAD WHERE \"Invoice date\" < :Limit") },
          { { str("Limit"), QDate(2025, 1, 3) } },
          1 },
        { "nothing found",
          { str("SELECT \"Invoice no\", Due FROM IHEAD WHERE Rest > :Most") },
          { { str("Most"), 1000.0 } },
          0 },
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto onFolder = query(folder.path(), c.sql, c.parameters);
        auto onServer = query(address, c.sql, c.parameters);
        onFolder->open();
        onServer->open();
        const QStringList expected = resultOf(*onFolder);
        EXPECT_EQ(expected.size(), c.records + 1) << expected.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(resultOf(*onServer), expected);
        // read again: the prepared statement serves the next open
        onServer->close();
        onServer->open();
        EXPECT_EQ(resultOf(*onServer), expected);
    }
}

TEST_F(QueryOnServer, ChangesTouchTheSameRecordsAndFollowTheTransaction)
{
    // Customer 1's heads with no Rest are invoices 1 and 3, so each back-end must report two rows
    // changed.
    const QStringList update = { str("UPDATE IHEAD SET Rest = 0, Paid = :Paid"),
                                 str("WHERE (\"Customer no\" = :CustNo) AND (Rest = NULL)") };
    const QList<QPair<QString, QVariant>> parameters
        = { { str("Paid"), QDate(2025, 3, 3) }, { str("CustNo"), str("1") } };
    // The update runs on the folder and on the server separately, and their records are compared
    // afterwards.
    for (const QString &database : { folder.path(), address }) {
        auto change = query(database, update, parameters);
        change->execSql();
        EXPECT_EQ(change->rowsAffected(), 2) << database.toStdString();
    }
    const QStringList paid = { str("SELECT \"Invoice no\", Rest, Paid FROM IHEAD ORDER BY ID") };
    auto onFolder = query(folder.path(), paid, {});
    auto onServer = query(address, paid, {});
    onFolder->open();
    onServer->open();
    EXPECT_EQ(resultOf(*onServer), resultOf(*onFolder));
    onServer->close();

    // a change in the session's transaction is undone with it
    folder.session.startTransaction();
    auto remove = query(address, { str("DELETE FROM IHEAD WHERE Printed = :Printed") },
                        { { str("Printed"), true } });
    remove->execSql();
    EXPECT_EQ(remove->rowsAffected(), 2);
    folder.session.rollback();
    auto count = query(address, { str("SELECT COUNT(*) AS N FROM IHEAD") }, {});
    count->open();
    EXPECT_EQ(count->fieldByName(str("N")).asInteger(), 4);
    count->close();

    // After the insert, ordering by Percent puts the new 12 before the 25 from the folder.
    auto insert = query(
        address,
        { str("INSERT INTO TAXES (Description, Percent)"), str("VALUES (:Description, :Percent)") },
        { { str("Description"), str("Reduced") }, { str("Percent"), 12.0 } });
    insert->execSql();
    EXPECT_EQ(insert->rowsAffected(), 1);
    auto taxes
        = query(address, { str("SELECT Description, Percent FROM TAXES ORDER BY Percent") }, {});
    taxes->open();
    EXPECT_EQ(resultOf(*taxes).mid(1),
              QStringList({ str("Reduced|12.0000"), str("VAT 25%|25.0000") }));
}

// The quick sum window sets its two texts in turn on one query: each finds its own statement.
TEST_F(QueryOnServer, AQuerySetToItsTextsInTurnReadsEachRight)
{
    db::Query sums(folder.session);
    sums.setDatabaseName(address);
    // The parameter is set once, before any text, and both statements in each round find it.
    sums.paramByName(str("Printed")).setAsBoolean(true);
    for (int round = 0; round < 2; ++round) {
        sums.setSql({ str("SELECT SUM(Total) AS Amount FROM IHEAD WHERE Printed = :Printed") });
        sums.open();
        // The printed heads 1 and 3 sum to 100.1234 + 300.3702 = 400.4936, and there are two of
        // them; the count comes back as an Integer field, not as an amount.
        EXPECT_EQ(sums.fieldByName(str("Amount")).asCurrency().toText(4), str("400.4936"));
        sums.close();
        sums.setSql({ str("SELECT COUNT(*) AS Amount FROM IHEAD WHERE Printed = :Printed") });
        sums.open();
        EXPECT_EQ(sums.fieldByName(str("Amount")).asInteger(), 2);
        EXPECT_EQ(sums.field(0).type(), db::FieldType::Integer);
        sums.close();
    }
}

// The server reads the sums over "Archived = :Nolldatum OR Archived = NULL" as two ranges: the
// heads archived on the empty date count as the open ones do.
TEST_F(QueryOnServer, TheQuickSumsCountTheHeadsArchivedOnTheEmptyDate)
{
    // Adds a printed head with total 7, archived on the zero date and with no Rest, using the
    // folder dialect's double-quoted text.
    const QStringList insert = { str("INSERT INTO IHEAD (Document, \"Invoice no\", Archived, "
                                     "Printed, Total)"),
                                 str("VALUES (\"Invoice\", '5', :Zero, True, 7)") };
    const QStringList sums
        = { str("Select SUM(Total)AS Summerat, COUNT(*) AS Heads FROM IHEAD"),
            str(" WHERE ((Archived = :Nolldatum) OR (Archived = NULL))"),
            str(" AND (Printed = True) And (Rest = NULL)"), str(" AND (Document = \"Invoice\")") };
    for (const QString &database : { folder.path(), address }) {
        SCOPED_TRACE(database.toStdString());
        query(database, insert, { { str("Zero"), db::zeroDate() } })->execSql();
        auto sum = query(database, sums, { { str("Nolldatum"), db::zeroDate() } });
        sum->open();
        // The sum covers heads 1 and 3 plus the new one: 100.1234 + 300.3702 + 7 = 407.4936 over 3
        // heads.
        EXPECT_EQ(resultOf(*sum).mid(1), QStringList({ str("407.4936|3") }));
    }
}

TEST_F(QueryOnServer, FaultsAreTheFoldersFaults)
{
    // Each fault gives the SQL, the error code both back-ends must raise and a text the message
    // must contain.
    struct Fault
    {
        QStringList sql;
        int code;
        const char *message;
    };
    // A parameter left without a value raises SqlError, and a table that does not exist raises
    // TableNotFound with its name in the message.
    const QList<Fault> faults = {
        { { str("SELECT * FROM IHEAD WHERE \"Invoice no\" = :Number") },
          db::ErrorCode::SqlError,
          "No value for parameter 'Number'" },
        { { str("SELECT * FROM NOSUCHTABLE") }, db::ErrorCode::TableNotFound, "NOSUCHTABLE" },
    };
    for (const Fault &fault : faults)
        for (const QString &database : { folder.path(), address }) {
            SCOPED_TRACE(database.toStdString());
            auto q = query(database, fault.sql, {});
            try {
                q->open();
                ADD_FAILURE() << "opened " << fault.sql.join(QLatin1Char(' ')).toStdString();
            } catch (const db::EngineError &e) {
                EXPECT_EQ(e.code(), fault.code) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(str(fault.message))) << e.message().toStdString();
            }
        }
}

} // namespace
