#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db::sql {

// Reads the program's SQL texts and filter texts, written in the original engine's dialect, and
// turns them into what SQLite reads the same way. Works on tokens, never on the raw text.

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
};

// Splits a text into tokens; throws EngineError(SqlError) on an unterminated string or quote.
QList<Token> tokenize(const QString &text);
// Joins tokens back into SQL: quoted identifiers and strings are quoted and escaped again.
QString untokenize(const QList<Token> &tokens);

struct Statement
{
    QString sql; // the text SQLite runs
    QStringList tables; // the tables the statement names, in order of appearance, each once
};

// Rewrites a statement:
//  - "x = NULL" and "x <> NULL" become "x IS NULL" and "x IS NOT NULL", except in the SET list of
//    an UPDATE, where "= NULL" assigns;
//  - the bare words True and False become 1 and 0;
//  - the tables named after FROM (a comma list), JOIN, UPDATE, INSERT INTO and DELETE FROM are
//    collected, so the caller can attach them.
// Double-quoted names and strings keep SQLite's reading; parameters stay named (:Name).
Statement rewriteStatement(const QString &sql);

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
Filter translateFilter(const QString &filter,
                       bool caseInsensitive,
                       const QStringList &fieldNames,
                       const QString &parameterPrefix = QStringLiteral("flt"));

} // namespace db::sql
