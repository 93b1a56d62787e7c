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

// --- a term "x = v OR x IS NULL" read as two ranges, for the server -------------------------

bool isSpace(const Token &token)
{
    return token.kind == Token::Space;
}

bool isName(const Token &token)
{
    return (token.kind == Token::Identifier && !isKeyword(token, QLatin1String("NULL")))
        || token.kind == Token::QuotedIdentifier;
}

// How a token changes the depth of parentheses: 1 for "(", -1 for ")", else 0.
int depthChange(const Token &token)
{
    if (isOperator(token, QLatin1String("(")))
        return 1;
    if (isOperator(token, QLatin1String(")")))
        return -1;
    return 0;
}

// The significant tokens of a range, without the parentheses that enclose all of it.
QList<Token> unwrapped(QList<Token> tokens)
{
    for (;;) {
        if (tokens.size() < 2 || !isOperator(tokens.first(), QLatin1String("("))
            || !isOperator(tokens.last(), QLatin1String(")")))
            return tokens;
        int depth = 0;
        for (qsizetype i = 0; i < tokens.size() - 1; ++i)
            if ((depth += depthChange(tokens[i])) == 0)
                return tokens; // "(a) OR (b)": the first parenthesis closes before the end
        tokens = tokens.mid(1, tokens.size() - 2);
    }
}

// Splits significant tokens at the separators outside parentheses.
template<typename Separator>
QList<QList<Token>> splitAt(const QList<Token> &tokens, const Separator &isSeparator)
{
    QList<QList<Token>> parts { QList<Token>() };
    int depth = 0;
    for (const Token &token : tokens) {
        depth += depthChange(token);
        if (depth == 0 && isSeparator(token))
            parts.append(QList<Token>());
        else
            parts.last().append(token);
    }
    return parts;
}

QList<QList<Token>> splitAt(const QList<Token> &tokens, QLatin1String keyword)
{
    return splitAt(tokens, [keyword](const Token &token) { return isKeyword(token, keyword); });
}

// "name = value" gives the name and the value, "name IS NULL" the name and nothing.
bool readHalf(const QList<Token> &half, QList<Token> &name, bool &isNull)
{
    const qsizetype n = half.size();
    if (n >= 3 && isKeyword(half[n - 2], QLatin1String("IS"))
        && isKeyword(half[n - 1], QLatin1String("NULL"))) {
        name = half.mid(0, n - 2);
        isNull = true;
    } else if (n >= 3 && isOperator(half[n - 2], QLatin1String("="))
               && (half[n - 1].kind == Token::Number || half[n - 1].kind == Token::String)) {
        name = half.mid(0, n - 2);
        isNull = false;
    } else {
        return false;
    }
    // a column, perhaps qualified: name ( . name )*
    for (qsizetype i = 0; i < name.size(); ++i)
        if (i % 2 == 0 ? !isName(name[i]) : !isOperator(name[i], QLatin1String(".")))
            return false;
    return name.size() % 2 == 1;
}

// Whether every item of a select list is an aggregate (SUM(...), COUNT(...), ...), perhaps named:
// the server types such a column by itself, where a plain column read through a UNION would lose
// the table it comes from, and with it its field.
bool onlyAggregates(const QList<Token> &list)
{
    const auto comma = [](const Token &token) { return isOperator(token, QLatin1String(",")); };
    for (const QList<Token> &item : splitAt(list, comma)) {
        bool aggregate = false;
        for (const char *name : { "SUM", "COUNT", "AVG", "MIN", "MAX", "TOTAL" })
            aggregate = aggregate || (!item.isEmpty() && isKeyword(item[0], QLatin1String(name)));
        if (!aggregate || item.size() < 3 || !isOperator(item[1], QLatin1String("(")))
            return false;
        qsizetype close = -1; // the parenthesis that ends the call
        int depth = 0;
        for (qsizetype i = 1; i < item.size() && close < 0; ++i)
            if ((depth += depthChange(item[i])) == 0)
                close = i;
        const qsizetype rest = item.size() - close - 1; // nothing, "name" or "AS name"
        if (close < 0
            || !(rest == 0 || (rest == 1 && isName(item.last()))
                 || (rest == 2 && isKeyword(item[close + 1], QLatin1String("AS"))
                     && isName(item.last()))))
            return false;
    }
    return true;
}

// PostgreSQL finds "x = $1 OR x IS NULL" in no one range of an index and then reads the whole
// table (the quick sums over the heads archived on the empty date or not at all). The two halves
// never hold for the same row (x = $1 only where x is not NULL), so a SELECT of aggregates from one
// table whose WHERE has such a term among its ANDs reads the UNION ALL of two SELECTs, each with
// one half, a range of an index: "SELECT SUM(a) FROM (SELECT a FROM t WHERE ..x = $1.. UNION ALL
// SELECT a FROM t WHERE ..x IS NULL..) t rest", each half giving only the columns the sums and
// the rest of the statement use.
// Anything else stays as it is.
QList<Token> splitNullOrEqual(const QList<Token> &tokens, const QSet<QString> &columns)
{
    QList<Token> significant;
    for (const Token &token : tokens)
        if (!isSpace(token))
            significant.append(token);
    if (significant.isEmpty() || !isKeyword(significant.first(), QLatin1String("SELECT")))
        return tokens;
    qsizetype from = -1;
    qsizetype where = -1;
    qsizetype end = significant.size(); // where the condition ends
    int depth = 0;
    for (qsizetype i = 0; i < significant.size(); ++i) {
        const Token &token = significant[i];
        depth += depthChange(token);
        if (depth != 0)
            continue;
        if (isOperator(token, QLatin1String(";")))
            return tokens;
        for (const char *word : { "UNION", "EXCEPT", "INTERSECT", "FOR", "WINDOW" })
            if (isKeyword(token, QLatin1String(word)))
                return tokens;
        if (from < 0 && isKeyword(token, QLatin1String("FROM")))
            from = i;
        else if (from >= 0 && where < 0 && isKeyword(token, QLatin1String("WHERE")))
            where = i;
        else if (where >= 0 && end == significant.size())
            for (const char *word : { "GROUP", "HAVING", "ORDER", "LIMIT", "OFFSET" })
                if (isKeyword(token, QLatin1String(word)))
                    end = i;
    }
    if (from < 0 || where < 0 || !onlyAggregates(significant.mid(1, from - 1)))
        return tokens;
    // one table, perhaps with an alias
    const QList<Token> table = significant.mid(from + 1, where - from - 1);
    const bool plain = table.size() == 1 && isName(table[0]);
    const bool aliased = table.size() == 2 && isName(table[0]) && isName(table[1]);
    const bool asAlias = table.size() == 3 && isName(table[0])
        && isKeyword(table[1], QLatin1String("AS")) && isName(table[2]);
    if (!plain && !aliased && !asAlias)
        return tokens;
    for (const Token &token : table)
        if (isKeyword(token, QLatin1String("JOIN")))
            return tokens;

    // the columns the sums and the rest of the statement use: the halves read only these
    QList<Token> used;
    QSet<QString> seen;
    for (const QList<Token> &part : { significant.mid(1, from - 1), significant.mid(end) })
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QString folded = foldedName(part[i].text);
            const bool call = isOperator(part.value(i + 1), QLatin1String("("));
            const bool alias = i > 0 && isKeyword(part[i - 1], QLatin1String("AS"));
            if (isName(part[i]) && !call && !alias && columns.contains(folded)
                && !seen.contains(folded)) {
                seen.insert(folded);
                if (!used.isEmpty())
                    used.append({ Token::Operator, QStringLiteral(",") });
                used.append(part[i]);
            }
        }
    if (used.isEmpty())
        used.append({ Token::Number, QStringLiteral("1") }); // COUNT(*) alone needs no column

    const QList<QList<Token>> terms
        = splitAt(significant.mid(where + 1, end - where - 1), QLatin1String("AND"));
    for (qsizetype t = 0; t < terms.size(); ++t) {
        const QList<QList<Token>> halves = splitAt(unwrapped(terms[t]), QLatin1String("OR"));
        if (halves.size() != 2)
            continue;
        QList<Token> names[2];
        bool nulls[2] = { false, false };
        if (!readHalf(unwrapped(halves[0]), names[0], nulls[0])
            || !readHalf(unwrapped(halves[1]), names[1], nulls[1]) || nulls[0] == nulls[1]
            || names[0] != names[1])
            continue;
        const auto space = Token { Token::Space, QStringLiteral(" ") };
        const auto word = [](const char *text) {
            return Token { Token::Identifier, QString::fromLatin1(text) };
        };
        const auto operatorToken = [](const char *text) {
            return Token { Token::Operator, QString::fromLatin1(text) };
        };
        const auto joined = [&space](const QList<Token> &parts) {
            QList<Token> out;
            for (const Token &token : parts) {
                if (!out.isEmpty() && !isOperator(token, QLatin1String(")"))
                    && !isOperator(token, QLatin1String(","))
                    && !isOperator(token, QLatin1String("."))
                    && !isOperator(out.last(), QLatin1String("("))
                    && !isOperator(out.last(), QLatin1String(".")))
                    out.append(space);
                out.append(token);
            }
            return out;
        };
        // one half of the statement: every term as it was, this one replaced by the half
        const auto select = [&](const QList<Token> &half) {
            QList<Token> condition;
            for (qsizetype u = 0; u < terms.size(); ++u) {
                if (u > 0)
                    condition << word("AND");
                if (u == t)
                    condition << operatorToken("(") << unwrapped(half) << operatorToken(")");
                else
                    condition << terms[u];
            }
            return QList<Token> { word("SELECT") } + used + QList<Token> { word("FROM") } + table
                + QList<Token> { word("WHERE") } + condition;
        };
        QList<Token> out = significant.mid(0, from + 1);
        out << operatorToken("(") << select(halves[0]) << word("UNION") << word("ALL")
            << select(halves[1]) << operatorToken(")") << table.last();
        out += significant.mid(end);
        return joined(out);
    }
    return tokens;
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
    StatementRewriter(const QString &sql,
                      const QSet<QString> &serverNames,
                      Parameters parameters = Parameters::Numbered)
        : m_tokens(tokenize(sql))
        , m_postgres(true)
        , m_numbered(parameters == Parameters::Numbered)
        , m_columns(serverNames)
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
            else if (token.kind == Token::Parameter && m_numbered)
                replaceWith(
                    { { Token::Number,
                        u'$' + QString::number(parameterNumber(m_parameters, token.text)) } });
            if (!m_replaced)
                m_out.append(token);
            m_replaced = false;
        }
        if (m_postgres)
            m_out = splitNullOrEqual(m_out, m_columns);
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
    const bool m_numbered = false; // parameters become $1, $2, ...
    const QSet<QString> m_columns; // PostgreSQL: the columns of the statement's tables, folded
    QSet<QString> m_serverNames; // folded: the columns and the names given with AS
    QStringList m_parameters; // PostgreSQL: the names of $1, $2, ...
};

} // namespace

Statement rewriteStatement(const QString &sql)
{
    return StatementRewriter(sql).run();
}

Statement
rewriteStatementForPostgres(const QString &sql, const ColumnsOf &columnsOf, Parameters parameters)
{
    QSet<QString> columns;
    for (const QString &table : rewriteStatement(sql).tables)
        for (const QString &column : columnsOf(table))
            columns.insert(foldedName(column));
    return StatementRewriter(sql, columns, parameters).run();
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
