/*
 * Tests that a table or query given expected field definitions refuses to open with a
 * StructureMismatch error naming the first differing field, and opens when the named fields match.
 * Before each test the fixture creates a Taxes table in a temporary folder, with a 50-character
 * Description and a currency Percent. Each test then opens that table with different expectations
 * and compares the exact message. A separate test checks that a multi-field index with a condition
 * is read back unchanged and survives a restructure that appends a field, and that SQLite's
 * planner uses that index only when the query's conditions imply the index's condition.
 */
#include "EngineError.h"
#include "Query.h"
#include "Sqlite.h"
#include "Table.h"
#include "TableMaintenance.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds a non-required text field; the last value is the fieldNo, which stays 0 here and is set
// to 1-based positions before a restructure.
FieldDef text(const char *name, int size)
{
    return FieldDef { str(name), FieldType::Text, size, false, 0 };
}

FieldDef typed(const char *name, FieldType type)
{
    return FieldDef { str(name), type, 0, false, 0 };
}

// A tax table as an old program left it: a shorter description and the rate as money.
class StructureCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TableStructure taxes;
        taxes.fields = { text("Description", 50), typed("Percent", FieldType::Currency) };
        // The table is written before each test body runs, so every case compares against the same
        // stored structure: Description as String(50) and Percent as Currency.
        TableMaintenance::createTable(session, folder.path(), str("Taxes"), taxes);
    }

    TempFolder folder;
    // Tables and queries in a test open through this one session, so they share its connection.
    Session session { str("sTaxes") };
};

// The error a table's open raised, or an empty text when it opened.
QString openError(Table &table)
{
    try {
        table.open();
        // Closing right after a successful open leaves the table inactive, so the caller's
        // isActive check means the same in both outcomes.
        table.close();
        return QString();
    } catch (const EngineError &error) {
        // An EngineError with another code fails this expectation, but its message is still
        // returned; any other exception type passes through to the test.
        EXPECT_EQ(error.code(), ErrorCode::StructureMismatch);
        return error.message();
    }
}

} // namespace

TEST_F(StructureCheckTest, ATableWhoseFieldsDifferFromTheExpectedOnesDoesNotOpen)
{
    // Each case pairs an expected field list with the exact message, or an empty text when the
    // table must open.
    const struct
    {
        QList<FieldDef> expected;
        QString error;
    } cases[] = {
        { { text("Description", 100), typed("Percent", FieldType::Float) },
          str("Table 'Taxes': field 'Description' is expected as String(100) but is String(50)") },
        { { text("description", 50), typed("Percent", FieldType::Float) },
          str("Table 'Taxes': field 'Percent' is expected as Float but is Currency") },
        { { typed("Description", FieldType::Date) },
          str("Table 'Taxes': field 'Description' is expected as Date but is String(50)") },
        { { text("Code", 10) },
          str("Table 'Taxes': field 'Code' is expected as String(10) but is missing") },
        // what is named matches (names without regard to case); other fields are not checked
        { { text("DESCRIPTION", 50) }, QString() },
        { {}, QString() },
    };
    // The first case reports only Description, although Percent differs too, so the check stops at
    // the first mismatch. The second case names "description" in lower case with size 50, which
    // matches, so the Percent mismatch (Float against Currency) is the one reported.
    for (const auto &c : cases) {
        // A fresh Table per case, so an expectation set in one case never carries over to the
        // next.
        Table taxes(session);
        taxes.setDatabaseName(folder.path());
        taxes.setTableName(str("Taxes"));
        taxes.setExpectedFields(c.expected);
        EXPECT_EQ(openError(taxes), c.error);
        // A refused open must leave the table inactive, and so must a successful one after
        // openError closes it.
        EXPECT_FALSE(taxes.isActive());
    }
    // A refused table is given back whole: it opens again without the expectation.
    Table again(session);
    again.setDatabaseName(folder.path());
    again.setTableName(str("Taxes"));
    // Without setExpectedFields the structure is not checked, so this open throws only if the
    // earlier refusals left the table unusable.
    again.open();
    EXPECT_TRUE(again.isActive());
}

TEST_F(StructureCheckTest, AQueryChecksTheTablesItNames)
{
    Query query(session);
    query.setDatabaseName(folder.path());
    // The SQL names the table in upper case; the error message at the catch repeats the name as
    // the SQL wrote it, not as the table was created.
    query.setSql({ str("SELECT Description, Percent"), str("FROM TAXES WHERE Percent > :Min") });
    query.setParamValue(str("Min"), 0);
    // The expectation is keyed by "Taxes" while the SQL says "TAXES", so tables are matched by
    // name without regard to case.
    query.setExpectedFields(str("Taxes"), { text("Description", 100) });
    try {
        query.open();
        // Reached only if open did not throw.
        ADD_FAILURE() << "the query opened on a table with a shorter description";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.code(), ErrorCode::StructureMismatch);
        EXPECT_EQ(
            error.message(),
            str("Table 'TAXES': field 'Description' is expected as String(100) but is String(50)"));
    }
    // A second call for the same table replaces the first expectation; with both stored fields
    // matched, the query opens.
    query.setExpectedFields(str("Taxes"),
                            { text("Description", 50), typed("Percent", FieldType::Currency) });
    query.open();
    EXPECT_TRUE(query.isActive());
}

TEST(IndexDefinitionTest, AnIndexOfSeveralFieldsWithAConditionIsKeptAndCarriedByARestructure)
{
    TempFolder folder;
    Session session(str("sHeads"));
    TableStructure heads;
    heads.fields
        = { typed("ID", FieldType::AutoInc), text("Document", 15), typed("Due", FieldType::Date),
            typed("Paid", FieldType::Date), typed("Rest", FieldType::Currency) };
    // The fields of the IndexDef are its name, its fields, two flags and a condition; this index
    // covers Document then Due and keeps only rows where Paid is null.
    const IndexDef open {
        str("Open by due"), { str("Document"), str("Due") }, false, true, str("\"Paid\" IS NULL")
    };
    heads.indexes = { IndexDef { str("Due"), { str("Due") }, false, false }, open };
    TableMaintenance::createTable(session, folder.path(), str("Heads"), heads);
    // readStructure must give back both indexes equal to those created, condition included.
    EXPECT_EQ(TableMaintenance::readStructure(session, folder.path(), str("Heads")).indexes,
              heads.indexes);

    // The store takes the index for a query whose conditions imply the index's own.
    const auto plan = [&session, &folder](const QString &where) {
        const TableRef ref = session.acquireTable(folder.path(), str("Heads"));
        Statement explain(session.connection(),
                          str("EXPLAIN QUERY PLAN SELECT * FROM \"%1\".\"Heads\" WHERE %2")
                              .arg(ref.schema, where));
        QString detail;
        while (explain.step())
            detail += explain.text(3);
        session.releaseTable(ref);
        return detail;
    };
    // With Paid IS NULL the query's conditions imply the index's own, so the conditional index may
    // be used; without that condition it must not appear in the plan.
    EXPECT_TRUE(plan(str("Paid IS NULL AND Document = 'Invoice' COLLATE NOCASE"))
                    .contains(str("Open by due")));
    EXPECT_FALSE(plan(str("Document = 'Invoice' COLLATE NOCASE")).contains(str("Open by due")));

    // A restructure that appends a field keeps both indexes as they were.
    TableMaintenance::RestructureOptions options;
    options.structure = heads;
    // A fieldNo of i + 1 carries old field i + 1 into the same place; the appended Delay keeps
    // fieldNo 0, so it starts as a new field.
    for (int i = 0; i < options.structure.fields.size(); ++i)
        options.structure.fields[i].fieldNo = i + 1;
    options.structure.fields.append(typed("Delay", FieldType::Integer));
    TableMaintenance::restructure(session, folder.path(), str("Heads"), options);
    const TableStructure after
        = TableMaintenance::readStructure(session, folder.path(), str("Heads"));
    // Five carried fields plus Delay.
    EXPECT_EQ(after.fields.size(), 6);
    EXPECT_EQ(after.indexes, heads.indexes);
}
