// The program's fixed SQL texts, run as the windows run them, on small tables of a fresh
// installation.

#include "DataFixture.h"

#include "Query.h"
#include "SqlDialect.h"
#include "Sqlite.h"

#include <QDate>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <tuple>

using data::Tables::IHead;
using db::Currency;
using db::FieldType;
using db::Query;

namespace {

// Builds a QStringList through str(), for SQL texts given line by line and for expected column
// values; an empty literal stands for a field that reads back as empty text.
QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << str(text);
    return list;
}

// Parses an amount in the current text format; if parsing fails, the failure is reported with the
// text and the test goes on with whatever c holds.
Currency money(const char *amount)
{
    Currency c;
    EXPECT_TRUE(Currency::fromText(str(amount), c)) << amount;
    return c;
}

// One saved document head; an invalid date or a null QVariant leaves the field empty.
struct Head
{
    // These defaults describe a printed invoice for the customer "Acme", so each test names only
    // the fields that differ.
    QString document = str("Invoice");
    QString number {};
    QDate invoiceDate {};
    QDate due {};
    QString customerNo {};
    QString customer = str("Acme");
    double total = 0;
    bool printed = true;
    QDate paid {};
    QDate archived {};
    // The last four are QVariant because the queries tell NULL from 0: a Rest of NULL means not
    // paid at all, while a Rest of 0 means settled.
    QVariant rest {};
    QVariant reminder {};
    QVariant interestCharged {};
    QVariant delay {};
};

class ProgramQueriesTest : public ::testing::Test
{
protected:
    // Writes each head as a record of IHead through the fixture's own session; every field is set,
    // so a default Head writes empty values rather than the table's defaults.
    void addHeads(std::initializer_list<Head> heads)
    {
        db::Table t(folder.session);
        t.setDatabaseName(folder.path());
        t.setTableName(IHead);
        t.open();
        for (const Head &h : heads) {
            t.append();
            // Sets a value by field name on the record appended last.
            const auto set = [&t](const char *field, const QVariant &value) {
                t.fieldByName(str(field)).setValue(value);
            };
            set("Document", h.document);
            set("Invoice no", h.number);
            set("Invoice date", h.invoiceDate);
            set("Due", h.due);
            set("Customer no", h.customerNo);
            set("Customer", h.customer);
            set("Total", h.total);
            set("Printed", h.printed);
            set("Paid", h.paid);
            set("Archived", h.archived);
            set("Rest", h.rest);
            set("Reminder", h.reminder);
            set("Interest charged", h.interestCharged);
            set("Delay", h.delay);
            // Each head is posted before the next append, so the heads are stored in list order;
            // the order tests that do not sort rely on this.
            t.post();
        }
    }

    // A window's session: its own name and the IHead password, as the windows add it.
    std::unique_ptr<db::Session> iHeadSession(const char *name)
    {
        // The queries take the session by reference, so each caller declares it before its
        // queries; it is then destroyed after them.
        auto session = std::make_unique<db::Session>(str(name));
        session->addPassword(folder.passwords.iHead);
        return session;
    }

    // Starts from first() on every call, so the same open query can be read again column by
    // column; it leaves the cursor at eof.
    static QStringList column(Query &q, const char *field)
    {
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.fieldByName(str(field)).asString();
        return values;
    }

    // gtest builds a new fixture for every test, so each test starts from a fresh folder with
    // empty tables.
    FreshDataFolder folder;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The total of the invoice being edited

TEST_F(ProgramQueriesTest, TotalOfTheWorkingRowsSkipsEmptySums)
{
    Query q; // the working rows live in the default session
    q.setDatabaseName(folder.path());
    // Sets the text and opens again on each call, so the query sees rows appended since the last
    // call; it closes afterwards.
    const auto total = [&q] {
        q.setSql({ str("SELECT Sum(\"Sum\")AS Total FROM TRow") });
        q.open();
        EXPECT_EQ(q.fieldDefs().size(), 1);
        const db::Field field = q.fieldByName(str("Total"));
        const Currency value = field.asCurrency();
        // Null-ness is read along with the value because asCurrency() gives 0 for NULL; the pair
        // tells "no rows" from a real total of 0.
        const bool empty = field.isNull();
        q.close();
        return std::pair { value, empty };
    };
    EXPECT_EQ(total(), std::pair(Currency(), true)); // no rows: NULL, read as 0

    // The text row has no Sum, so SUM skips its NULL; 100 + 25 + 0.0125 = 125.0125, which also
    // checks that all four decimals survive.
    folder.append(
        data::Tables::TRow,
        { { "Description", str("Goods") }, { "Qty", 1.0 }, { "Price", 100.0 }, { "Sum", 100.0 } });
    folder.append(data::Tables::TRow, { { "Description", str("A text row") } });
    folder.append(data::Tables::TRow,
                  { { "Code", str("Tax") },
                    { "Unit", str("%") },
                    { "Qty", 25.0 },
                    { "Price", 100.0 },
                    { "Sum", 25.0 } });
    folder.append(data::Tables::TRow, { { "Description", str("Small") }, { "Sum", 0.0125 } });
    EXPECT_EQ(total(), std::pair(money("125.0125"), false));
}

// ---------------------------------------------------------------------------------------------
// Quick sum

TEST_F(ProgramQueriesTest, QuickSumCountsPrintedUnsettledInvoices)
{
    const auto session = iHeadSession("sFH");
    Query qFH(*session);
    qFH.setDatabaseName(folder.path());
    // Binds :Nolldatum to db::zeroDate() after setting each text, so heads archived on the zero
    // date count as not archived.
    const auto run = [&qFH](const QStringList &sql, const char *column) {
        qFH.setSql(sql);
        qFH.paramByName(str("Nolldatum")).setAsDate(db::zeroDate());
        qFH.open();
        const Currency value = qFH.fieldByName(str(column)).asCurrency();
        qFH.close();
        return value;
    };
    // Sums Total over printed, unarchived invoices whose Rest is NULL, meaning nothing has been
    // paid on them yet.
    const QStringList totals
        = lines({ "Select SUM(Total)AS Summerat FROM IHEAD", " WHERE",
                  " ((Archived = :Nolldatum) OR (Archived = NULL))", " AND (Printed = True)",
                  " And (Rest = NULL)", " AND (Document = \"Invoice\")" });
    // Sums Rest over printed, unarchived invoices; a NULL Rest adds nothing, and a negative Rest
    // lowers the sum.
    const QStringList rests = lines({ "Select SUM(Rest)AS Kvar FROM IHEAD", " WHERE",
                                      " ((Archived = :Nolldatum) OR (Archived = NULL))",
                                      " AND (Printed = True)", " AND (Document = \"Invoice\")" });

    EXPECT_EQ(run(totals, "Summerat"), Currency()); // no invoices: NULL reads 0
    EXPECT_EQ(run(rests, "Kvar"), Currency());

    const QDate may(2024, 5, 2);
    addHeads({
        { .number = str("1"), .total = 100.00 },
        { .number = str("2"), .total = 250.00 },
        { .number = str("3"), .total = 400.00, .paid = may, .rest = 250.00 },
        { .number = str("4"), .total = 300.00, .archived = may }, // archived by hand
        { .number = str("5"),
          .total = 500.00,
          .paid = may,
          .archived = may,
          .rest = 0.0 }, // paid in full
        { .total = 700.00, .printed = false }, // saved, never printed
        { .document = str("Credit invoice"), .number = str("6"), .total = -80.00 },
        { .document = str("Receipt"), .number = str("7"), .total = 70.00, .paid = may },
    });
    // Only heads 1 and 2 pass: 100 + 250 = 350. Head 3 has a Rest, 4 and 5 are archived, the
    // unprinted head is excluded, and the credit invoice and the receipt are other documents. Kvar
    // is head 3's 250 alone, since head 5 is archived.
    EXPECT_EQ(run(totals, "Summerat"), money("350"));
    EXPECT_EQ(run(rests, "Kvar"), money("250"));

    addHeads({
        { .number = str("8"), .total = 90.00 },
        { .number = str("9"),
          .total = 60.00,
          .paid = may,
          .rest = 0.0 }, // paid, taken out of the archive
        { .number = str("10"), .total = 50.00, .paid = may, .rest = -10.00 }, // overpaid
    });
    // Archived on the zero date counts as not archived.
    Query zero(*session);
    zero.setDatabaseName(folder.path());
    // Head 8's Archived is set by SQL to the same zeroDate() value that run() binds, so the test
    // matches on exactly that value.
    zero.setSql(lines({ "UPDATE IHEAD SET Archived = :Zero WHERE \"Invoice no\" = '8'" }));
    zero.paramByName(str("Zero")).setAsDate(db::zeroDate());
    zero.execSql();
    // rowsAffected() of 1 shows that only head 8 was changed; the ASSERT stops the test before the
    // sums are read from wrong data.
    ASSERT_EQ(zero.rowsAffected(), 1);

    EXPECT_EQ(run(totals, "Summerat") + run(rests, "Kvar"), money("680")); // 350 + 90, 250 + 0 - 10
}

// ---------------------------------------------------------------------------------------------
// Reminders

class ReminderQueriesTest : public ProgramQueriesTest
{
protected:
    void SetUp() override
    {
        // Every head dated early is due well before Limit, so only its other fields decide whether
        // it is listed.
        const QDate early(2024, 5, 1);
        // Against the filter, 1001, 1002 (paid, but 40 still owed), 1004, 1009 (Reminder 2) and
        // 1015 pass. The others fail on due = Limit, Rest 0 or below, no number, archived,
        // Reminder 4, a customer whose upper-case name starts with STANDARD, or a document other
        // than "Invoice". "Mr Standard" passes because the name does not start with it.
        addHeads({
            { .number = str("1001"),
              .invoiceDate = QDate(2024, 5, 2),
              .due = QDate(2024, 6, 1),
              .customer = str("Acme"),
              .total = 100 },
            { .number = str("1002"),
              .invoiceDate = QDate(2024, 4, 25),
              .due = QDate(2024, 5, 15),
              .customer = str("Bolt"),
              .total = 150,
              .paid = QDate(2024, 5, 20),
              .rest = 40.0 },
            { .number = str("1003"), .due = Limit }, // due on the limit day: not yet
            { .number = str("1004"),
              .invoiceDate = QDate(2024, 3, 30),
              .due = Limit.addDays(-1),
              .customer = str("Crane"),
              .total = 50 },
            { .number = str("1005"), .due = early, .paid = early, .rest = 0.0 },
            { .number = str("1006"), .due = early, .paid = early, .rest = -5.0 },
            { .due = early, .printed = false }, // no number
            { .number = str("1007"), .due = early, .archived = early },
            { .number = str("1008"), .due = early, .reminder = 4 },
            { .number = str("1009"),
              .invoiceDate = QDate(2024, 4, 10),
              .due = QDate(2024, 5, 10),
              .customer = str("Delta"),
              .total = 75,
              .reminder = 2 },
            { .number = str("1010"), .due = early, .customer = str("standard customer") },
            { .number = str("1011"), .due = early, .customer = str("STANDARD") },
            { .number = str("1012"), .due = early, .customer = str("Standardised Ltd") },
            { .document = str("Credit invoice"),
              .number = str("1013"),
              .due = early,
              .total = -20 },
            { .document = str("Receipt"),
              .number = str("1014"),
              .due = early,
              .total = 20,
              .paid = early },
            { .number = str("1015"),
              .invoiceDate = QDate(2024, 4, 20),
              .due = QDate(2024, 5, 5),
              .customer = str("Mr Standard"),
              .total = 300 },
        });
        // The reminder row for invoice 1002, joined to the head through Source = "Invoice no".
        folder.append(data::Tables::Reminders,
                      { { "Source", str("1002") },
                        { "Date 1", QDate(2024, 6, 1) },
                        { "Date 2", QDate(2024, 6, 10) } });
        qReminders.setDatabaseName(folder.path());
        qReminders3.setDatabaseName(folder.path());
    }

    static QStringList firstLines()
    {
        // The LEFT OUTER JOIN keeps invoices that have no Reminders row; their three date columns
        // come back NULL.
        return lines(
            { "SELECT i.\"Invoice no\", i.\"Invoice date\", i.Customer, i.Total, i.Rest, i.Due, "
              "r.\"Date 1\", r.\"Date 2\", r.\"Date 3\"",
              "FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON (i.\"Invoice no\" = r.Source)" });
    }
    static QString whereLine()
    {
        // The filter's first part keeps invoices that are either unpaid or paid with a positive
        // rest and that carry a number.
        return str("WHERE i.Document = \"Invoice\" AND ((i.Paid = NULL) OR (i.Rest > 0)) AND "
                   "(i.\"Invoice no\" <> NULL)");
    }
    static QString andLine()
    {
        // The second part drops archived heads, heads due on or after :LIMIT, heads already
        // reminded four times and customers whose upper-case name starts with STANDARD.
        return str("AND (i.Archived = NULL) AND (i.Due < :LIMIT) AND ((i.Reminder < 4) OR "
                   "(i.Reminder = NULL)) AND (UPPER(i.Customer) NOT LIKE \"STANDARD%\")");
    }

    // The text written when the window is created: four lines.
    QStringList listAtCreation()
    {
        return firstLines() << whereLine() << andLine() + str(" ORDER BY i.Due");
    }
    // The text of every later run: three lines, the last one ending in the chosen order.
    QStringList listOrderedBy(const char *orderBy)
    {
        return firstLines() << whereLine() + QLatin1Char(' ') + andLine() + str(" ORDER BY ")
            + str(orderBy);
    }

    // Binds :LIMIT to Limit, opens, and returns the invoice numbers in the query's order; the
    // query is left open, so later column() calls read the same result.
    QStringList listed(const QStringList &sql)
    {
        qReminders.setSql(sql);
        qReminders.paramByName(str("LIMIT")).setAsDate(Limit);
        qReminders.open();
        return column(qReminders, "Invoice no");
    }

    // Always writes for invoice 1001, and expects exactly one row to be changed.
    void saveReminderDate(const QStringList &sql, const QDate &day)
    {
        qReminders3.setSql(sql);
        qReminders3.paramByName(str("Number")).setAsString(str("1001"));
        qReminders3.paramByName(str("Dat")).setAsDate(day);
        qReminders3.execSql();
        EXPECT_EQ(qReminders3.rowsAffected(), 1);
    }

    const QDate Limit { 2024, 6, 20 };
    // Members are built in declaration order, so the session exists before qReminders takes a
    // reference to it, and it is destroyed after it.
    std::unique_ptr<db::Session> sIHeadR = iHeadSession("sIHeadR");
    Query qReminders { *sIHeadR };
    Query qReminders3; // default session: Reminders has no password
};

TEST_F(ReminderQueriesTest, ListHoldsOverdueUnpaidInvoicesWithTheirReminderDates)
{
    // Ordered by Due: 1015 (5 May), 1009 (10 May), 1002 (15 May), 1001 (1 June), 1004 (19 June).
    EXPECT_EQ(listed(listAtCreation()), str("1015 1009 1002 1001 1004").split(QLatin1Char(' ')));

    // The fields the window's grid declares, in this order.
    const std::tuple<const char *, FieldType, int> fields[] = {
        { "Invoice no", FieldType::Text, 15 }, { "Invoice date", FieldType::Date, 0 },
        { "Customer", FieldType::Text, 50 },   { "Total", FieldType::Currency, 0 },
        { "Rest", FieldType::Currency, 0 },    { "Due", FieldType::Date, 0 },
        { "Date 1", FieldType::Date, 0 },      { "Date 2", FieldType::Date, 0 },
        { "Date 3", FieldType::Date, 0 },
    };
    // Text fields carry their declared length; date and currency fields report a size of 0.
    ASSERT_EQ(qReminders.fieldCount(), 9);
    for (int i = 0; i < 9; ++i) {
        const auto &[name, type, size] = fields[i];
        EXPECT_EQ(qReminders.fieldDefs()[i].name, str(name));
        EXPECT_EQ(qReminders.fieldDefs()[i].type, type) << name;
        EXPECT_EQ(qReminders.fieldDefs()[i].size, size) << name;
    }
    // Only 1002, third by due date, has a Reminders row; every other row's dates come back NULL
    // and read as empty.
    EXPECT_EQ(column(qReminders, "Date 1"), lines({ "", "", "2024-06-01", "", "" }));
    EXPECT_EQ(column(qReminders, "Date 2"), lines({ "", "", "2024-06-10", "", "" }));
    EXPECT_EQ(column(qReminders, "Date 3"), lines({ "", "", "", "", "" }));
    // Only 1002 has a Rest; a NULL Rest reads as empty text, not as 0.
    EXPECT_EQ(column(qReminders, "Rest"), lines({ "", "", "40", "", "" }));

    // The orders a click on a column title chooses.
    EXPECT_EQ(listed(listOrderedBy("i.\"Invoice date\"")),
              str("1004 1009 1015 1002 1001").split(QLatin1Char(' ')));
    // By customer name: Acme, Bolt, Crane, Delta, then "Mr Standard".
    EXPECT_EQ(listed(listOrderedBy("i.Customer")),
              str("1001 1002 1004 1009 1015").split(QLatin1Char(' ')));
    // By total: 50, 75, 100, 150, 300.
    EXPECT_EQ(listed(listOrderedBy("i.Total")),
              str("1004 1009 1001 1002 1015").split(QLatin1Char(' ')));
    EXPECT_EQ(listed(listOrderedBy("i.Due")),
              str("1015 1009 1002 1001 1004").split(QLatin1Char(' ')));
}

TEST_F(ReminderQueriesTest, SkipTakesAnInvoiceOffTheList)
{
    // A Reminder of 4 fails the filter's "Reminder < 4" test, so this update takes the invoice off
    // the list.
    qReminders.setSql(
        lines({ "UPDATE IHEAD", "SET Reminder = 4", "WHERE \"Invoice no\" = :Number" }));
    qReminders.paramByName(str("Number")).setAsString(str("1009"));
    qReminders.execSql();
    EXPECT_EQ(qReminders.rowsAffected(), 1);
    EXPECT_EQ(listed(listOrderedBy("i.Due")), str("1015 1002 1001 1004").split(QLatin1Char(' ')));
}

TEST_F(ReminderQueriesTest, PrintedRemindersRecordTheirDates)
{
    // Adds 1001's first Reminders row; the later reminders update that same row.
    saveReminderDate(
        lines({ "INSERT INTO REMINDERS", "(Source, \"Date 1\") VALUES(:Number, :Dat)" }),
        QDate(2024, 6, 21));
    // The invoice stays listed, now with its first reminder's date.
    EXPECT_EQ(listed(listOrderedBy("i.Due")),
              str("1015 1009 1002 1001 1004").split(QLatin1Char(' ')));
    // The new date shows in fourth place, which is 1001's place in due-date order.
    EXPECT_EQ(column(qReminders, "Date 1"), lines({ "", "", "2024-06-01", "2024-06-21", "" }));
    EXPECT_EQ(column(qReminders, "Date 2"), lines({ "", "", "2024-06-10", "", "" }));

    // Each UPDATE matches by Source, and 1001 has one Reminders row, so each changes exactly one
    // row.
    saveReminderDate(
        lines({ "UPDATE REMINDERS", "SET \"Date 2\" = :Dat", "WHERE Source = :Number" }),
        QDate(2024, 6, 28));
    saveReminderDate(
        lines({ "UPDATE REMINDERS", "SET \"Date 3\" = :Dat", "WHERE Source = :Number" }),
        QDate(2024, 7, 5));
    // Reopens the list so that it shows the dates written since; the returned numbers are read
    // again on the next line.
    listed(listOrderedBy("i.Due"));
    EXPECT_EQ(column(qReminders, "Invoice no"),
              str("1015 1009 1002 1001 1004").split(QLatin1Char(' ')));
    EXPECT_EQ(column(qReminders, "Date 1"), lines({ "", "", "2024-06-01", "2024-06-21", "" }));
    EXPECT_EQ(column(qReminders, "Date 2"), lines({ "", "", "2024-06-10", "2024-06-28", "" }));
    EXPECT_EQ(column(qReminders, "Date 3"), lines({ "", "", "", "2024-07-05", "" }));
}

// ---------------------------------------------------------------------------------------------
// Finance charging

TEST_F(ProgramQueriesTest, FinanceCandidatesArePaidLateInFullAndNotYetHandled)
{
    // In the finance query, Total * Rta * Delay > threshold * 36000 means the interest at 8 % over
    // Delay days exceeds the threshold. Head 57 gives 1000 * 8 * 30 / 36000 = 6.6667.
    const QDate paid(2024, 3, 31);
    addHeads({
        { .number = str("57"),
          .total = 1000,
          .paid = paid,
          .rest = 0.0,
          .delay = 30 }, // interest 6.6667
        { .number = str("58"), .total = 2000, .paid = paid, .delay = 20 }, // 8.8889, no rest
        { .number = str("59"), .total = 1000, .paid = paid, .rest = 100.0, .delay = 30 },
        { .number = str("60"), .total = 1000, .paid = paid, .rest = -5.0, .delay = 30 },
        { .number = str("61"), .total = 1000, .paid = paid, .rest = 0.0, .delay = -3 }, // paid
                                                                                        // early
        { .number = str("62"), .total = 1000, .paid = paid, .rest = 0.0, .delay = 0 },
        { .number = str("63"), .total = 1000 }, // never paid
        { .document = str("Receipt"), .number = str("64"), .total = 1000, .paid = paid },
        { .number = str("65"),
          .total = 1000,
          .paid = paid,
          .rest = 0.0,
          .interestCharged = 0.0,
          .delay = 30 },
        { .number = str("66"),
          .total = 1000,
          .paid = paid,
          .rest = 0.0,
          .interestCharged = 6.67,
          .delay = 30 },
    });
    const auto sInv = iHeadSession("sInv");
    Query qInv(*sInv);
    qInv.setDatabaseName(folder.path());
    const auto candidates = [&qInv](const char *threshold) {
        // Selects paid heads with no rest left (0 or NULL), interest over the threshold, and no
        // "Interest charged" yet, not even 0.
        qInv.setSql(lines({ "SELECT * ", "FROM IHEAD ",
                            "WHERE ((Paid <> NULL) AND ((Rest = 0) OR (Rest = NULL)) AND ((Total * "
                            ":Rta * Delay) > :Trosk) AND (\"Interest charged\" = NULL))" }));
        qInv.paramByName(str("Rta")).setAsFloat(8.0);
        // Multiplies the threshold by 36000 while keeping the currency scale; for example, 6.00
        // becomes 216000.00, so the interest itself never has to be divided.
        qInv.paramByName(str("Trosk"))
            .setAsCurrency(Currency::fromScaled(money(threshold).scaled() * 36000));
        qInv.open();
        return column(qInv, "Invoice no");
    };
    const auto update = [&qInv](const char *set, const char *number) {
        qInv.setSql(lines({ "UPDATE IHEAD", set, "WHERE \"Invoice no\" = :Number" }));
        qInv.paramByName(str("Number")).setAsString(str(number));
        qInv.execSql();
        EXPECT_EQ(qInv.rowsAffected(), 1);
    };

    // 57 (6.6667) and 58 (8.8889) pass. 59 and 60 have a nonzero rest, 61 and 62 give a product of
    // 0 or less, 63 is not paid, and 64's NULL Delay makes the product NULL. 65 and 66 already
    // have an "Interest charged" value.
    EXPECT_EQ(candidates("6.00"), lines({ "57", "58" })); // the table's natural order
    // SELECT * gives every column of IHEAD, 22 of them.
    EXPECT_EQ(qInv.fieldCount(), 22);
    // At 7.00, 57's 6.6667 no longer passes.
    EXPECT_EQ(candidates("7.00"), lines({ "58" }));

    // An "Interest charged" of 0 records that the head was handled without charging, and takes it
    // out of the candidates.
    update("SET \"Interest charged\" = 0", "57"); // skipped
    qInv.paramByName(str("Summa")).setAsCurrency(money("8.8889"));
    update("SET \"Interest charged\" = :Summa", "58"); // charged
    // With a threshold of 0, both heads are now excluded because their "Interest charged" is no
    // longer NULL.
    EXPECT_EQ(candidates("0"), QStringList());

    // Reads the values back through a table on the same session, to tell the stored 0 from a NULL.
    db::Table heads(*sInv);
    heads.setDatabaseName(folder.path());
    heads.setTableName(IHead);
    heads.open();
    ASSERT_TRUE(heads.locate(str("Invoice no"), str("57")));
    EXPECT_FALSE(heads.fieldByName(str("Interest charged")).isNull());
    EXPECT_EQ(heads.fieldByName(str("Interest charged")).asCurrency(), Currency());
    ASSERT_TRUE(heads.locate(str("Invoice no"), str("58")));
    EXPECT_EQ(heads.fieldByName(str("Interest charged")).asCurrency(), money("8.8889"));
}

// ---------------------------------------------------------------------------------------------
// A customer's invoices

TEST_F(ProgramQueriesTest, CustomerInvoiceListIsOrderedByDue)
{
    // "Customer no" is text, so "12" and "0013" are other customers than "0012".
    addHeads({
        { .number = str("A"), .due = QDate(2024, 3, 1), .customerNo = str("0012"), .total = 10 },
        { .number = str("B"), .due = QDate(2024, 1, 15), .customerNo = str("0012"), .total = 20 },
        { .number = str("C"),
          .invoiceDate = QDate(2024, 1, 21),
          .due = QDate(2024, 2, 20),
          .customerNo = str("0012"),
          .total = 30,
          .paid = QDate(2024, 2, 25),
          .delay = 5 },
        { .number = str("D"),
          .due = QDate(2024, 1, 1),
          .customerNo = str("12") }, // another customer
        { .number = str("E"), .due = QDate(2024, 1, 1), .customerNo = str("0013") },
    });
    const auto sInvoices = iHeadSession("sInvoices");
    Query qInvoices(*sInvoices);
    qInvoices.setDatabaseName(folder.path());
    // Here the text is built with clearSql() followed by addSql() for each line, rather than with
    // setSql().
    qInvoices.clearSql();
    for (const char *line : { "SELECT \"Invoice no\", \"Invoice date\", Total, Due, Paid, Delay",
                              "FROM IHEAD ", "WHERE \"Customer no\" = :CustNo ORDER BY Due" })
        qInvoices.addSql(str(line));
    qInvoices.paramByName(str("CustNo")).setAsString(str("0012"));
    qInvoices.open();

    QStringList names;
    for (const db::FieldDef &def : qInvoices.fieldDefs())
        names << def.name;
    EXPECT_EQ(names, lines({ "Invoice no", "Invoice date", "Total", "Due", "Paid", "Delay" }));
    // Ordered by Due: B (15 Jan), C (20 Feb), A (1 Mar).
    EXPECT_EQ(column(qInvoices, "Invoice no"), lines({ "B", "C", "A" }));
    EXPECT_EQ(column(qInvoices, "Invoice date"), lines({ "", "2024-01-21", "" }));
    EXPECT_EQ(column(qInvoices, "Total"), lines({ "20", "30", "10" }));
    EXPECT_EQ(column(qInvoices, "Paid"), lines({ "", "2024-02-25", "" }));
    EXPECT_EQ(column(qInvoices, "Delay"), lines({ "", "5", "" }));

    qInvoices.close();
    // Closes before binding the new number, then reopens; a customer with no invoices gives an
    // empty result.
    qInvoices.paramByName(str("CustNo")).setAsString(str("0099"));
    qInvoices.open();
    EXPECT_TRUE(qInvoices.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The plans the store chooses for the receivables queries: each reads through its own index, so
// it stays fast on a table of many years.

TEST_F(ProgramQueriesTest, ReceivablesQueriesReadThroughTheirIndexes)
{
    const auto session = iHeadSession("sPlans");
    // Rewrites the program's SQL into the store's SQL and acquires each table it names in the
    // session, then collects the EXPLAIN QUERY PLAN rows. Column 3 holds SQLite's text description
    // of each step.
    const auto planOf = [&](const QStringList &lines) {
        const db::sql::Statement statement
            = db::sql::rewriteStatement(lines.join(QLatin1Char('\n')));
        QList<db::TableRef> tables;
        for (const QString &table : statement.tables)
            tables << session->acquireTable(folder.path(), table);
        QString plan;
        {
            // The block ends the statement's lifetime before the tables are released.
            db::Statement explain(session->connection(),
                                  QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql);
            while (explain.step())
                plan += explain.text(3) + QLatin1Char('\n');
        }
        for (const db::TableRef &ref : tables)
            session->releaseTable(ref);
        return plan;
    };
    const struct
    {
        QStringList sql;
        const char *index;
    } cases[] = {
        { lines({ "Select SUM(Total)AS Summerat FROM IHEAD", " WHERE",
                  " ((Archived = :Nolldatum) OR (Archived = NULL))", " AND (Printed = True)",
                  " And (Rest = NULL)", " AND (Document = \"Invoice\")" }),
          "COVERING INDEX Quick sum (Archived=? AND Printed=? AND Document=? AND Rest=?)" },
        { lines({ "Select SUM(Rest)AS Kvar FROM IHEAD", " WHERE",
                  " ((Archived = :Nolldatum) OR (Archived = NULL))", " AND (Printed = True)",
                  " AND (Document = \"Invoice\")" }),
          "COVERING INDEX Quick sum (Archived=? AND Printed=? AND Document=?)" },
        // the quick sum's amounts by days past due
        { lines({ "Select",
                  " SUM(CASE WHEN (Due >= :Today) OR (Due = NULL) THEN COALESCE(Rest, "
                  "Total) ELSE 0 END) AS NotDue,",
                  " SUM(CASE WHEN Due < :Day90 THEN COALESCE(Rest, Total) ELSE 0 END) AS Over90",
                  " FROM IHEAD", " WHERE", " ((Archived = :Nolldatum) OR (Archived = NULL))",
                  " AND (Printed = True)", " AND (Document = \"Invoice\")" }),
          "COVERING INDEX Quick sum (Archived=? AND Printed=? AND Document=?)" },
        // as the reminders window runs it: with the head's ID, and heads without a customer name
        { lines({ "SELECT i.\"Invoice no\", i.\"Invoice date\", i.Customer, i.Total, i.Rest, "
                  "i.Due, r.\"Date 1\", "
                  "r.\"Date 2\", r.\"Date 3\", i.ID",
                  "FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON (i.\"Invoice no\" = r.Source)",
                  "WHERE i.Document = \"Invoice\" AND ((i.Paid = NULL) OR (i.Rest > 0)) AND "
                  "(i.\"Invoice no\" <> "
                  "NULL) AND (i.Archived = NULL) AND (i.Due < :LIMIT) AND ((i.Reminder < 4) OR "
                  "(i.Reminder = "
                  "NULL)) AND ((i.Customer = NULL) OR (UPPER(i.Customer) NOT LIKE \"STANDARD%\")) "
                  "ORDER BY i.Due" }),
          "COVERING INDEX Reminder list (Archived=? AND Document=? AND Due<?)" },
        { lines({ "SELECT * ", "FROM IHEAD ",
                  "WHERE ((Paid <> NULL) AND ((Rest = 0) OR (Rest = NULL)) AND ((Total * :Rta * "
                  "Delay) > :Trosk) "
                  "AND (\"Interest charged\" = NULL) AND (Document = \"Invoice\") AND (Delay > "
                  "0))" }),
          "INDEX Finance candidates (Interest charged=?)" },
        { lines({ "SELECT \"Invoice no\", \"Invoice date\", Total, Due, Paid, Delay", "FROM IHEAD ",
                  "WHERE \"Customer no\" = :CustNo ORDER BY Due" }),
          "INDEX Customer no (Customer no=?)" },
    };
    for (const auto &c : cases) {
        const QString plan = planOf(c.sql);
        EXPECT_TRUE(plan.contains(str(c.index))) << c.index << "\n" << plan.toStdString();
        // A plan that starts with "SCAN TABLE" would read the whole table rather than use an
        // index.
        EXPECT_FALSE(plan.startsWith(str("SCAN TABLE"))) << plan.toStdString();
    }
}
