#include "SqlDialect.h"
#include "SqlTokens.h"

#include <QSet>

#include <utility>

namespace db::sql {

namespace {

// The number of a named parameter for PostgreSQL: its place among the names met so far.
int parameterNumber(QStringList &names, const QString &name)
{
    qsizetype index = names.indexOf(name);
    if (index < 0) {
        names.append(name);
        index = names.size() - 1;
    }
    return int(index + 1);
}

class StatementRewriter
{
public:
    explicit StatementRewriter(const QString &sql)
        : m_tokens(tokenize(sql))
    {
    }

    // Rewrites for a PostgreSQL server; serverNames are what a double-quoted text may name there
    // besides tables and aliases: the columns of the statement's tables (folded).
    StatementRewriter(const QString &sql, const QSet<QString> &serverNames)
        : m_tokens(tokenize(sql))
        , m_postgres(true)
        , m_serverNames(serverNames)
    {
        for (qsizetype i = 0; i < m_tokens.size(); ++i)
            if (isAfterAs(i))
                m_serverNames.insert(foldedName(m_tokens[i].text));
    }

    Statement run()
    {
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            const Token &token = m_tokens[i];
            if (token.kind == Token::Operator)
                readOperator(i);
            else if (token.kind == Token::Identifier)
                readWord(i);
            else if (token.kind == Token::QuotedIdentifier)
                readQuotedName(i);
            else if (token.kind == Token::Parameter && m_postgres)
                replaceWith(
                    { { Token::Number,
                        u'$' + QString::number(parameterNumber(m_parameters, token.text)) } });
            if (!m_replaced)
                m_out.append(token);
            m_replaced = false;
        }
        return { untokenize(m_out), m_tables, m_parameters };
    }

private:
    // What the walk knows about the clause it is in, one level per open parenthesis.
    struct Level
    {
        enum class Expect { Nothing, FromTable, OneTable };
        Expect expect = Expect::Nothing; // the next name is a table
        bool inFrom = false; // a comma here names another table
        bool inSet = false; // in the SET list of an UPDATE
        bool assignmentNext = false; // the next "=" here assigns
    };

    Level &level() { return m_levels.last(); }

    void replaceWith(const QList<Token> &tokens)
    {
        m_out += tokens;
        m_replaced = true;
    }

    void readOperator(qsizetype i)
    {
        const Token &token = m_tokens[i];
        if (token.text == u'(') {
            Level inner;
            if (level().expect == Level::Expect::FromTable) {
                // A subquery or a parenthesised join stands where a table would.
                inner.expect = Level::Expect::FromTable;
                inner.inFrom = true;
                level().expect = Level::Expect::Nothing;
            }
            m_levels.append(inner);
        } else if (token.text == u')') {
            if (m_levels.size() > 1)
                m_levels.removeLast();
        } else if (token.text == u';') {
            m_levels = { Level() };
        } else if (token.text == u',') {
            if (level().inFrom)
                level().expect = Level::Expect::FromTable;
            if (level().inSet)
                level().assignmentNext = true;
        } else if (token.text == u'=' && level().assignmentNext) {
            level().assignmentNext = false; // "SET x = NULL" assigns NULL
        } else if (m_postgres && isEquality(token) && !nullAfter(i) && nullBefore(i)) {
            // PostgreSQL takes only NULL after IS.
            if (token.text == u'=')
                replaceWith(words({ "IS", "NOT", "DISTINCT", "FROM" }));
            else
                replaceWith(words({ "IS", "DISTINCT", "FROM" }));
        } else if (isEquality(token) && (nullAfter(i) || nullBefore(i))) {
            if (token.text == u'=')
                replaceWith({ { Token::Identifier, QStringLiteral("IS") } });
            else
                replaceWith({ { Token::Identifier, QStringLiteral("IS") },
                              { Token::Space, QStringLiteral(" ") },
                              { Token::Identifier, QStringLiteral("NOT") } });
        }
    }

    void readWord(qsizetype i)
    {
        const QString word = m_tokens[i].text.toUpper();
        if (word == QLatin1String("FROM") || word == QLatin1String("JOIN")) {
            level().expect = Level::Expect::FromTable;
            level().inFrom = true;
        } else if (word == QLatin1String("UPDATE") || word == QLatin1String("INTO")) {
            level().expect = Level::Expect::OneTable;
        } else if (word == QLatin1String("SET")) {
            level() = Level();
            level().inSet = true;
            level().assignmentNext = true;
        } else if (word == QLatin1String("ON") || word == QLatin1String("USING")) {
            level().expect = Level::Expect::Nothing;
        } else if (endsClause(word)) {
            level() = Level();
        } else if ((word == QLatin1String("TRUE") || word == QLatin1String("FALSE"))
                   && !isQualified(i)) {
            replaceWith(
                { { Token::Number,
                    word == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0") } });
        } else if (m_postgres && word == QLatin1String("LIKE")) {
            replaceWith(words({ "ILIKE" }));
        } else if (m_postgres && word == QLatin1String("IFNULL")
                   && isOperator(m_tokens.value(nextSignificant(i)), QLatin1String("("))) {
            replaceWith(words({ "coalesce" }));
        } else {
            readName(m_tokens[i].text);
        }
    }

    // Words separated by single spaces.
    static QList<Token> words(std::initializer_list<const char *> texts)
    {
        QList<Token> tokens;
        for (const char *text : texts) {
            if (!tokens.isEmpty())
                tokens.append({ Token::Space, QStringLiteral(" ") });
            tokens.append({ Token::Identifier, QString::fromLatin1(text) });
        }
        return tokens;
    }

    void readQuotedName(qsizetype i)
    {
        const Token &token = m_tokens[i];
        const bool table = level().expect != Level::Expect::Nothing;
        readName(token.text);
        if (!m_postgres)
            return;
        // SQLite reads a double-quoted text that names nothing as a text constant.
        const QString folded = foldedName(token.text);
        if (table || isQualified(i) || isAfterAs(i) || m_serverNames.contains(folded)
            || isTable(folded))
            replaceWith({ { Token::QuotedIdentifier, folded } });
        else
            replaceWith({ { Token::String, token.text } });
    }

    bool isTable(const QString &folded) const
    {
        for (const QString &table : m_tables)
            if (foldedName(table) == folded)
                return true;
        return false;
    }

    bool isAfterAs(qsizetype i) const
    {
        const qsizetype before = previousSignificant(i);
        return before >= 0 && isKeyword(m_tokens[before], QLatin1String("AS"));
    }

    void readName(const QString &name)
    {
        if (level().expect == Level::Expect::Nothing)
            return;
        level().expect = Level::Expect::Nothing; // an alias may follow
        for (const QString &table : std::as_const(m_tables))
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                return;
        m_tables.append(name);
    }

    static bool endsClause(const QString &word)
    {
        static const QLatin1String words[]
            = { QLatin1String("SELECT"), QLatin1String("WHERE"),  QLatin1String("GROUP"),
                QLatin1String("HAVING"), QLatin1String("ORDER"),  QLatin1String("LIMIT"),
                QLatin1String("UNION"),  QLatin1String("EXCEPT"), QLatin1String("INTERSECT"),
                QLatin1String("VALUES") };
        for (const QLatin1String w : words)
            if (word == w)
                return true;
        return false;
    }

    static bool isEquality(const Token &token)
    {
        return token.text == u'=' || token.text == QLatin1String("<>")
            || token.text == QLatin1String("!=");
    }

    // "x = NULL", where NULL is the whole operand (not part of "NULL + 1").
    bool nullAfter(qsizetype op) const
    {
        const qsizetype after = nextSignificant(op);
        return after >= 0 && isKeyword(m_tokens[after], QLatin1String("NULL"))
            && !isArithmetic(nextSignificant(after));
    }

    // "NULL = x".
    bool nullBefore(qsizetype op) const
    {
        const qsizetype before = previousSignificant(op);
        return before >= 0 && isKeyword(m_tokens[before], QLatin1String("NULL"))
            && !isArithmetic(previousSignificant(before));
    }

    bool isArithmetic(qsizetype i) const
    {
        if (i < 0 || m_tokens[i].kind != Token::Operator)
            return false;
        const QString &op = m_tokens[i].text;
        return op == u'+' || op == u'-' || op == u'*' || op == u'/' || op == QLatin1String("||");
    }

    // A word next to a dot names a column or table ("t.True"), never a truth value.
    bool isQualified(qsizetype i) const
    {
        const qsizetype before = previousSignificant(i);
        const qsizetype after = nextSignificant(i);
        return (before >= 0 && isOperator(m_tokens[before], QLatin1String(".")))
            || (after >= 0 && isOperator(m_tokens[after], QLatin1String(".")));
    }

    qsizetype nextSignificant(qsizetype i) const
    {
        if (i < 0)
            return -1;
        for (++i; i < m_tokens.size(); ++i)
            if (m_tokens[i].kind != Token::Space)
                return i;
        return -1;
    }

    qsizetype previousSignificant(qsizetype i) const
    {
        for (--i; i >= 0; --i)
            if (m_tokens[i].kind != Token::Space)
                return i;
        return -1;
    }

    const QList<Token> m_tokens;
    QList<Level> m_levels { Level() };
    QList<Token> m_out;
    bool m_replaced = false; // the current token has been written as something else
    QStringList m_tables;
    const bool m_postgres = false;
    QSet<QString> m_serverNames; // folded
    QStringList m_parameters; // PostgreSQL: the names of $1, $2, ...
};

} // namespace

Statement rewriteStatement(const QString &sql)
{
    return StatementRewriter(sql).run();
}

Statement rewriteStatementForPostgres(const QString &sql, const ColumnsOf &columnsOf)
{
    QSet<QString> columns;
    for (const QString &table : rewriteStatement(sql).tables)
        for (const QString &column : columnsOf(table))
            columns.insert(foldedName(column));
    return StatementRewriter(sql, columns).run();
}

Statement numberParameters(const QString &sql)
{
    QList<Token> tokens = tokenize(sql);
    QStringList names;
    for (Token &token : tokens) {
        if (token.kind != Token::Parameter)
            continue;
        token = { Token::Number, u'$' + QString::number(parameterNumber(names, token.text)) };
    }
    return { untokenize(tokens), {}, names };
}

} // namespace db::sql
