/*
 * Runs every dataset case once per back-end, a data folder or a database server, through a
 * parameterised fixture. SetUp connects the shared Session to a fresh server database when the
 * parameter asks for it, then creates an empty Customers table; TearDown clears that server
 * setting again. The helpers create tables on whichever back-end is active and add or read
 * customers through a Table. The tests drive Table and Query against that table: cursor ends and
 * record numbers, index order, search, field conversion, posting errors and events, filters,
 * master-detail links, locks between sessions, transactions and table maintenance.
 */
#include "Backends.h"
#include "PostgresServer.h"
#include "Query.h"
#include "ServerDatabase.h"
#include "ServerSetting.h"
#include "ServerTables.h"
#include "Table.h"
#include "TableMaintenance.h"
#include "TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace db;

// The table engine on both of its back-ends, a data folder and a database server: every case
// runs on each, with the same expectations.

namespace {

// The variable only exists to make the registration run during static initialisation; gtest takes
// ownership of the environment object and sets the server up once for the whole run.
[[maybe_unused]] const auto *const serverEnvironment
    = ::testing::AddGlobalTestEnvironment(new PostgresServer);

FieldDef text(const QString &name, int size, bool required = false)
{
    return FieldDef { name, FieldType::Text, size, required, 0 };
}

FieldDef typed(const QString &name, FieldType type)
{
    return FieldDef { name, type, 0, false, 0 };
}

// Seven fields and two indexes. The tests rely on "Customer no." rejecting a number given twice
// and on "Company" ordering without regard to letter case.
TableStructure customers()
{
    TableStructure s;
    s.fields = { text(QStringLiteral("Cust. no"), 20, true),
                 text(QStringLiteral("Company"), 50),
                 text(QStringLiteral("City"), 30),
                 typed(QStringLiteral("Periods sales"), FieldType::Currency),
                 typed(QStringLiteral("Registered"), FieldType::Date),
                 typed(QStringLiteral("Warning"), FieldType::Boolean),
                 typed(QStringLiteral("Discount"), FieldType::Float) };
    s.indexes = {
        IndexDef { QStringLiteral("Customer no."), { QStringLiteral("Cust. no") }, true, false },
        IndexDef { QStringLiteral("Company"), { QStringLiteral("Company") }, false, true }
    };
    return s;
}

class DatasetTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Server) {
            office = std::make_unique<ServerDatabase>();
            ASSERT_TRUE(office->connection);
            pg::ServerSetting setting;
            setting.server = office->address();
            setting.user = PostgresServer::instance()->user();
            setting.sslMode = QStringLiteral("disable");
            // The connection reads its password from a file written into this test's own folder.
            setting.passwordFile = office->writePasswordFile(folder.path());
            Session::setServer(setting, folder.path()); // standing in for the folder
        }
        // Runs on both back-ends, so every test starts from an empty Customers table.
        createTable(QStringLiteral("Customers"), customers());
    }

    // setServer is called on the class, so the setting outlives the fixture; clearing it keeps a
    // following folder case from reaching the server.
    void TearDown() override { Session::setServer({}); }

    // Where the tables are: the folder's path or the server's address.
    QString database() const { return office ? office->address() : folder.path(); }

    void createTable(const QString &name, const TableStructure &structure)
    {
        // Only the server case has a database object, so its presence chooses the back-end here
        // and in database() and spoken().
        if (office)
            pg::createServerTable(*office->connection, name, structure);
        else
            TableMaintenance::createTable(session, folder.path(), name, structure);
    }

    // A statement in the back-end's own words, where they differ: the folder's, the server's.
    QString spoken(const QString &onFolder, const QString &onServer) const
    {
        return office ? onServer : onFolder;
    }

    // An omitted city is passed as a null QString, which the engine stores as NULL, as
    // FieldsConvertAndKeepTextsAsTexts shows for an empty text.
    void addCustomer(Table &t,
                     const QString &no,
                     const QString &company,
                     const QString &city = QString())
    {
        t.append();
        t.fieldByName(QStringLiteral("Cust. no")).setAsString(no);
        t.fieldByName(QStringLiteral("Company")).setAsString(company);
        t.fieldByName(QStringLiteral("City")).setAsString(city);
        t.post();
    }

    void openCustomers(Table &t, const QString &index = QString())
    {
        t.setDatabaseName(database());
        t.setTableName(QStringLiteral("customers")); // names match without regard to case
        t.setIndexName(index);
        t.open();
    }

    // Reads the whole view from first() to eof(). It leaves the cursor on the last record with eof
    // set, which later assertions in the callers depend on.
    QStringList column(Table &t, const QString &field)
    {
        QStringList values;
        for (t.first(); !t.eof(); t.next())
            values << t.fieldByName(field).asString();
        return values;
    }

    // Members are destroyed in reverse order, so the session and the server database go before the
    // folder that holds the tables and the password file.
    TempFolder folder;
    std::unique_ptr<ServerDatabase> office; // the database on the server, for Backend::Server
    Session session { QStringLiteral("sTest") };
};

} // namespace

// Each test runs once per back-end, and backendName supplies the parameter's name in the test
// names.
INSTANTIATE_TEST_SUITE_P(Backends, DatasetTest, bothBackends(), backendName);

TEST_P(DatasetTest, EndTestsHaveTheClassicMeaning)
{
    Table t(session);
    openCustomers(t);
    // On an empty table both ends hold at once.
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.isEmpty());
    addCustomer(t, QStringLiteral("1"), QStringLiteral("Acme"));
    addCustomer(t, QStringLiteral("2"), QStringLiteral("Bolt"));

    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    t.next();
    EXPECT_FALSE(t.bof());
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.recNo(), 2);
    t.next(); // past the last: eof, and the cursor stays on the last record
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Bolt"));
    t.prior();
    EXPECT_FALSE(t.eof());
    // The first prior() moved from Bolt to Acme; this one finds nothing before Acme, so it only
    // sets bof and the cursor stays there.
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Acme"));
    // last() sets eof straight away, without a further next().
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_P(DatasetTest, PostFollowsTheRecordToItsPlaceInTheIndexOrder)
{
    Table t(session);
    openCustomers(t, QStringLiteral("Company"));
    addCustomer(t, QStringLiteral("1"), QStringLiteral("Delta"));
    addCustomer(t, QStringLiteral("2"), QStringLiteral("alpha"));
    addCustomer(t, QStringLiteral("3"), QStringLiteral("Charlie"));
    // the record just posted is current, at its place in the (case-insensitive) order
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Charlie"));
    EXPECT_EQ(t.recNo(), 2);

    t.first(); // alpha
    t.edit();
    t.fieldByName(QStringLiteral("Company")).setAsString(QStringLiteral("Echo"));
    t.post();
    // The renamed record moves from the front to the end, giving Charlie, Delta, Echo with the
    // cursor on Echo at 3.
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(column(t, QStringLiteral("Company")),
              (QStringList { QStringLiteral("Charlie"), QStringLiteral("Delta"),
                             QStringLiteral("Echo") }));

    t.setIndexName(QStringLiteral("Customer no.")); // switching keeps the current record
    t.locate(QStringLiteral("Company"), QStringLiteral("Delta"));
    t.setIndexName(QStringLiteral("Company"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Delta"));
    // locate() ran under the number index, but after the switch back the same record stays current
    // at its place in the company order.
    EXPECT_EQ(t.recNo(), 2);
}

TEST_P(DatasetTest, FindNearestAndFindKeyUseTheCurrentIndex)
{
    Table t(session);
    openCustomers(t, QStringLiteral("Company"));
    for (const auto &[no, company] :
         { std::pair { "10", "Baker" }, { "11", "Mason" }, { "12", "Miller" }, { "13", "Smith" } })
        addCustomer(t, QString::fromLatin1(no), QString::fromLatin1(company));

    // "mi" sorts after "Mason" and before "Miller", so the nearest key at or after it is Miller.
    t.findNearest({ QStringLiteral("mi") }); // a partial key, any letter case
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Miller"));
    // No company starts with N, so the next key, Smith, is taken.
    t.findNearest({ QStringLiteral("N") });
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Smith"));
    t.findNearest({ QStringLiteral("Z") }); // beyond every key: the last record
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Smith"));

    t.setIndexName(QStringLiteral("Customer no."));
    EXPECT_TRUE(t.findKey({ QStringLiteral("11") }));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Mason"));
    // findKey wants the whole key: "1" matches no customer number, and the failed search leaves
    // the cursor on Mason.
    EXPECT_FALSE(t.findKey({ QStringLiteral("1") }));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Mason"));
}

TEST_P(DatasetTest, FieldsConvertAndKeepTextsAsTexts)
{
    Table t(session);
    openCustomers(t);
    t.append();
    // The leading zeros must survive the round trip, because the field is text even though
    // asInteger() can read it as 12.
    t.fieldByName(QStringLiteral("Cust. no")).setAsString(QStringLiteral("0012"));
    t.fieldByName(QStringLiteral("Company")).setAsString(QString());
    t.fieldByName(QStringLiteral("City")).setAsString(QString(40, QLatin1Char('x')));
    // 1234.56785 is 12345678.5 ten-thousandths, which goes to the even 12345678.
    t.fieldByName(QStringLiteral("Periods sales")).setAsString(QStringLiteral("1234.56785"));
    t.fieldByName(QStringLiteral("Registered")).setAsDate(QDate(2026, 12, 15));
    t.fieldByName(QStringLiteral("Warning")).setAsBoolean(true);
    t.fieldByName(QStringLiteral("Discount")).setAsFloat(2.5);
    t.post();
    t.close();
    openCustomers(t);

    EXPECT_EQ(t.fieldByName(QStringLiteral("Cust. no")).asString(), QStringLiteral("0012"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Cust. no")).asInteger(), 12);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Company")).isNull()); // an empty text is NULL
    EXPECT_EQ(t.fieldByName(QStringLiteral("City")).asString().size(), 30); // cut to its size
    EXPECT_EQ(t.fieldByName(QStringLiteral("Periods sales")).asCurrency().scaled(),
              12345678); // halves to even
    EXPECT_EQ(t.fieldByName(QStringLiteral("Registered")).asDate(), QDate(2026, 12, 15));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Registered")).asString(), QStringLiteral("2026-12-15"));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Warning")).asBoolean());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Discount")).asString(), QStringLiteral("2.5"));

    t.edit();
    t.fieldByName(QStringLiteral("Registered")).clear();
    // A cleared date reads back as zeroDate() rather than failing.
    EXPECT_EQ(t.fieldByName(QStringLiteral("Registered")).asDate(), zeroDate());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Periods sales")).isNull(), false);
    t.fieldByName(QStringLiteral("City"))
        .setAsString(QString(29, QLatin1Char('x')) + QString::fromUtf8("\U0001D11E"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("City")).asString(),
              QString(29, QLatin1Char('x'))); // not half of it
    // Neither malformed numbers nor the special values nan and inf are accepted, and each error
    // message quotes the text that was rejected.
    for (const char *bad : { "12a", "1.2.3", "nan", "inf", "-infinity" }) {
        try {
            t.fieldByName(QStringLiteral("Discount")).setAsString(QString::fromLatin1(bad));
            FAIL() << bad;
        } catch (const EngineError &e) {
            EXPECT_EQ(e.code(), ErrorCode::InvalidFieldValue);
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(bad)));
        }
    }
    try {
        // There is no 31 February, so this date is refused.
        t.fieldByName(QStringLiteral("Registered")).setAsString(QStringLiteral("31.02.2026"));
        FAIL();
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidFieldValue);
    }
    t.cancel();
    // cancel() throws away the cleared date and the failed assignments, so the posted date is
    // back.
    EXPECT_EQ(t.fieldByName(QStringLiteral("Registered")).asDate(), QDate(2026, 12, 15));
    // After cancel() the dataset is browsing, and setting a field without edit() or append()
    // throws.
    EXPECT_THROW(t.fieldByName(QStringLiteral("Company")).setAsString(QStringLiteral("x")),
                 EngineError); // browse state
    // An unknown field name raises an error instead of returning some empty field.
    EXPECT_THROW(t.fieldByName(QStringLiteral("No such")), EngineError);
}

TEST_P(DatasetTest, RequiredFieldAndDuplicateKeyGiveTheEngineCodes)
{
    Table t(session);
    openCustomers(t);
    addCustomer(t, QStringLiteral("7"), QStringLiteral("Acme"));

    int seen = 0;
    // The handler sees the error before post() does anything with it; returning Fail lets post()
    // rethrow the original error.
    t.onPostError = [&seen](Dataset &, const EngineError &e) {
        seen = e.code();
        return PostErrorAction::Fail;
    };
    t.append();
    t.fieldByName(QStringLiteral("Company")).setAsString(QStringLiteral("Nameless"));
    try {
        t.post();
        FAIL();
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), ErrorCode::RequiredFieldEmpty);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Cust. no")));
    }
    EXPECT_EQ(seen, ErrorCode::RequiredFieldEmpty);
    // A failed post keeps the dataset in insert mode with the typed values, so the record can be
    // mended and posted again.
    EXPECT_EQ(t.state(), DatasetState::Insert); // the typing is not lost

    t.fieldByName(QStringLiteral("Cust. no")).setAsString(QStringLiteral("7"));
    t.onPostError = [](Dataset &, const EngineError &) { return PostErrorAction::Abort; };
    // Returning Abort from the handler turns the key violation into an AbortError.
    EXPECT_THROW(t.post(), AbortError);
    // With no handler the engine's own error comes through: the number 7 is already taken.
    t.onPostError = nullptr;
    try {
        t.post();
        FAIL();
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
    }
    t.cancel();
    // Only the first customer was stored; none of the failed posts left a record behind.
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_P(DatasetTest, BookmarksReturnToARecord)
{
    Table t(session);
    openCustomers(t, QStringLiteral("Company"));
    for (int i = 0; i < 200; ++i)
        addCustomer(t, QString::number(i),
                    QStringLiteral("Company %1").arg(i, 3, 10, QLatin1Char('0')));
    t.first();
    // From the first record, moving by 150 lands on the 151st, "Company 150".
    t.moveBy(150);
    const Bookmark mark = t.bookmark();
    const QString name = t.fieldByName(QStringLiteral("Company")).asString();
    t.first();
    EXPECT_TRUE(t.bookmarkValid(mark));
    t.gotoBookmark(mark);
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), name);
    t.deleteRecord();
    // The bookmark points at the deleted record, so it is no longer valid and jumping to it
    // throws.
    EXPECT_FALSE(t.bookmarkValid(mark));
    EXPECT_THROW(t.gotoBookmark(mark), EngineError);
}

TEST_P(DatasetTest, LargeViewsReadOnDemandInTheRightOrder)
{
    // Many equal and empty keys cross the chunk borders: the order must match SQL's.
    Table t(session);
    openCustomers(t, QStringLiteral("Company"));
    // The transaction groups the 3000 inserts into one commit.
    session.startTransaction();
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        // Every seventh company is empty and so stored as NULL; the rest repeat C0 to C49, giving
        // long runs of equal keys.
        const QString company = i % 7 == 0 ? QString() : QStringLiteral("C%1").arg(i % 50);
        addCustomer(t, QString::number(i), company);
    }
    session.commit();
    t.close();
    // Reopening makes the view read from the stored table instead of from the records it posted
    // itself.
    openCustomers(t, QStringLiteral("Company"));
    EXPECT_EQ(t.recordCount(), 3000);

    Query q(session);
    q.setDatabaseName(database());
    // The reference order sorts NULL keys first and breaks ties by the row's own number on each
    // back-end. The table's view has to match it record for record.
    q.setSql({ spoken(
        QStringLiteral("SELECT \"Cust. no\" FROM Customers ORDER BY Company COLLATE NOCASE, rowid"),
        QStringLiteral("SELECT \"Cust. no\" FROM Customers ORDER BY lower(Company) NULLS FIRST, "
                       "orvalen_row")) });
    q.open();
    for (; !q.eof(); q.next())
        expected << q.fieldByName(QStringLiteral("Cust. no")).asString();
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")), expected);

    // "C4" itself exists (customer 4 is not a multiple of 7), so the nearest match is exact.
    t.findNearest({ QStringLiteral("C4") });
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("C4"));
    t.last();
    // last() reports the record number equal to the count without reading all 3000 records in
    // order.
    EXPECT_EQ(t.recNo(), 3000);
    t.prior();
    EXPECT_EQ(t.recNo(), 2999);
}

TEST_P(DatasetTest, JumpsAroundALargeViewKeepTheSqlOrderAndTheRecordNumbers)
{
    // Equal keys in both letter cases and NULL keys on both sides of the window's edges.
    Table t(session);
    openCustomers(t, QStringLiteral("Company"));
    session.startTransaction();
    for (int i = 0; i < 5000; ++i) {
        // Every ninth company is NULL. Every fifth of the others starts with a small "c", and the
        // number is i*37 mod 400 in three digits, so i=5 gives "c185" and i=1 gives "C037". Keys
        // in both cases are scattered through the whole range.
        const QString company = i % 9 == 0
            ? QString()
            : (i % 5 == 0 ? QStringLiteral("c") : QStringLiteral("C"))
                + QStringLiteral("%1").arg(i * 37 % 400, 3, 10, QLatin1Char('0'));
        // Every fourth city is NULL, for the two-field order at the end.
        addCustomer(t, QString::number(i), company,
                    i % 4 == 0 ? QString() : QStringLiteral("City %1").arg(i % 3));
    }
    session.commit();
    // Returns the first column of every row of a statement, as text.
    const auto sql = [this](const QString &statement) {
        Query q(session);
        q.setDatabaseName(database());
        q.setSql({ statement });
        q.open();
        QStringList values;
        for (; !q.eof(); q.next())
            values << q.field(0).asString();
        return values;
    };
    const QStringList expected = sql(spoken(
        QStringLiteral("SELECT \"Cust. no\" FROM Customers ORDER BY Company COLLATE NOCASE, rowid"),
        QStringLiteral("SELECT \"Cust. no\" FROM Customers ORDER BY lower(Company) NULLS FIRST, "
                       "orvalen_row")));
    const auto no = [&t] { return t.fieldByName(QStringLiteral("Cust. no")).asString(); };
    // "recNo: customer number", as the cursor tells and as the order wants it
    const auto place
        = [&t, &no] { return QStringLiteral("%1: %2").arg(t.recNo()).arg(no()).toStdString(); };
    // expected.value() yields an empty string past the end instead of failing, so a wrong position
    // shows up as a mismatch, not a crash.
    const auto expectedPlace = [&expected](int position) {
        return QStringLiteral("%1: %2")
            .arg(position + 1)
            .arg(expected.value(position))
            .toStdString();
    };
    // Walks `steps` records with next() or prior() and compares every place with the order's.
    const auto walk = [&](int steps) {
        std::vector<std::string> walked;
        std::vector<std::string> wanted;
        // recNo() counts from 1 and expected from 0, so from is the 0-based position before the
        // first step.
        const int from = t.recNo() - 1;
        for (int i = 1; i <= std::abs(steps); ++i) {
            steps > 0 ? t.next() : t.prior();
            walked.push_back(place());
            wanted.push_back(expectedPlace(from + (steps > 0 ? i : -i)));
        }
        EXPECT_EQ(walked, wanted);
    };
    t.close();
    openCustomers(t, QStringLiteral("Company"));

    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(place(), expectedPlace(4999));
    // From position 4999 this ends at 4699.
    walk(-300); // back across several chunks read backwards from the end
    // moveBy() returns how far it really moved, here the full 1000, which ends at 4699 - 1000 =
    // 3699.
    EXPECT_EQ(t.moveBy(-1000), -1000);
    EXPECT_EQ(place(), expectedPlace(3699));

    // The count of keys that are NULL or sort below c200 is also the 0-based position of the first
    // key at or after it.
    const int middle
        = sql(spoken(QStringLiteral("SELECT count(*) FROM Customers WHERE Company IS NULL OR "
                                    "Company < 'C200' COLLATE NOCASE"),
                     QStringLiteral("SELECT count(*) FROM Customers WHERE Company IS NULL OR "
                                    "lower(Company) < 'c200'")))[0]
              .toInt();
    t.findNearest({ QStringLiteral("c200") });
    EXPECT_EQ(place(), expectedPlace(middle));
    walk(-150); // before the record the window was anchored at
    walk(40);

    const int nulls
        = sql(QStringLiteral("SELECT count(*) FROM Customers WHERE Company IS NULL"))[0].toInt();
    // Every stored company is longer than "C", so the first key that is not NULL is the nearest
    // one. It sits just after the NULL keys, at position 556, since 0, 9, ... 4995 are 556
    // numbers.
    t.findNearest({ QStringLiteral("C") }); // the first key that is not NULL
    EXPECT_EQ(place(), expectedPlace(nulls));
    walk(-70); // into the NULL keys, which come first
    const Bookmark amongNulls = t.bookmark();
    t.first();
    EXPECT_EQ(place(), expectedPlace(0));
    t.gotoBookmark(amongNulls);
    // From a NULL key on to beyond the last NULL key, across the border between them.
    walk(100); // on from a NULL key out of the NULL keys

    t.setRecNo(4500);
    EXPECT_EQ(place(), expectedPlace(4499));
    t.setRecNo(20);
    EXPECT_EQ(place(), expectedPlace(19));
    // Record 5001 does not exist, so the cursor stays on record 20.
    t.setRecNo(5001); // past the end: no move
    EXPECT_EQ(place(), expectedPlace(19));
    EXPECT_EQ(t.recordCount(), 5000);
    // a grid reads any row by its position without moving the cursor
    for (const int position : { 4990, 0, 2600, 4999 })
        EXPECT_EQ(t.rowValues(position).value(0).toString(), expected[position]) << position;
    EXPECT_EQ(place(), expectedPlace(19));

    QStringList backwards;
    // Reading backwards from the end has to give the same order as the forward read.
    for (t.last(); !t.bof(); t.prior())
        backwards.prepend(no());
    EXPECT_EQ(backwards, expected);

    // two order fields, NULLs in both
    const QStringList byCity = sql(
        spoken(QStringLiteral("SELECT \"Cust. no\" FROM Customers ORDER BY Company, City, rowid"),
               QStringLiteral(
                   "SELECT \"Cust. no\" FROM Customers ORDER BY Company NULLS FIRST, City NULLS "
                   "FIRST, orvalen_row")));
    // Switching to field names replaces the index order; NULLs in either field must come first
    // there too.
    t.setIndexFieldNames(QStringLiteral("Company;City"));
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")), byCity);
    backwards.clear();
    for (t.last(); !t.bof(); t.prior())
        backwards.prepend(no());
    EXPECT_EQ(backwards, byCity);
}

TEST_P(DatasetTest, CountsFollowOwnWritesAndEditReadsTheRecordAfresh)
{
    Table t(session);
    openCustomers(t, QStringLiteral("Company"));
    for (int i = 0; i < 5; ++i)
        addCustomer(t, QString::number(i), QStringLiteral("Company %1").arg(i),
                    i % 2 ? QStringLiteral("Oslo") : QStringLiteral("Lund"));
    // Customers 1 and 3 are in Oslo, so the filtered view has two records.
    t.setFilter(QStringLiteral("City = 'Oslo'"));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    addCustomer(t, QStringLiteral("10"), QStringLiteral("Zeta"),
                QStringLiteral("Lund")); // outside the filter
    // A record posted outside the filter does not join the view, and the cursor goes to the view's
    // last record.
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(),
              QStringLiteral("Company 3")); // the last one
    addCustomer(t, QStringLiteral("11"), QStringLiteral("Alpha"), QStringLiteral("Oslo"));
    EXPECT_EQ(t.recordCount(), 3);
    // Alpha sorts first in the company order, so the new record is record 1.
    EXPECT_EQ(t.recNo(), 1);
    t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 2);
    // After a delete the cursor moves to the record that followed the deleted one.
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(),
              QStringLiteral("Company 1")); // the one that followed

    // another session changes the record and adds one
    Session otherSession(QStringLiteral("sOther"));
    Table other(otherSession);
    other.setDatabaseName(database());
    other.setTableName(QStringLiteral("Customers"));
    other.open();
    ASSERT_TRUE(other.locate(QStringLiteral("Cust. no"), QStringLiteral("1")));
    other.edit();
    other.fieldByName(QStringLiteral("Company")).setAsString(QStringLiteral("Changed"));
    other.post();
    addCustomer(other, QStringLiteral("12"), QStringLiteral("Beta"), QStringLiteral("Oslo"));
    // edit() reads the record afresh, so the other session's change is seen without a refresh.
    t.edit();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Changed"));
    t.cancel();
    t.refresh();
    // refresh() picks up Beta, which the other session added in Oslo; Beta sorts before the other
    // two.
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(column(t, QStringLiteral("Company")),
              (QStringList { QStringLiteral("Beta"), QStringLiteral("Changed"),
                             QStringLiteral("Company 3") }));

    // deleting from the end until nothing is left
    t.last();
    // The bound of 5 only keeps a faulty isEmpty() from looping forever.
    for (int i = 0; i < 5 && !t.isEmpty(); ++i)
        t.deleteRecord();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.recordCount(), 0);
    // Once the last record is gone, both ends hold as on a new table.
    EXPECT_TRUE(t.bof() && t.eof());
}

TEST_P(DatasetTest, FiltersBeginsWithAndCaseInsensitive)
{
    Table t(session);
    openCustomers(t);
    addCustomer(t, QStringLiteral("1"), QStringLiteral("Standard invoice"), QStringLiteral("Oslo"));
    addCustomer(t, QStringLiteral("2"), QStringLiteral("STANDARD 2"), QStringLiteral("Lund"));
    addCustomer(t, QStringLiteral("3"), QStringLiteral("Acme"), QStringLiteral("Oslo"));
    addCustomer(t, QStringLiteral("4"), QString(), QStringLiteral("Oslo"));

    // A trailing * means "begins with"; compared with letter case, no company starts with
    // lower-case "standard", so all four pass, the NULL company included.
    t.setFilter(QStringLiteral("Company <> 'standard*'"));
    t.setFiltered(true);
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")),
              (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4") }));
    t.setFilterCaseInsensitive(true);
    // Without letter case customers 1 and 2 begin with "standard" and drop out; the NULL company
    // still counts as different.
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")),
              (QStringList { QStringLiteral("3"), QStringLiteral("4") }));
    // "= NULL" matches the company that was stored empty.
    t.setFilter(QStringLiteral("City = 'Oslo' AND Company = NULL"));
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")), (QStringList { QStringLiteral("4") }));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);

    // a record edited out of the filter leaves the view
    t.setFilter(QStringLiteral("City = 'Oslo'"));
    t.setFiltered(true);
    t.first();
    t.edit();
    t.fieldByName(QStringLiteral("City")).setAsString(QStringLiteral("Bergen"));
    t.post();
    EXPECT_EQ(t.recordCount(), 2);
    // The edited record has left the view, so the cursor stands on one of the two records still in
    // Oslo.
    EXPECT_EQ(t.fieldByName(QStringLiteral("City")).asString(), QStringLiteral("Oslo"));
}

// A view switched unseen, or a table just opened, finds its first record only when the cursor is
// looked at or moved; each way of looking finds it where first() would have put it.
TEST_P(DatasetTest, AViewOpenedOrSwitchedUnseenStandsOnItsFirstRecordWhenLookedAt)
{
    // Each case is a different way to look at the cursor and returns the customer number it finds
    // there, or an empty text when the way of looking says the cursor is not on the first record.
    struct Case
    {
        const char *name;
        std::function<QString(Table &)> look; // what the cursor shows, as the Cust. no
    };
    const auto no = [](Table &t) { return t.fieldByName(QStringLiteral("Cust. no")).asString(); };
    const QList<Case> cases = {
        { "field value", no },
        { "end tests", [&](Table &t) { return t.bof() && !t.eof() ? no(t) : QString(); } },
        { "record number", [&](Table &t) { return t.recNo() == 1 ? no(t) : QString(); } },
        { "next",
          [&](Table &t) {
              t.next();
              t.prior();
              return no(t);
          } },
        { "append and cancel",
          [&](Table &t) {
              t.append();
              t.cancel();
              return no(t);
          } },
        { "edit",
          [&](Table &t) {
              t.edit();
              const QString edited = no(t);
              t.cancel();
              return edited;
          } },
        { "bookmark",
          [&](Table &t) {
              const Bookmark mark = t.bookmark();
              t.last();
              t.gotoBookmark(mark);
              return no(t);
          } },
        { "grid row", [](Table &t) { return t.rowValues(0).value(0).toString(); } },
        { "switched again unseen",
          [&](Table &t) {
              t.setFiltered(true);
              t.setFiltered(false);
              return no(t);
          } },
    };

    Table t(session);
    openCustomers(t, QStringLiteral("Company"));
    addCustomer(t, QStringLiteral("1"), QStringLiteral("Moss"));
    addCustomer(t, QStringLiteral("2"), QStringLiteral("Acme"));
    addCustomer(t, QStringLiteral("3"), QStringLiteral("Zeta"));
    t.setFilter(QStringLiteral("Company = NULL"));
    // In company order the records are Acme (2), Moss (1) and Zeta (3). The filter matches
    // nothing, so switching it on and off without looking must leave the cursor on Acme, even
    // though it stood on Zeta before.
    for (const Case &c : cases) {
        t.last();
        t.setFiltered(true);
        EXPECT_TRUE(t.isEmpty()) << c.name;
        t.setFiltered(false);
        EXPECT_EQ(c.look(t), QStringLiteral("2")) << c.name;
    }

    // a table just opened stands there the same way
    for (const Case &c : cases) {
        // A fresh table for each case, so every way of looking is the first one on it.
        Table opened(session);
        openCustomers(opened, QStringLiteral("Company"));
        EXPECT_EQ(c.look(opened), QStringLiteral("2")) << "opened: " << c.name;
    }

    // a delete straight after takes the first record
    t.setFiltered(true);
    t.setFiltered(false);
    // The delete takes Acme, the record first() would give, and leaves Moss and Zeta.
    t.deleteRecord();
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")),
              (QStringList { QStringLiteral("1"), QStringLiteral("3") }));
}

TEST_P(DatasetTest, MasterDetailFollowsAndAppendsWithTheMastersId)
{
    TableStructure heads;
    heads.fields = { typed(QStringLiteral("ID"), FieldType::AutoInc),
                     text(QStringLiteral("Invoice no"), 15) };
    TableStructure rows;
    rows.fields = { typed(QStringLiteral("ID"), FieldType::Integer),
                    text(QStringLiteral("Description"), 50) };
    rows.indexes = { IndexDef { QStringLiteral("ID"), { QStringLiteral("ID") }, false, false } };
    createTable(QStringLiteral("IHead"), heads);
    createTable(QStringLiteral("IRow"), rows);

    Table head(session);
    head.setDatabaseName(database());
    head.setTableName(QStringLiteral("IHead"));
    head.open();
    Table row(session);
    row.setDatabaseName(database());
    row.setTableName(QStringLiteral("IRow"));
    row.setIndexName(QStringLiteral("ID"));
    // The detail view shows only the rows whose ID equals the master's current ID, and follows the
    // master as it moves.
    row.setMasterSource(&head, { QStringLiteral("ID") });
    row.open();
    EXPECT_TRUE(row.isEmpty());

    for (const char *no : { "A1", "A2" }) {
        head.append();
        head.fieldByName(QStringLiteral("Invoice no")).setAsString(QString::fromLatin1(no));
        head.post();
        for (int i = 0; i < 2; ++i) {
            // The appended row gets the master's current ID without it being set here.
            row.append();
            row.fieldByName(QStringLiteral("Description"))
                .setAsString(QStringLiteral("%1 row %2").arg(QString::fromLatin1(no)).arg(i));
            row.post();
        }
    }
    EXPECT_EQ(head.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    // Only the second invoice's two rows are visible, since the master stands on A2 with ID 2.
    EXPECT_EQ(row.recordCount(), 2);
    EXPECT_EQ(row.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    head.first();
    EXPECT_EQ(row.recordCount(), 2);
    EXPECT_EQ(row.fieldByName(QStringLiteral("Description")).asString(),
              QStringLiteral("A1 row 0"));
    EXPECT_EQ(row.fieldByName(QStringLiteral("ID")).asInteger(), 1);

    // a new head has no rows yet; an auto-increment number is never given twice
    head.last();
    head.deleteRecord();
    head.append();
    // While the new head is being inserted, the detail view is empty.
    EXPECT_TRUE(row.isEmpty());
    head.fieldByName(QStringLiteral("Invoice no")).setAsString(QStringLiteral("A3"));
    head.post();
    // ID 2 was deleted, yet the new head gets 3 and not 2 again.
    EXPECT_EQ(head.fieldByName(QStringLiteral("ID")).asInteger(), 3);
}

TEST_P(DatasetTest, MovingWhileEditingPostsOnlyWhatWasTyped)
{
    Table t(session);
    openCustomers(t);
    addCustomer(t, QStringLiteral("1"), QStringLiteral("Acme"));
    int newRecords = 0;
    // The handler runs on every append. Its own assignment does not count as typing: the first
    // appended record is still dropped.
    t.onNewRecord = [&newRecords](Dataset &d) {
        ++newRecords;
        d.fieldByName(QStringLiteral("City")).setAsString(QStringLiteral("Default city"));
    };
    t.append(); // untouched: dropped when the cursor moves
    t.first();
    EXPECT_EQ(t.recordCount(), 1);
    t.append();
    t.fieldByName(QStringLiteral("Cust. no")).setAsString(QStringLiteral("2"));
    // Moving away from a record that has been typed into posts it, with the default city the
    // handler set.
    t.first(); // typed: posted
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(newRecords, 2);
    EXPECT_TRUE(t.locate(QStringLiteral("Cust. no"), QStringLiteral("2")));
    EXPECT_EQ(t.fieldByName(QStringLiteral("City")).asString(), QStringLiteral("Default city"));
}

TEST_P(DatasetTest, EventsRunAroundPostAndDelete)
{
    Table t(session);
    openCustomers(t);
    QStringList log;
    t.beforePost = [&log](Dataset &d) {
        log << QStringLiteral("beforePost ") + d.fieldByName(QStringLiteral("Company")).asString();
    };
    t.afterPost = [&log](Dataset &) { log << QStringLiteral("afterPost"); };
    t.beforeDelete = [&log](Dataset &) { log << QStringLiteral("beforeDelete"); };
    t.afterDelete = [&log](Dataset &) { log << QStringLiteral("afterDelete"); };
    addCustomer(t, QStringLiteral("1"), QStringLiteral("Acme"));
    // The replacement handler throws, so the delete stops before any record is removed, and
    // afterDelete never runs.
    t.beforeDelete = [](Dataset &) { throw AbortError(); }; // a handler may refuse
    EXPECT_THROW(t.deleteRecord(), AbortError);
    EXPECT_EQ(t.recordCount(), 1);

    FieldDef upper = text(QStringLiteral("Upper"), 50);
    Table c(session);
    // The calculated field is added before open() and filled by onCalcFields for each record read.
    c.addCalculatedField(upper);
    c.onCalcFields = [](Dataset &d) {
        d.fieldByName(QStringLiteral("Upper"))
            .setAsString(d.fieldByName(QStringLiteral("Company")).asString().toUpper());
    };
    openCustomers(c);
    EXPECT_EQ(c.fieldByName(QStringLiteral("Upper")).asString(), QStringLiteral("ACME"));
    // The calculated value is the last column of a row read by position.
    EXPECT_EQ(c.rowValues(0).last().toString(), QStringLiteral("ACME"));
    // Only the post appears in the log: the refused delete left no entries.
    EXPECT_EQ(log,
              (QStringList { QStringLiteral("beforePost Acme"), QStringLiteral("afterPost") }));
}

TEST_P(DatasetTest, AnEditedRecordIsLockedForOtherSessionsAndAnUpdateOfEveryRecordWaitsForNone)
{
    // Returns the engine error code thrown by the action, or 0 when it succeeds.
    const auto codeOf = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const EngineError &e) {
            return e.code();
        }
        return 0;
    };
    Table a(session);
    openCustomers(a, QStringLiteral("Customer no."));
    addCustomer(a, QStringLiteral("1"), QStringLiteral("Acme"));
    addCustomer(a, QStringLiteral("2"), QStringLiteral("Bolt"));
    a.first();
    a.edit();
    a.fieldByName(QStringLiteral("Periods sales")).setAsFloat(10.25);
    a.post();

    Session second(QStringLiteral("sSecond"));
    // Few retries with a short wait make the lock conflicts below fail quickly.
    second.setLockRetryCount(2);
    second.setLockWaitTime(10);
    Table b(second);
    b.setDatabaseName(database());
    b.setTableName(QStringLiteral("Customers"));
    b.setIndexName(QStringLiteral("Customer no."));
    b.open();

    a.first();
    a.edit();
    b.first();
    // The record being edited in the first session can be neither edited nor deleted from the
    // second.
    EXPECT_EQ(codeOf([&] { b.edit(); }), ErrorCode::RecordLocked);
    EXPECT_EQ(codeOf([&] { b.deleteRecord(); }), ErrorCode::RecordLocked);
    // the program's own update of every record, in the program's words
    const QString reset = QStringLiteral(
        "\"Total sales\" = round(ifnull(\"Periods sales\", 0) + 1, 4), \"Periods sales\" = 0.0, "
        "\"Registered\" = ifnull(\"Registered\", :today)");
    // (the table has no "Total sales": the discount stands in for it)
    const QString assignments
        = QString(reset).replace(QStringLiteral("Total sales"), QStringLiteral("Discount"));
    const QList<QPair<QString, QVariant>> today { { QStringLiteral("today"),
                                                    QDate(2026, 12, 16) } };
    // The update of every record fails as a whole while any one record is locked.
    EXPECT_EQ(codeOf([&] { b.updateEveryRecord(assignments, today); }), ErrorCode::RecordLocked);
    b.next(); // another record is free
    b.edit();
    b.cancel();
    a.fieldByName(QStringLiteral("Company")).setAsString(QStringLiteral("Acme, changed"));
    a.post(); // the lock goes with the post

    // Both records are updated once the lock is gone, and the count of changed records is
    // returned.
    EXPECT_EQ(b.updateEveryRecord(assignments, today), 2);
    b.first();
    EXPECT_EQ(b.fieldByName(QStringLiteral("Company")).asString(), QStringLiteral("Acme, changed"));
    // 10.25 + 1 = 11.25 for the record whose sales were set; the other had no sales and gets 0 + 1
    // = 1.0.
    EXPECT_EQ(b.fieldByName(QStringLiteral("Discount")).asFloat(), 11.25);
    EXPECT_EQ(b.fieldByName(QStringLiteral("Periods sales")).asCurrency().scaled(), 0);
    // Registered was NULL on both records, so today's date from the parameter fills it.
    EXPECT_EQ(b.fieldByName(QStringLiteral("Registered")).asDate(), QDate(2026, 12, 16));
    b.next();
    EXPECT_EQ(b.fieldByName(QStringLiteral("Discount")).asFloat(), 1.0);
    a.first();
    // edit() succeeds again, so the update held no lock after it finished.
    a.edit(); // and the records are free again afterwards
    a.cancel();
}

TEST_P(DatasetTest, AWriteThatFailsInATransactionUndoesOnlyItself)
{
    Table t(session);
    openCustomers(t, QStringLiteral("Customer no."));
    addCustomer(t, QStringLiteral("1"), QStringLiteral("Acme"));

    session.startTransaction();
    addCustomer(t, QStringLiteral("2"), QStringLiteral("Bolt"));
    // Inside the transaction, number 1 is posted a second time, which the unique index refuses.
    t.append();
    t.fieldByName(QStringLiteral("Cust. no")).setAsString(QStringLiteral("1"));
    try {
        t.post();
        FAIL() << "a key given twice";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
    }
    t.fieldByName(QStringLiteral("Cust. no")).setAsString(QStringLiteral("3")); // mended
    // The failed post undid only itself: number 2, written before it in the same transaction, is
    // still there after the commit.
    t.post();
    session.commit();
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")),
              (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));

    session.startTransaction(); // a rollback leaves no trace
    addCustomer(t, QStringLiteral("4"), QStringLiteral("Dropped"));
    t.first();
    t.deleteRecord();
    session.rollback();
    // After the rollback the view must be read again to drop the added record and bring back the
    // deleted one.
    t.refresh();
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")),
              (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));

    // transactions with nothing written, and one whose only write failed, end cleanly
    session.startTransaction();
    session.rollback();
    session.startTransaction();
    session.commit();
    // A transaction whose only write failed can still be rolled back without error.
    session.startTransaction();
    t.append();
    t.fieldByName(QStringLiteral("Cust. no")).setAsString(QStringLiteral("1"));
    EXPECT_THROW(t.post(), EngineError);
    t.cancel();
    session.rollback();
    // The write after the rollback, outside any transaction, stands on its own.
    addCustomer(t, QStringLiteral("5"), QStringLiteral("After"));
    t.refresh();
    EXPECT_EQ(column(t, QStringLiteral("Cust. no")),
              (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("5") }));
}

TEST_P(DatasetTest, MaintenanceFindsMakesReadsAndRemovesTables)
{
    const QString notes = QStringLiteral("Notes");
    TableStructure structure;
    structure.fields
        = { typed(QStringLiteral("ID"), FieldType::AutoInc), text(QStringLiteral("Text"), 40) };
    EXPECT_FALSE(TableMaintenance::exists(database(), notes));
    // The table is created with version 2.1, which readVersion gives back below.
    TableMaintenance::createTable(session, database(), notes, structure, QString(), { 2, 1 });
    // Table names are found without regard to letter case.
    EXPECT_TRUE(TableMaintenance::exists(database(), QStringLiteral("NOTES")));
    EXPECT_TRUE(TableMaintenance::exists(folder.path(), notes)); // where the server stands in
    const TableMaintenance::Version version
        = TableMaintenance::readVersion(session, database(), notes);
    EXPECT_EQ(std::pair(version.major, version.minor), std::pair(2, 1));
    EXPECT_EQ(TableMaintenance::readStructure(session, database(), notes).fields.size(), 2);
    // Creating a table that already exists is refused.
    EXPECT_THROW(TableMaintenance::createTable(session, database(), notes, structure), EngineError);

    // a table in use by another user is not removed
    Session other(QStringLiteral("sOther"));
    Table open(other);
    open.setDatabaseName(database());
    open.setTableName(notes);
    open.open();
    // One retry with a short wait makes the refused delete fail quickly.
    session.setLockRetryCount(1);
    session.setLockWaitTime(10);
    try {
        TableMaintenance::deleteTable(session, database(), notes);
        // ADD_FAILURE instead of FAIL lets the test go on to close and remove the table.
        ADD_FAILURE() << "removed while open";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), ErrorCode::TableLocked);
    }
    open.close();
    TableMaintenance::deleteTable(session, database(), notes);
    EXPECT_FALSE(TableMaintenance::exists(database(), notes));
    try {
        TableMaintenance::readVersion(session, database(), notes);
        ADD_FAILURE() << "read a removed table";
    } catch (const EngineError &e) {
        // Once the table is removed, reading its version reports that the table is not found.
        EXPECT_EQ(e.code(), ErrorCode::TableNotFound);
    }
}
