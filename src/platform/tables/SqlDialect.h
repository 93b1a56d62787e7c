#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace db::sql {

// Reads the program's SQL texts and filter texts, written in the original engine's dialect, and
// turns them into what SQLite, or a PostgreSQL server, reads the same way. Works on tokens, never
// on the raw text.

struct Token
{
    enum Kind {
        Identifier, // a bare name or keyword: Customer, SELECT, AND
        QuotedIdentifier, // "Invoice no" (text holds the name without the quotes)
        String, // 'abc' (text holds the value, '' unescaped to ')
        Number, // 12, 0.5
        Parameter, // :Number (text holds the name without the colon)
        Operator, // = <> < > <= >= != + - * / || ,  ; . ( )
        Space, // white space and comments, kept so the text reads the same
    };
    Kind kind;
    QString text;
    bool operator==(const Token &) const = default;
};

// Splits a text into tokens; throws EngineError(SqlError) on an unterminated string or quote.
QList<Token> tokenize(const QString &text);
// Joins tokens back into SQL: quoted identifiers and strings are quoted and escaped again.
QString untokenize(const QList<Token> &tokens);

struct Statement
{
    QString sql; // the text SQLite runs
    QStringList tables; // the tables the statement names, in order of appearance, each once
    QStringList parameters; // PostgreSQL: the names of $1, $2, ... in order (without ':')
};

// Rewrites a statement:
//  - "x = NULL" and "x <> NULL" become "x IS NULL" and "x IS NOT NULL", except in the SET list of
//    an UPDATE, where "= NULL" assigns;
//  - the bare words True and False become 1 and 0;
//  - the tables named after FROM (a comma list), JOIN, UPDATE, INSERT INTO and DELETE FROM are
//    collected, so the caller can attach them.
// Double-quoted names and strings keep SQLite's reading; parameters stay named (:Name).
Statement rewriteStatement(const QString &sql);

// The columns of a table the statement names (for the reading of double-quoted texts).
using ColumnsOf = std::function<QStringList(const QString &table)>;

// How a statement for the server writes its parameters: numbered ($1, ...) to be prepared, or
// still named (:Name) for a piece put into a statement that is numbered as a whole.
enum class Parameters { Numbered, Named };

// Rewrites a statement for a PostgreSQL server, whose tables and columns are named in lower case
// (ASCII letters folded, as PostgreSQL folds a bare name, so names match without regard to case as
// in SQLite):
//  - "= NULL" and "<> NULL" as above; "NULL = x" becomes "NULL IS NOT DISTINCT FROM x";
//  - True and False become 1 and 0 (booleans are stored as the integers 0 and 1 there too);
//  - a double-quoted name is quoted in lower case when it names something: a column of a table
//    the statement names, a table, a name next to a dot or after AS; otherwise it is a text
//    constant, as SQLite reads it ("Invoice" -> 'Invoice');
//  - LIKE becomes ILIKE, as SQLite's LIKE ignores letter case; ifnull becomes coalesce;
//  - named parameters become $1..$n, a name used twice getting one number (`parameters` lists
//    the names in order).
Statement rewriteStatementForPostgres(const QString &sql,
                                      const ColumnsOf &columnsOf,
                                      Parameters parameters = Parameters::Numbered);

// Numbers the named parameters of an SQL text for PostgreSQL (":Name" -> "$1", a name used twice
// getting one number) and changes nothing else: for a text put together from pieces already
// written for the server, such as a table's own SELECT and a filter's condition.
Statement numberParameters(const QString &sql);

enum class Target { SQLite, PostgreSQL };

struct Filter
{
    QString where; // an SQL condition
    QList<QPair<QString, QVariant>> parameters; // named parameters of `where` (names without ':')
};

// Turns a filter text ("Archived = NULL AND Customer <> 'standard*'") into an SQL condition.
//  - names that are among fieldNames (without regard to case) are quoted as identifiers;
//  - "= NULL" / "<> NULL" become IS NULL / IS NOT NULL, True/False become 1/0;
//  - every string or number constant becomes a named parameter ":<prefix>1", ":<prefix>2", ...;
//  - a field compared with a string constant treats an empty field as the empty text;
//  - with "=" or "<>", a string constant ending in '*' compares only the beginning of the field
//    with the text before the '*' ("begins with" / "does not begin with");
//  - with caseInsensitive, every text comparison ignores letter case.
// A filter that is empty gives an empty condition. A text that does not parse throws EngineError.
// For PostgreSQL the condition means the same there: field names in lower case, lower() on both
// sides where letter case is ignored, ILIKE or LIKE with no escape character, coalesce, and a
// comparison that meets a text made to read the field as text; its parameters stay named, for
// numberParameters once the whole statement is put together. A field of `lowerIndexed` (a text
// an index there orders by lower()) is tested for NULL as lower(field), which that index answers.
Filter translateFilter(const QString &filter,
                       bool caseInsensitive,
                       const QStringList &fieldNames,
                       const QString &parameterPrefix = QStringLiteral("flt"),
                       Target target = Target::SQLite,
                       const QStringList &lowerIndexed = {});

} // namespace db::sql
