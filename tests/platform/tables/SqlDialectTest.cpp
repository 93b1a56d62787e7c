/*
 * Tests the SQL dialect layer in three parts. The tokenizer splits text into typed tokens, and
 * untokenize joins them back. rewriteStatement turns "= NULL" and "<> NULL" comparisons into IS /
 * IS NOT NULL and True/False into 1/0, and it lists the tables a statement names. translateFilter
 * turns a user filter into a WHERE fragment with quoted field names and numbered bound parameters.
 * Most tests are table-driven: they compare described token lists or texts, and failures go
 * through sqlErrorOf, which expects an EngineError with the SqlError code. The last part runs
 * rewritten and translated texts against a fresh in-memory SQLite database per test
 * (MemoryDatabase, created anew in each fixture), filled by the fixtures' SetUp, so what the texts
 * mean is checked as well as how they look.
 */
#include "SqlDialect.h"

#include "EngineError.h"
#include "FilterCases.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using db::EngineError;
using db::sql::Token;
using Parameters = QList<QPair<QString, QVariant>>;

// Decodes the literal as UTF-8, so sources holding non-ASCII text such as "Räntor_2" or "Åsa"
// reach the code under test as those characters rather than as their bytes.
QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// Keeps the order of the given texts; an empty braced list gives an empty QStringList, which is
// how cases expecting no parameters or no rows are written.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(str(text));
    return list;
}

QString describe(const Token &token)
{
    // Indexed by the numeric value of token.kind, so these names follow the order of Token's
    // kinds.
    static const char *const kinds[] = { "Identifier", "QuotedIdentifier", "String", "Number",
                                         "Parameter",  "Operator",         "Space" };
    // A Parameter token whose text is "Number" is described as "Parameter:Number"; the leading ':'
    // of the source is not part of the token text, as the VALUES case shows.
    return QString::fromLatin1(kinds[token.kind]) + u':' + token.text;
}

QStringList describe(const QList<Token> &tokens)
{
    QStringList list;
    for (const Token &token : tokens)
        list.append(describe(token));
    return list;
}

// Space tokens hold whitespace and comments; dropping them lets a text with blanks added by
// untokenize be compared with hand-built tokens that had none.
QList<Token> withoutSpace(const QList<Token> &tokens)
{
    QList<Token> significant;
    for (const Token &token : tokens)
        if (token.kind != Token::Space)
            significant.append(token);
    return significant;
}

// "name=type:value", so a test also sees whether 12 was bound as a number or as a text.
QStringList describe(const Parameters &parameters)
{
    QStringList list;
    for (const auto &[name, value] : parameters)
        list.append(name + u'=' + QString::fromLatin1(value.typeName()) + u':' + value.toString());
    return list;
}

// Runs f and returns the message of the SqlError it throws; fails the test when it throws none.
template<typename F> QString sqlErrorOf(F f)
{
    try {
        f();
    } catch (const EngineError &error) {
        // A non-fatal check, so a wrong error code is reported and the message is still returned
        // to the caller.
        EXPECT_EQ(error.code(), db::ErrorCode::SqlError);
        return error.message();
    }
    // Reached only when f returned normally; the empty result also fails every caller's contains()
    // check, so such a case is reported twice.
    ADD_FAILURE() << "no EngineError thrown";
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Tokenizer

TEST(SqlTokenizer, SplitsTextIntoTokens)
{
    struct Case
    {
        const char *input;
        std::initializer_list<const char *> tokens;
    };
    // Doubled quotes inside strings and quoted names stand for one quote; a "--" comment keeps its
    // newline inside its Space token; "Total*-1" gives '-' as its own operator before an unsigned
    // number; ".5" and "2.5E-2" are whole numbers; letters outside ASCII belong to identifiers.
    const Case cases[] = {
        { "'it''s'", { "String:it's" } },
        { "''", { "String:" } },
        { "\"Invoice \"\"no\"\"\"", { "QuotedIdentifier:Invoice \"no\"" } },
        { "i.\"Invoice no\"", { "Identifier:i", "Operator:.", "QuotedIdentifier:Invoice no" } },
        { "Sum(\"Sum\")AS",
          { "Identifier:Sum", "Operator:(", "QuotedIdentifier:Sum", "Operator:)",
            "Identifier:AS" } },
        { "VALUES(:Number, :Dat)",
          { "Identifier:VALUES", "Operator:(", "Parameter:Number", "Operator:,",
            "Space: ", "Parameter:Dat", "Operator:)" } },
        { "a -- note = NULL\nb", { "Identifier:a", "Space: -- note = NULL\n", "Identifier:b" } },
        { "a/* 'x' */b", { "Identifier:a", "Space:/* 'x' */", "Identifier:b" } },
        { "-- only a comment", { "Space:-- only a comment" } },
        { "x<>1.5", { "Identifier:x", "Operator:<>", "Number:1.5" } },
        { "a<=b>=c!=d||e",
          { "Identifier:a", "Operator:<=", "Identifier:b", "Operator:>=", "Identifier:c",
            "Operator:!=", "Identifier:d", "Operator:||", "Identifier:e" } },
        { "12 .5 1e3 2.5E-2",
          { "Number:12", "Space: ", "Number:.5", "Space: ", "Number:1e3",
            "Space: ", "Number:2.5E-2" } },
        { "Total*-1", { "Identifier:Total", "Operator:*", "Operator:-", "Number:1" } },
        { "Räntor_2 = 'Åsa'",
          { "Identifier:Räntor_2", "Space: ", "Operator:=", "Space: ", "String:Åsa" } },
    };
    // Streaming the input names the failing case among the many compared here.
    for (const Case &c : cases)
        EXPECT_EQ(describe(db::sql::tokenize(str(c.input))), strings(c.tokens)) << c.input;
}

TEST(SqlTokenizer, RejectsTextThatDoesNotSplit)
{
    struct Case
    {
        const char *input;
        const char *message;
    };
    // Positions count from 1 and point at the opening mark: in "WHERE Note = 'abc" the quote is
    // the 14th character. In "'it''" the final two quotes read as an escaped quote, so the string
    // still starts at 14 and never ends.
    const Case cases[] = {
        { "WHERE Note = 'abc", "Unterminated string at character 14" },
        { "WHERE Note = 'it''", "Unterminated string at character 14" },
        { "WHERE \"Invoice no = 1", "Unterminated quoted name at character 7" },
        { "SELECT /* all", "Unterminated comment at character 8" },
        { "WHERE ID = : Number", "A parameter name must follow ':'" },
        { "WHERE ID # 2", "Unexpected character '#'" },
        { "SELECT [Invoice no]", "Unexpected character '['" },
    };
    for (const Case &c : cases) {
        const QString message = sqlErrorOf([&] { db::sql::tokenize(str(c.input)); });
        EXPECT_TRUE(message.contains(str(c.message)))
            << c.input << " gave: " << message.toStdString();
        // Besides the reason, each message has to quote the whole text it failed on.
        EXPECT_TRUE(message.contains(str(c.input))) << "the message shows the text";
    }
}

// Texts with mixed keyword case, no blank before AS, line breaks, both comment styles, doubled
// quotes and an exponent number; each must survive a round trip unchanged.
const char *const programTexts[] = {
    "SELECT Sum(\"Sum\")AS Total FROM TRow",
    "Select SUM(Total)AS Summerat FROM IHEAD\n WHERE\n ((Archived = :Nolldatum) OR (Archived = "
    "NULL))"
    "\n AND (Printed = True)\n And (Rest = NULL)\n AND (Document = \"Invoice\")",
    "INSERT INTO REMINDERS\n(Source, \"Date 1\") VALUES(:Number, :Dat)",
    "SELECT * -- every field\nFROM IHEAD /* heads */ WHERE Note = 'it''s' AND \"a\"\"b\" = 1.5e3",
};

TEST(SqlTokenizer, UntokenizeGivesBackTheText)
{
    // An exact round trip means Space tokens keep whitespace and comments verbatim and untokenize
    // doubles quotes again inside strings and quoted names.
    for (const char *text : programTexts)
        EXPECT_EQ(db::sql::untokenize(db::sql::tokenize(str(text))), str(text));
}

TEST(SqlTokenizer, UntokenizeSeparatesTokensThatWouldReadAsOne)
{
    struct Case
    {
        QList<Token> tokens;
        const char *sql;
    };
    const Case cases[] = {
        { { { Token::Identifier, str("x") },
            { Token::Identifier, str("IS") },
            { Token::Identifier, str("NULL") } },
          "x IS NULL" },
        { { { Token::Parameter, str("A") },
            { Token::Identifier, str("AND") },
            { Token::Number, str("1") } },
          ":A AND 1" },
        { { { Token::String, str("a") }, { Token::String, str("b") } }, "'a' 'b'" },
        { { { Token::QuotedIdentifier, str("a") }, { Token::QuotedIdentifier, str("b") } },
          "\"a\" \"b\"" },
        { { { Token::Operator, str("<") }, { Token::Operator, str(">") } }, "< >" },
        { { { Token::Operator, str("-") }, { Token::Operator, str("-") } }, "- -" },
        { { { Token::Operator, str("/") }, { Token::Operator, str("*") } }, "/ *" },
        { { { Token::Number, str("1") }, { Token::Operator, str(".") } }, "1 ." },
        // A dot before digits would begin a number (".5").
        { { { Token::Identifier, str("t") },
            { Token::Operator, str(".") },
            { Token::Number, str("5") } },
          "t. 5" },
        // Nothing is added where the tokens read back as they are.
        { { { Token::Identifier, str("x") },
            { Token::Operator, str("=") },
            { Token::String, str("a'b") },
            { Token::Operator, str(")") },
            { Token::Operator, str("-") } },
          "x='a''b')-" },
    };
    for (const Case &c : cases) {
        const QString sql = db::sql::untokenize(c.tokens);
        EXPECT_EQ(sql, str(c.sql));
        // A second check that the text with its added blanks splits back into exactly the tokens
        // it came from.
        EXPECT_EQ(describe(withoutSpace(db::sql::tokenize(sql))), describe(c.tokens))
            << "the text reads back as the same tokens";
    }
}

// ---------------------------------------------------------------------------------------------
// Statements

TEST(SqlRewrite, RewritesStatementsAndNamesTheirTables)
{
    struct Case
    {
        const char *input;
        const char *sql;
        std::initializer_list<const char *> tables;
    };
    // Tables are listed in order of first appearance, from joins, subqueries, INSERT ... SELECT
    // and statements after ';', without quotes. A name seen again in another letter case is
    // dropped, keeping the first spelling (IHEAD, then ihead). NULL comparisons are rewritten on
    // either side, keeping the NULL word's own case ("IS null"). "!=" rewrites like "<>". A
    // qualified or quoted True/False names a field and stays. Everything else, blanks included, is
    // copied as it was.
    const Case cases[] = {
        { "SELECT Sum(\"Sum\")AS Total FROM TRow",
          "SELECT Sum(\"Sum\")AS Total FROM TRow",
          { "TRow" } },
        { "SELECT i.\"Invoice no\", i.\"Invoice date\", i.Customer, i.Total, i.Rest, i.Due, "
          "r.\"Date 1\", r.\"Date 2\", r.\"Date 3\"\n"
          "FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON (i.\"Invoice no\" = r.Source)\n"
          "WHERE i.Document = \"Invoice\" AND ((i.Paid = NULL) OR (i.Rest > 0)) AND "
          "(i.\"Invoice no\" <> NULL)\n"
          "AND (i.Archived = NULL) AND (i.Due < :LIMIT) AND ((i.Reminder < 4) OR (i.Reminder = "
          "NULL)) AND (UPPER(i.Customer) NOT LIKE \"STANDARD%\") ORDER BY i.Due",
          "SELECT i.\"Invoice no\", i.\"Invoice date\", i.Customer, i.Total, i.Rest, i.Due, "
          "r.\"Date 1\", r.\"Date 2\", r.\"Date 3\"\n"
          "FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON (i.\"Invoice no\" = r.Source)\n"
          "WHERE i.Document = \"Invoice\" AND ((i.Paid IS NULL) OR (i.Rest > 0)) AND "
          "(i.\"Invoice no\" IS NOT NULL)\n"
          "AND (i.Archived IS NULL) AND (i.Due < :LIMIT) AND ((i.Reminder < 4) OR (i.Reminder IS "
          "NULL)) AND (UPPER(i.Customer) NOT LIKE \"STANDARD%\") ORDER BY i.Due",
          { "IHEAD", "REMINDERS" } },
        { "UPDATE IHEAD\nSET Reminder = 4\nWHERE \"Invoice no\" = :Number",
          "UPDATE IHEAD\nSET Reminder = 4\nWHERE \"Invoice no\" = :Number",
          { "IHEAD" } },
        { "INSERT INTO REMINDERS\n(Source, \"Date 1\") VALUES(:Number, :Dat)",
          "INSERT INTO REMINDERS\n(Source, \"Date 1\") VALUES(:Number, :Dat)",
          { "REMINDERS" } },
        { "SELECT * \nFROM IHEAD \nWHERE ((Paid <> NULL) AND ((Rest = 0) OR (Rest = NULL)) AND "
          "((Total * :Rta * Delay) > :Trosk) AND (\"Interest charged\" = NULL))",
          "SELECT * \nFROM IHEAD \nWHERE ((Paid IS NOT NULL) AND ((Rest = 0) OR (Rest IS NULL)) "
          "AND "
          "((Total * :Rta * Delay) > :Trosk) AND (\"Interest charged\" IS NULL))",
          { "IHEAD" } },
        { "UPDATE IHEAD\nSET \"Interest charged\" = :Summa\nWHERE \"Invoice no\" = :Number",
          "UPDATE IHEAD\nSET \"Interest charged\" = :Summa\nWHERE \"Invoice no\" = :Number",
          { "IHEAD" } },
        { "Select SUM(Total)AS Summerat FROM IHEAD\n WHERE\n ((Archived = :Nolldatum) OR (Archived "
          "= "
          "NULL))\n AND (Printed = True)\n And (Rest = NULL)\n AND (Document = \"Invoice\")",
          "Select SUM(Total)AS Summerat FROM IHEAD\n WHERE\n ((Archived = :Nolldatum) OR (Archived "
          "IS "
          "NULL))\n AND (Printed = 1)\n And (Rest IS NULL)\n AND (Document = \"Invoice\")",
          { "IHEAD" } },
        { "SELECT \"Invoice no\", \"Invoice date\", Total, Due, Paid, Delay\nFROM IHEAD \nWHERE "
          "\"Customer no\" = :CustNo ORDER BY Due",
          "SELECT \"Invoice no\", \"Invoice date\", Total, Due, Paid, Delay\nFROM IHEAD \nWHERE "
          "\"Customer no\" = :CustNo ORDER BY Due",
          { "IHEAD" } },
        // In the SET list "= NULL" assigns; after WHERE it compares.
        { "UPDATE IHEAD SET Archived = NULL, Paid=NULL WHERE Rest = NULL",
          "UPDATE IHEAD SET Archived = NULL, Paid=NULL WHERE Rest IS NULL",
          { "IHEAD" } },
        // Comparisons inside an assigned value still compare.
        { "UPDATE IHEAD SET Rest = (SELECT Sum(\"Sum\") FROM IROW WHERE IROW.Price = NULL), "
          "Archived = CASE WHEN Paid = NULL THEN NULL ELSE Paid END",
          "UPDATE IHEAD SET Rest = (SELECT Sum(\"Sum\") FROM IROW WHERE IROW.Price IS NULL), "
          "Archived = CASE WHEN Paid IS NULL THEN NULL ELSE Paid END",
          { "IHEAD", "IROW" } },
        { "select * from ihead where paid=null and printed = true or archived != null",
          "select * from ihead where paid IS null and printed = 1 or archived IS NOT null",
          { "ihead" } },
        { "SELECT * FROM IHEAD WHERE NULL = Paid AND NULL<>Archived",
          "SELECT * FROM IHEAD WHERE NULL IS Paid AND NULL IS NOT Archived",
          { "IHEAD" } },
        // NULL that is only part of an operand is left alone.
        { "SELECT * FROM IHEAD WHERE Rest = NULL + 1",
          "SELECT * FROM IHEAD WHERE Rest = NULL + 1",
          { "IHEAD" } },
        { "SELECT t.\"True\", t.False FROM Flags t WHERE t.True = True AND t.False <> FALSE",
          "SELECT t.\"True\", t.False FROM Flags t WHERE t.True = 1 AND t.False <> 0",
          { "Flags" } },
        // Strings and comments are not read.
        { "SELECT * -- every field = NULL\nFROM IHEAD /* heads, FROM Other */ WHERE Note = 'x = "
          "NULL'",
          "SELECT * -- every field = NULL\nFROM IHEAD /* heads, FROM Other */ WHERE Note = 'x = "
          "NULL'",
          { "IHEAD" } },
        { "SELECT * FROM IHEAD AS h, IROW r, \"Printhead\" WHERE h.ID = r.ID",
          "SELECT * FROM IHEAD AS h, IROW r, \"Printhead\" WHERE h.ID = r.ID",
          { "IHEAD", "IROW", "Printhead" } },
        { "SELECT * FROM IHEAD h INNER JOIN IROW r ON h.ID = r.ID JOIN Customer c USING (ID), "
          "Taxes",
          "SELECT * FROM IHEAD h INNER JOIN IROW r ON h.ID = r.ID JOIN Customer c USING (ID), "
          "Taxes",
          { "IHEAD", "IROW", "Customer", "Taxes" } },
        { "DELETE FROM IROW WHERE ID = :ID", "DELETE FROM IROW WHERE ID = :ID", { "IROW" } },
        { "SELECT * FROM (SELECT ID FROM IROW) x, IHEAD WHERE ID IN (SELECT ID FROM Archive, Old)",
          "SELECT * FROM (SELECT ID FROM IROW) x, IHEAD WHERE ID IN (SELECT ID FROM Archive, Old)",
          { "IROW", "IHEAD", "Archive", "Old" } },
        { "SELECT * FROM (IHEAD h JOIN IROW r ON h.ID = r.ID) ORDER BY h.ID, r.Item",
          "SELECT * FROM (IHEAD h JOIN IROW r ON h.ID = r.ID) ORDER BY h.ID, r.Item",
          { "IHEAD", "IROW" } },
        { "SELECT * FROM IHEAD a JOIN ihead b ON a.ID = b.ID",
          "SELECT * FROM IHEAD a JOIN ihead b ON a.ID = b.ID",
          { "IHEAD" } },
        { "INSERT INTO Printrow SELECT * FROM IROW WHERE ID = :ID",
          "INSERT INTO Printrow SELECT * FROM IROW WHERE ID = :ID",
          { "Printrow", "IROW" } },
        { "DELETE FROM A; UPDATE B SET x = NULL WHERE y = NULL",
          "DELETE FROM A; UPDATE B SET x = NULL WHERE y IS NULL",
          { "A", "B" } },
    };
    for (const Case &c : cases) {
        // statement.sql is the rewritten text and statement.tables the table list checked on the
        // next lines.
        const db::sql::Statement statement = db::sql::rewriteStatement(str(c.input));
        EXPECT_EQ(statement.sql, str(c.sql)) << c.input;
        EXPECT_EQ(statement.tables, strings(c.tables)) << c.input;
    }
}

TEST(SqlRewrite, ReportsTextThatDoesNotSplit)
{
    // A tokenizer error is not caught inside rewriteStatement; its message reaches the caller
    // unchanged at the start.
    const QString message = sqlErrorOf(
        [] { db::sql::rewriteStatement(QStringLiteral("SELECT * FROM IHEAD WHERE Note = 'x")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Unterminated string"))) << message.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Filters

const QStringList invoiceFields
    = strings({ "ID", "Customer", "Invoice no", "Archived", "Printed", "Total", "Contact" });

TEST(SqlFilter, TranslatesFilters)
{
    struct Case
    {
        const char *filter;
        bool caseInsensitive;
        const char *where;
        std::initializer_list<const char *> parameters;
    };
    // Field names match in any letter case and are written in the field list's spelling within
    // double quotes. Numbers become parameters, integral ones as qlonglong and others as double,
    // and "-3" binds as one value while "- -ID" keeps its operators. A trailing '*' after = or <>
    // means "starts with": 'standard*' becomes substr(field,1,8) compared with "standard". '**'
    // compares a one-character prefix "*", and a '*' elsewhere, or with '<', is literal. A
    // constant on the left is moved right with the operator turned: "10 < ID" gives "ID" > :flt1.
    // Text comparisons are wrapped in ifnull(..., '' op :p), so a NULL field compares like an
    // empty text. COLLATE NOCASE is added only when case is ignored and text is compared, after
    // parentheses around an expression. Case-sensitive LIKE becomes GLOB, with '*' and '['
    // bracketed, '_' as '?' and '%' as '*'.
    const Case cases[] = {
        { "Archived = NULL", false, "\"Archived\" IS NULL", {} },
        { "Archived <> NULL", false, "\"Archived\" IS NOT NULL", {} },
        { "archived IS NOT NULL", false, "\"Archived\" IS NOT NULL", {} },
        { "Printed = False", false, "\"Printed\" = 0", {} },
        { "Printed = TRUE", true, "\"Printed\" = 1", {} },
        { "ID = 12", false, "\"ID\" = :flt1", { "flt1=qlonglong:12" } },
        { "ID = -3", false, "\"ID\" = :flt1", { "flt1=qlonglong:-3" } },
        { "Total > 60.5", false, "\"Total\" > :flt1", { "flt1=double:60.5" } },
        { "Archived = NULL AND Customer <> 'standard*' AND \"Invoice no\" <> ''",
          true,
          "\"Archived\" IS NULL AND ifnull(substr(\"Customer\",1,8) COLLATE NOCASE <> :flt1, '' <> "
          ":flt1) AND ifnull(\"Invoice no\" COLLATE NOCASE <> :flt2, '' <> :flt2)",
          { "flt1=QString:standard", "flt2=QString:" } },
        { "Archived = NULL AND Customer <> 'standard*' AND \"Invoice no\" <> ''",
          false,
          "\"Archived\" IS NULL AND ifnull(substr(\"Customer\",1,8) <> :flt1, '' <> :flt1) AND "
          "ifnull(\"Invoice no\" <> :flt2, '' <> :flt2)",
          { "flt1=QString:standard", "flt2=QString:" } },
        { "customer = 'Stan*'",
          false,
          "ifnull(substr(\"Customer\",1,4) = :flt1, '' = :flt1)",
          { "flt1=QString:Stan" } },
        // The length is counted in characters, as SQLite's substr counts them.
        { "Customer = 'Å\xF0\x9D\x84\x9E*'",
          false,
          "ifnull(substr(\"Customer\",1,2) = :flt1, '' = :flt1)",
          { "flt1=QString:Å\xF0\x9D\x84\x9E" } },
        { "Customer = 'a*b'",
          false,
          "ifnull(\"Customer\" = :flt1, '' = :flt1)",
          { "flt1=QString:a*b" } },
        { "Customer = '**'",
          false,
          "ifnull(substr(\"Customer\",1,1) = :flt1, '' = :flt1)",
          { "flt1=QString:*" } },
        { "Customer < 'B*'",
          false,
          "ifnull(\"Customer\" < :flt1, '' < :flt1)",
          { "flt1=QString:B*" } },
        { "'acme' = Customer",
          true,
          "ifnull(\"Customer\" COLLATE NOCASE = :flt1, '' = :flt1)",
          { "flt1=QString:acme" } },
        { "10 < ID", false, "\"ID\" > :flt1", { "flt1=qlonglong:10" } },
        { "- -ID = 3", false, "- -\"ID\" = :flt1", { "flt1=qlonglong:3" } },
        { "(Total * 2 >= 100) OR NOT (Printed = True)",
          false,
          "(\"Total\" * :flt1 >= :flt2) OR NOT (\"Printed\" = 1)",
          { "flt1=qlonglong:2", "flt2=qlonglong:100" } },
        { "Customer LIKE 'St_n%'",
          true,
          "ifnull(\"Customer\" LIKE :flt1, '' LIKE :flt1)",
          { "flt1=QString:St_n%" } },
        { "Customer LIKE 'A*[_%'",
          false,
          "ifnull(\"Customer\" GLOB :flt1, '' GLOB :flt1)",
          { "flt1=QString:A[*][[]?*" } },
        { "Customer NOT LIKE 'st%'",
          true,
          "ifnull(\"Customer\" NOT LIKE :flt1, '' NOT LIKE :flt1)",
          { "flt1=QString:st%" } },
        { "Customer IN ('acme', 'beta')",
          true,
          "ifnull(\"Customer\" COLLATE NOCASE IN (:flt1, :flt2), '' IN (:flt1, :flt2))",
          { "flt1=QString:acme", "flt2=QString:beta" } },
        { "ID NOT BETWEEN 2 AND 4",
          true,
          "\"ID\" NOT BETWEEN :flt1 AND :flt2",
          { "flt1=qlonglong:2", "flt2=qlonglong:4" } },
        { "UPPER(Customer) = 'ACME'",
          false,
          "ifnull(upper(\"Customer\") = :flt1, '' = :flt1)",
          { "flt1=QString:ACME" } },
        { "Customer || '!' = 'acme!'",
          true,
          "ifnull((\"Customer\" || :flt1) COLLATE NOCASE = :flt2, '' = :flt2)",
          { "flt1=QString:!", "flt2=QString:acme!" } },
        { "Customer = Contact", true, "\"Customer\" COLLATE NOCASE = \"Contact\"", {} },
        { "Customer = Contact", false, "\"Customer\" = \"Contact\"", {} },
        { "ID = 3 AND Total = 5",
          true,
          "\"ID\" = :flt1 AND \"Total\" = :flt2",
          { "flt1=qlonglong:3", "flt2=qlonglong:5" } },
        { "  ", true, "", {} },
    };
    for (const Case &c : cases) {
        // Without a fourth argument the parameters are numbered flt1, flt2, … in the order their
        // values appear in the filter.
        const db::sql::Filter filter
            = db::sql::translateFilter(str(c.filter), c.caseInsensitive, invoiceFields);
        EXPECT_EQ(filter.where, str(c.where)) << c.filter << " / " << c.caseInsensitive;
        EXPECT_EQ(describe(filter.parameters), strings(c.parameters)) << c.filter;
    }
}

TEST(SqlFilter, NamesParametersWithTheGivenPrefix)
{
    // The fourth argument replaces the prefix, and numbering still starts at 1.
    const db::sql::Filter filter = db::sql::translateFilter(
        QStringLiteral("ID = 1 OR ID = 2"), false, invoiceFields, QStringLiteral("detail"));
    EXPECT_EQ(filter.where, QStringLiteral("\"ID\" = :detail1 OR \"ID\" = :detail2"));
    EXPECT_EQ(describe(filter.parameters),
              strings({ "detail1=qlonglong:1", "detail2=qlonglong:2" }));
}

TEST(SqlFilter, RejectsFiltersThatDoNotParse)
{
    struct Case
    {
        const char *filter;
        bool caseInsensitive;
        const char *message;
    };
    // Words in double quotes are field names, not text, so "Invoice" is looked up as a field and
    // refused. Parameters are refused because a filter must stand alone. Tokenizer errors pass
    // through with their own wording.
    const Case cases[] = {
        { "Owner = 'x'", false, "\"Owner\" is not a field of the table" },
        { "Document = \"Invoice\"", false, "\"Document\" is not a field of the table" },
        { "Customer = \"Invoice\"", false, "\"Invoice\" is not a field of the table" },
        { "Archived = NULL AND Customer <> Ltd", false, "\"Ltd\" is not a field of the table" },
        { "(Archived = NULL", false, "\")\" is missing at the end" },
        { "Archived = NULL)", false, "unexpected \")\"" },
        { "ID IN (1, 2", false, "\")\" is missing at the end" },
        { "UPPER Customer = 'A'", false, "\"(\" expected before \"Customer\"" },
        { "Archived =", false, "a value is missing at the end" },
        { "Archived = NULL AND", false, "a value is missing at the end" },
        { "AND Archived = NULL", false, "a value is expected before \"AND\"" },
        { "Archived = = NULL", false, "a value is expected before \"=\"" },
        { "ID = 1 ID = 2", false, "unexpected \"ID\"" },
        { "ID = :Number", false, "a filter cannot hold a parameter (:Number)" },
        { "Customer NOT = 'x'", false,
          "NOT after a value must be followed by LIKE, IN or BETWEEN" },
        { "Customer LIKE Contact", false, "LIKE needs a text constant as its pattern" },
        { "ID BETWEEN 1 OR 2", false, "BETWEEN needs AND between its two bounds" },
        { "Customer = 'abc", true, "Unterminated string" },
    };
    for (const Case &c : cases) {
        const QString message = sqlErrorOf(
            [&] { db::sql::translateFilter(str(c.filter), c.caseInsensitive, invoiceFields); });
        EXPECT_TRUE(message.contains(str(c.message)))
            << c.filter << " gave: " << message.toStdString();
    }
}

TEST(SqlFilter, DeepNestingIsRefusedWithAMessage)
{
    // Each shape nested a few times translates; nested thousands of times it fails with the
    // engine's error instead of overflowing the stack.
    struct Shape
    {
        const char *open;
        const char *close;
    };
    // Parentheses, prefix NOT, unary minus and a function call each add one level per repetition.
    const Shape shapes[] = { { "(", ")" }, { "NOT ", "" }, { "- ", "" }, { "UPPER(", ")" } };
    // For parentheses at depth 2 this gives "((ID)) = 1"; for "NOT " at depth 2 it gives "NOT NOT
    // ID = 1".
    const auto nested = [](const Shape &shape, int depth) {
        return str(shape.open).repeated(depth) + QStringLiteral("ID")
            + str(shape.close).repeated(depth) + QStringLiteral(" = 1");
    };
    for (const Shape &shape : shapes) {
        EXPECT_NO_THROW(db::sql::translateFilter(nested(shape, 20), false, invoiceFields))
            << shape.open;
        const QString message = sqlErrorOf(
            [&] { db::sql::translateFilter(nested(shape, 20000), false, invoiceFields); });
        // Only the start of a very long message is printed, since it may repeat the whole
        // 20000-level text.
        EXPECT_TRUE(message.contains(QStringLiteral("nests too deeply")))
            << shape.open << ": " << message.left(200).toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// What the translated texts mean to SQLite

// A plain in-memory SQLite database that runs texts with named parameters.
class MemoryDatabase
{
public:
    // Each instance opens its own empty database, which disappears when the destructor closes the
    // handle; copying is deleted so no two objects close the same handle.
    MemoryDatabase() { sqlite3_open(":memory:", &m_db); }
    ~MemoryDatabase() { sqlite3_close(m_db); }
    MemoryDatabase(const MemoryDatabase &) = delete;
    MemoryDatabase &operator=(const MemoryDatabase &) = delete;

    void exec(const char *sql)
    {
        char *error = nullptr;
        // sqlite3_exec runs every ';'-separated statement in the text, which lets SetUp create
        // tables and insert rows in one call; a failure is recorded without stopping the test.
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << error;
        // Called whether or not an error text was set; sqlite3_free does nothing with a null
        // pointer.
        sqlite3_free(error);
    }

    // The rows of a statement, each row's values joined by '|' (NULL written as NULL).
    QStringList rows(const QString &sql, const Parameters &parameters = {})
    {
        QStringList result;
        sqlite3_stmt *statement = nullptr;
        // Only the first statement of the text is prepared; on failure the test is marked failed
        // and an empty list is returned, which then also fails the caller's comparison.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr)
            != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
            return result;
        }
        // Parameters are bound before the first step; a name the statement lacks stops only that
        // binding, because a fatal assertion inside bind returns from bind alone.
        for (const auto &[name, value] : parameters)
            bind(statement, name, value);
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList values;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // sqlite3_column_text converts every value to text, so numbers come back in
                // SQLite's own text form (42.5, 225), and a null pointer means the value was NULL.
                const auto *text
                    = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
                values.append(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            result.append(values.join(u'|'));
        }
        // The loop also ends on an error, so anything but SQLITE_DONE here is a failed step and is
        // recorded.
        if (step != SQLITE_DONE)
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
        // Finalized on every path after a successful prepare, including after a step error.
        sqlite3_finalize(statement);
        return result;
    }

private:
    void bind(sqlite3_stmt *statement, const QString &name, const QVariant &value)
    {
        // Named parameters are looked up with their ':' prefix; the index is 0 when the statement
        // has no such name.
        const int index
            = sqlite3_bind_parameter_index(statement, (u':' + name).toUtf8().constData());
        ASSERT_GT(index, 0) << "no parameter :" << name.toStdString();
        switch (value.typeId()) {
        // The QVariant's type picks the SQLite storage class: 8.0 and 50.0 in the tests are
        // written as doubles so they bind as REAL, and a plain int would fall to the default case.
        case QMetaType::LongLong:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QString:
            // The UTF-8 bytes live in a temporary that is gone at the end of this statement, so
            // SQLITE_TRANSIENT makes SQLite keep its own copy.
            sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
            break;
        default:
            FAIL() << "unexpected parameter type " << value.typeName();
        }
    }

    sqlite3 *m_db = nullptr;
};

class FilterMeaning : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The columns are exactly the names in invoiceFields; the rows come from filterRows. By
        // SQLite's affinity rules, VARCHAR columns are text, INTEGER is integer, and DATE, BOOLEAN
        // and CURRENCY are numeric.
        db.exec(R"(CREATE TABLE IHEAD (ID INTEGER, Customer VARCHAR(40), "Invoice no" VARCHAR(15),
                                       Archived DATE, Printed BOOLEAN, Total CURRENCY,
                                       Contact VARCHAR(40)))");
        db.exec(filterRows);
    }

    // The IDs of the rows the filter lets through, in ID order.
    QStringList matching(const char *filterText, bool caseInsensitive)
    {
        // Translated against the same field list as the text tests, so each filter case checks the
        // same translation that the SqlFilter tests expect.
        const db::sql::Filter filter
            = db::sql::translateFilter(str(filterText), caseInsensitive, invoiceFields);
        // The fragment is used whole inside parentheses, and ORDER BY ID fixes the order so the
        // IDs can be compared with the case's list.
        return db.rows(QLatin1String("SELECT ID FROM IHEAD WHERE (") + filter.where
                           + QLatin1String(") ORDER BY ID"),
                       filter.parameters);
    }

    MemoryDatabase db;
};

TEST_F(FilterMeaning, FiltersFindTheRowsTheySay)
{
    // Each case from FilterCases.h names a filter, whether case is ignored, and the IDs it must
    // find in filterRows.
    for (const FilterCase &c : filterCases)
        EXPECT_EQ(matching(c.filter, c.caseInsensitive), strings(c.ids))
            << c.filter << " / " << c.caseInsensitive;
}

class StatementMeaning : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rows are chosen to hit each condition of the statements tested below: row 4 has no
        // invoice number, rows 8 and 10 are archived (10 on 1899-12-30), row 6 is a receipt, rows
        // 3, 5 and 11 are paid, and row 11 already has interest charged.
        db.exec(R"(CREATE TABLE IHEAD (ID INTEGER, Document VARCHAR(10), "Invoice no" VARCHAR(15),
                                       "Invoice date" DATE, Customer VARCHAR(40), Total CURRENCY,
                                       Rest CURRENCY, Due DATE, Paid DATE, Archived DATE,
                                       Printed BOOLEAN, Reminder INTEGER, Delay INTEGER,
                                       "Interest charged" CURRENCY);
                   INSERT INTO IHEAD VALUES
                     (1, 'Invoice', '101', '2023-12-10', 'Acme', 100, NULL, '2024-01-10', NULL, NULL, 1, NULL, NULL, NULL),
                     (2, 'Invoice', '102', '2023-12-10', 'Standard AB', 50, NULL, '2024-01-10', NULL, NULL, 1, NULL, NULL, NULL),
                     (3, 'Invoice', '103', '2023-12-05', 'Beta', 70, 20, '2024-01-05', '2024-02-01', NULL, 1, 1, 5, NULL),
                     (4, 'Invoice', NULL, '2023-12-01', 'Gamma', 30, NULL, '2024-01-01', NULL, NULL, 0, NULL, NULL, NULL),
                     (5, 'Invoice', '105', '2023-12-01', 'Delta', 80, 0, '2024-01-01', '2024-01-20', NULL, 1, NULL, 10, NULL),
                     (6, 'Receipt', '106', '2023-12-01', 'Acme', 40, NULL, '2024-01-01', NULL, NULL, 1, NULL, NULL, NULL),
                     (7, 'Invoice', '107', '2024-02-01', 'Omega', 60, NULL, '2024-03-01', NULL, NULL, 1, NULL, NULL, NULL),
                     (8, 'Invoice', '108', '2023-12-02', 'Zeta', 90, NULL, '2024-01-02', NULL, '2024-02-02', 1, NULL, NULL, NULL),
                     (9, 'Invoice', '109', '2023-12-03', 'Eta', 10, NULL, '2024-01-03', NULL, NULL, 1, 4, NULL, NULL),
                     (10, 'Invoice', '110', '2023-12-01', 'Theta', 5, NULL, '2024-01-01', NULL, '1899-12-30', 1, NULL, NULL, NULL),
                     (11, 'Invoice', '111', '2023-12-01', 'Iota', 45, 0, '2024-01-01', '2024-01-15', NULL, 1, NULL, 12, 12.5);
                   CREATE TABLE REMINDERS (Source VARCHAR(15), "Date 1" DATE, "Date 2" DATE,
                                           "Date 3" DATE);
                   CREATE TABLE TRow ("Sum" CURRENCY);
                   INSERT INTO TRow VALUES (12.5), (30);)");
    }

    QStringList run(const char *sql, const Parameters &parameters = {})
    {
        // Only the rewritten text is run; the table list is not used here.
        return db.rows(db::sql::rewriteStatement(str(sql)).sql, parameters);
    }

    MemoryDatabase db;
};

// The same reminder list the rewrite test checks as text. Its "Invoice" and "STANDARD%" are in
// double quotes and name no column; the expected rows below hold only where SQLite reads such a
// word as a string.
const char *const reminderList
    = "SELECT i.\"Invoice no\", i.\"Invoice date\", i.Customer, i.Total, i.Rest, i.Due, r.\"Date "
      "1\", "
      "r.\"Date 2\", r.\"Date 3\"\n"
      "FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON (i.\"Invoice no\" = r.Source)\n"
      "WHERE i.Document = \"Invoice\" AND ((i.Paid = NULL) OR (i.Rest > 0)) AND (i.\"Invoice no\" "
      "<> "
      "NULL) AND (i.Archived = NULL) AND (i.Due < :LIMIT) AND ((i.Reminder < 4) OR (i.Reminder = "
      "NULL)) AND (UPPER(i.Customer) NOT LIKE \"STANDARD%\") ORDER BY i.Due";

// Due dates are ISO texts, so comparing them with this text orders them by date.
const Parameters reminderLimit = { { QStringLiteral("LIMIT"), QStringLiteral("2024-02-01") } };

TEST_F(StatementMeaning, EqualsNullFindsTheRowsWithoutAValue)
{
    const char *sql = "SELECT ID FROM IHEAD WHERE \"Invoice no\" = NULL";
    // After the rewrite only row 4, whose invoice number is NULL, matches.
    EXPECT_EQ(run(sql), strings({ "4" }));
    EXPECT_EQ(db.rows(str(sql)), QStringList()) << "SQLite alone reads = NULL as never true";
    // Rows 8 and 10 are the only ones with an Archived date.
    EXPECT_EQ(run("SELECT count(*) FROM IHEAD WHERE Archived <> NULL"), strings({ "2" }));
}

TEST_F(StatementMeaning, TheReminderListHoldsTheOverdueInvoices)
{
    run("INSERT INTO REMINDERS\n(Source, \"Date 1\") VALUES(:Number, :Dat)",
        { { QStringLiteral("Number"), QStringLiteral("103") },
          { QStringLiteral("Dat"), QStringLiteral("2024-01-20") } });

    // Row 6 is a receipt, 4 has no number, 5 and 11 are paid with no rest, 8 and 10 are archived,
    // 7 is due after the limit, 9 has reminder 4, and 2 is a "Standard" customer. That leaves 3
    // and 1, ordered by due date, and only 103 has the joined reminder date.
    EXPECT_EQ(run(reminderList, reminderLimit),
              strings({ "103|2023-12-05|Beta|70|20|2024-01-05|2024-01-20|NULL|NULL",
                        "101|2023-12-10|Acme|100|NULL|2024-01-10|NULL|NULL|NULL" }));

    // Reminder 4 fails "Reminder < 4", so invoice 101 drops out of the list.
    run("UPDATE IHEAD\nSET Reminder = 4\nWHERE \"Invoice no\" = :Number",
        { { QStringLiteral("Number"), QStringLiteral("101") } });
    const QStringList rows = run(reminderList, reminderLimit);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("103|")));
}

TEST_F(StatementMeaning, SumsAndInterestCandidates)
{
    // 12.5 + 30 = 42.5.
    EXPECT_EQ(run("SELECT Sum(\"Sum\")AS Total FROM TRow"), strings({ "42.5" }));

    // Printed, unpaid invoices that are not archived (or archived on the zero date).
    EXPECT_EQ(run("Select SUM(Total)AS Summerat FROM IHEAD\n WHERE\n ((Archived = :Nolldatum) OR "
                  "(Archived = NULL))\n AND (Printed = True)\n And (Rest = NULL)\n AND (Document = "
                  "\"Invoice\")",
                  { { QStringLiteral("Nolldatum"), QStringLiteral("1899-12-30") } }),
              strings({ "225" }));

    const char *candidates
        = "SELECT * \nFROM IHEAD \nWHERE ((Paid <> NULL) AND ((Rest = 0) OR (Rest "
          "= NULL)) AND ((Total * :Rta * Delay) > :Trosk) AND (\"Interest "
          "charged\" = NULL))";
    const Parameters limits = { { QStringLiteral("Rta"), 0.1 }, { QStringLiteral("Trosk"), 50.0 } };
    // Paid rows with no rest are 5 and 11. Row 5 gives 80 × 0.1 × 10 = 80 > 50. Row 11 gives 45 ×
    // 0.1 × 12 = 54, but its interest is already charged.
    QStringList rows = run(candidates, limits);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("5|Invoice|105|")));

    // Once row 5 has interest charged it fails the last condition, and no candidate remains.
    run("UPDATE IHEAD\nSET \"Interest charged\" = :Summa\nWHERE \"Invoice no\" = :Number",
        { { QStringLiteral("Summa"), 8.0 }, { QStringLiteral("Number"), QStringLiteral("105") } });
    EXPECT_EQ(run(candidates, limits), QStringList());
}

TEST_F(StatementMeaning, SetToNullAssigns)
{
    // In the SET list "= NULL" stays an assignment, so row 8 really loses its Archived date and
    // its reminder.
    run("UPDATE IHEAD SET Archived = NULL, Reminder = NULL WHERE \"Invoice no\" = :Number",
        { { QStringLiteral("Number"), QStringLiteral("108") } });
    EXPECT_EQ(run("SELECT Archived, Reminder FROM IHEAD WHERE ID = 8"), strings({ "NULL|NULL" }));
    // With row 8 cleared, only row 10 still has an Archived date.
    EXPECT_EQ(run("SELECT ID FROM IHEAD WHERE Archived <> NULL"), strings({ "10" }));
}

} // namespace
