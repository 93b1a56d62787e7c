/*
 * Translates a filter text into an SQL condition for SQLite or for a PostgreSQL server.
 * FilterParser tokenizes the filter, drops Space tokens and parses by recursive descent. Each rule
 * returns an Operand holding the SQL written so far and a kind that later rules use to decide on
 * letter-case folding and on the empty-text fallback. Every string and number constant is bound as
 * a named parameter as it is met. Comparisons may later rewrite that bound value: the prefix of a
 * '*' pattern, GLOB wildcards, or a sign. condition() assembles each comparison, adding COLLATE
 * NOCASE or lower() and the ifnull or coalesce around comparisons with text.
 */
#include "SqlDialect.h"

#include "SqlTokens.h"
#include <QSet>

#include <functional>
#include <utility>

namespace db::sql {

namespace {

// Recursive descent over the filter's tokens, with SQLite's operator precedence:
//   or := and {OR and}            and := not {AND not}          not := NOT not | predicate
//   predicate := sum [ compare sum | IS [NOT] sum | [NOT] LIKE sum
//                    | [NOT] IN "(" sum {"," sum} ")" | [NOT] BETWEEN sum AND sum ]
//   sum := product {("+"|"-") product}   product := concat {("*"|"/") concat}
//   concat := unary {"||" unary}          unary := ("-"|"+") unary | primary
//   primary := "(" or ")" | field | string | number | NULL | TRUE | FALSE
//            | (UPPER|LOWER) "(" sum ")"
class FilterParser
{
public:
    FilterParser(const QString &filter,
                 bool caseInsensitive,
                 const QStringList &fieldNames,
                 const QString &parameterPrefix,
                 Target target,
                 const QStringList &lowerIndexed)
        : m_filter(filter)
        , m_caseInsensitive(caseInsensitive)
        , m_fieldNames(fieldNames)
        , m_prefix(parameterPrefix)
        , m_postgres(target == Target::PostgreSQL)
    {
        // Stored quoted and folded, the same form field() gives for PostgreSQL, so comparison()
        // can look up left.sql directly.
        for (const QString &field : lowerIndexed)
            m_lowerIndexed.insert(quoteIdentifier(foldedName(field)));
        // tokenize throws on an unterminated string or quoted name before any parsing starts.
        for (const Token &token : tokenize(filter))
            if (token.kind != Token::Space)
                m_tokens.append(token);
    }

    Filter run()
    {
        // An empty filter, or one holding only spaces and comments, gives an empty condition with
        // no parameters.
        if (m_tokens.isEmpty())
            return {};
        const Operand condition = parseOr();
        // Parsing stops at the first token no rule takes, so leftovers such as the B in "A = 1 B"
        // are reported here.
        if (m_pos < m_tokens.size())
            error(QStringLiteral("unexpected \"%1\"").arg(tokenText(m_tokens[m_pos])));
        return { condition.sql, m_parameters };
    }

private:
    struct Operand
    {
        enum Kind { Field, String, Number, Boolean, Null, Text, Other };
        // The kind decides folding and fallback. Field is a known column, String and Number are
        // bound constants, Text is an expression of text, and Other is anything else.
        Kind kind = Other;
        QString sql;
        bool atomic = true; // takes a COLLATE without parentheses
        qsizetype parameter = -1; // the bound value of a string or number constant

        bool isConstant() const
        {
            return kind == String || kind == Number || kind == Boolean || kind == Null;
        }
        bool isText() const { return kind == String || kind == Text; }
    };

    // A compound result is not atomic, so a COLLATE after it gets parentheses around the whole
    // expression.
    static Operand compound(Operand::Kind kind, const QString &sql) { return { kind, sql, false }; }

    [[noreturn]] void error(const QString &problem) const
    {
        fail(QStringLiteral("Invalid filter \"%1\": %2").arg(m_filter, problem));
    }

    bool atEnd() const { return m_pos >= m_tokens.size(); }

    // The parser reads nesting (parentheses, NOT, signs, UPPER and LOWER) by recursion: a limit
    // far beyond any real filter keeps a hostile text from overflowing the stack.
    static constexpr int MaxNesting = 256;
    class Nesting
    {
    public:
        // The check comes before the count is raised, and the destructor lowers it again, also
        // when an error unwinds the parse.
        explicit Nesting(FilterParser &parser)
            : m_parser(parser)
        {
            if (m_parser.m_nesting >= MaxNesting)
                m_parser.error(QStringLiteral("it nests too deeply"));
            ++m_parser.m_nesting;
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        FilterParser &m_parser;
    };

    bool acceptKeyword(QLatin1String word)
    {
        if (atEnd() || !isKeyword(m_tokens[m_pos], word))
            return false;
        ++m_pos;
        return true;
    }

    bool acceptOperator(QLatin1String op)
    {
        if (atEnd() || !isOperator(m_tokens[m_pos], op))
            return false;
        ++m_pos;
        return true;
    }

    void expectOperator(QLatin1String op)
    {
        if (acceptOperator(op))
            return;
        if (atEnd())
            error(QStringLiteral("\"%1\" is missing at the end").arg(op));
        // The message names the token that was found instead.
        error(QStringLiteral("\"%1\" expected before \"%2\"").arg(op, tokenText(m_tokens[m_pos])));
    }

    Operand parseOr()
    {
        Operand left = parseAnd();
        while (acceptKeyword(QLatin1String("OR")))
            left = compound(Operand::Other, left.sql + QLatin1String(" OR ") + parseAnd().sql);
        return left;
    }

    Operand parseAnd()
    {
        Operand left = parseNot();
        while (acceptKeyword(QLatin1String("AND")))
            left = compound(Operand::Other, left.sql + QLatin1String(" AND ") + parseNot().sql);
        return left;
    }

    Operand parseNot()
    {
        const Nesting nesting(*this);
        if (acceptKeyword(QLatin1String("NOT")))
            return compound(Operand::Other, QLatin1String("NOT ") + parseNot().sql);
        return parsePredicate();
    }

    Operand parsePredicate()
    {
        const Operand left = parseSum();
        // Both sides are sums, so "a = b = c" stops after b, and run reports the second "=".
        if (const QString op = comparisonOperator(); !op.isEmpty())
            return compound(Operand::Other, comparison(left, op, parseSum()));
        if (acceptKeyword(QLatin1String("IS"))) {
            const bool negated = acceptKeyword(QLatin1String("NOT"));
            const Operand right = parseSum();
            // For example, "A IS 5" becomes A IS NOT DISTINCT FROM :flt1, and "A IS NOT B" becomes
            // A IS DISTINCT FROM B.
            if (m_postgres && right.kind != Operand::Null) // PostgreSQL takes only NULL after IS
                return compound(Operand::Other,
                                left.sql
                                    + (negated ? QLatin1String(" IS DISTINCT FROM ")
                                               : QLatin1String(" IS NOT DISTINCT FROM "))
                                    + right.sql);
            // On SQLite, IS takes any value. On PostgreSQL, only NULL reaches this branch.
            return compound(Operand::Other,
                            left.sql + (negated ? QLatin1String(" IS NOT ") : QLatin1String(" IS "))
                                + right.sql);
        }
        // A NOT here belongs to LIKE, IN or BETWEEN; a NOT that follows none of them throws below.
        const bool negated = acceptKeyword(QLatin1String("NOT"));
        const QString no = negated ? QStringLiteral(" NOT") : QString();
        if (acceptKeyword(QLatin1String("LIKE")))
            return compound(Operand::Other, like(left, no, parseSum()));
        if (acceptKeyword(QLatin1String("IN")))
            return compound(Operand::Other, in(left, no));
        if (acceptKeyword(QLatin1String("BETWEEN")))
            return compound(Operand::Other, between(left, no));
        if (negated)
            error(QStringLiteral("NOT after a value must be followed by LIKE, IN or BETWEEN"));
        return left; // a value that is a condition of its own, such as a boolean field
    }

    // Reads a comparison operator, giving "<>" for "!=".
    QString comparisonOperator()
    {
        if (atEnd() || m_tokens[m_pos].kind != Token::Operator)
            return QString();
        const QString op = m_tokens[m_pos].text;
        // "!=" becomes "<>", so mirrored() and the equality test only ever see "<>".
        if (op == QLatin1String("!=")) {
            ++m_pos;
            return QStringLiteral("<>");
        }
        static const QLatin1String comparisons[]
            = { QLatin1String("="), QLatin1String("<>"), QLatin1String("<"),
                QLatin1String(">"), QLatin1String("<="), QLatin1String(">=") };
        for (const QLatin1String c : comparisons) {
            if (op == c) {
                ++m_pos;
                return op;
            }
        }
        return QString();
    }

    QString comparison(Operand left, QString op, Operand right)
    {
        // Sides are swapped only when exactly one is a constant. Two constants, or two
        // non-constants, keep their order.
        if (left.isConstant() && !right.isConstant()) { // 'abc' = Customer reads Customer = 'abc'
            std::swap(left, right);
            op = mirrored(op);
        }
        const bool equality = op == u'=' || op == QLatin1String("<>");
        // Only = and <> turn a NULL into IS NULL or IS NOT NULL. "A < NULL" falls through and is
        // written as it stands.
        if (right.kind == Operand::Null && equality) {
            // lower(x) is NULL just when x is: so an index on lower(x) finds the empty ones
            const QString tested = m_postgres && m_lowerIndexed.contains(left.sql)
                ? QLatin1String("lower(") + left.sql + u')'
                : left.sql;
            return tested
                + (op == u'=' ? QLatin1String(" IS NULL") : QLatin1String(" IS NOT NULL"));
        }

        Operand subject = left;
        if (right.kind == Operand::String && equality) {
            // A String operand always comes from bind, so its parameter index is valid.
            const QString value = m_parameters[right.parameter].second.toString();
            // For Customer = 'standard*', the bound value becomes 'standard' and the condition
            // reads substr("Customer",1,8) = :flt1.
            if (value.endsWith(u'*')) {
                // Only the beginning of the field is compared; substr counts characters.
                const QString prefix = value.chopped(1);
                m_parameters[right.parameter].second = prefix;
                // When both sides are constants the subject stays a constant kind, so condition
                // adds no fallback for it.
                subject.kind = left.isConstant() ? Operand::String : Operand::Text;
                subject.sql = QLatin1String("substr(") + (m_postgres ? asText(left.sql) : left.sql)
                    + QLatin1String(",1,") + QString::number(prefix.toUcs4().size()) + u')';
                // A function call takes a COLLATE without parentheses.
                subject.atomic = true;
                subject.parameter = -1;
            }
        }
        // Folding is decided from the original sides, not from the substr subject.
        const bool fold = isTextComparison(left, right);
        // condition may call this twice, once normally and once after the empty text. The
        // parameter name then appears twice but is bound to one value.
        return condition(subject, fold, right.kind == Operand::String, [&](bool fallback) {
            return u' ' + op + u' ' + operand(right, fold, fallback);
        });
    }

    static QString mirrored(const QString &op)
    {
        if (op == u'<')
            return QStringLiteral(">");
        if (op == u'>')
            return QStringLiteral("<");
        if (op == QLatin1String("<="))
            return QStringLiteral(">=");
        if (op == QLatin1String(">="))
            return QStringLiteral("<=");
        return op;
    }

    QString like(const Operand &subject, const QString &no, const Operand &pattern)
    {
        // PostgreSQL's LIKE respects letter case and ILIKE ignores it; neither takes an escape
        // character here, as SQLite's LIKE takes none.
        if (m_postgres) {
            Operand text = subject;
            text.sql = asText(subject.sql);
            text.parameter = -1;
            // With ESCAPE '', a backslash in the pattern is an ordinary character on PostgreSQL
            // too.
            const QLatin1String op(m_caseInsensitive ? " ILIKE " : " LIKE ");
            return condition(text, false, pattern.kind == Operand::String, [&](bool fallback) {
                return no + op + operand(pattern, false, fallback) + QLatin1String(" ESCAPE ''");
            });
        }
        // SQLite's LIKE ignores letter case; a comparison that respects case uses GLOB, with the
        // pattern's wildcards translated.
        if (m_caseInsensitive)
            return condition(subject, false, pattern.kind == Operand::String,
                             [&](bool) { return no + QLatin1String(" LIKE ") + pattern.sql; });
        // GLOB needs its pattern rewritten, which is possible only for a bound text constant.
        if (pattern.kind != Operand::String)
            error(QStringLiteral("LIKE needs a text constant as its pattern"));
        QVariant &value = m_parameters[pattern.parameter].second;
        // The bound value is rewritten in place, and pattern.sql keeps the same parameter name.
        // For example, 'a_%' is bound as 'a?*'.
        value = likeToGlob(value.toString());
        return condition(subject, false, true,
                         [&](bool) { return no + QLatin1String(" GLOB ") + pattern.sql; });
    }

    static QString likeToGlob(const QString &pattern)
    {
        QString glob;
        for (const QChar c : pattern) {
            if (c == u'%')
                glob += u'*';
            else if (c == u'_')
                glob += u'?';
            else if (c == u'*' || c == u'?' || c == u'[')
                glob += u'[' + QString(c) + u']';
            else
                glob += c;
        }
        return glob;
    }

    QString in(const Operand &subject, const QString &no)
    {
        expectOperator(QLatin1String("("));
        QList<Operand> items;
        bool fold = false;
        bool againstText = false;
        do {
            const Operand item = parseSum();
            items.append(item);
            // One text item makes the whole list fold, and the same folding is then applied to
            // every item.
            fold = fold || isTextComparison(subject, item);
            againstText = againstText || item.kind == Operand::String;
        } while (acceptOperator(QLatin1String(",")));
        expectOperator(QLatin1String(")"));
        // The whole IN goes into one condition, so the ifnull covers the entire list rather than
        // each item.
        return condition(subject, fold, againstText, [&](bool fallback) {
            QStringList list;
            for (const Operand &item : std::as_const(items))
                list.append(operand(item, fold, fallback));
            return no + QLatin1String(" IN (") + list.join(QLatin1String(", ")) + u')';
        });
    }

    QString between(const Operand &subject, const QString &no)
    {
        const Operand low = parseSum();
        if (!acceptKeyword(QLatin1String("AND")))
            error(QStringLiteral("BETWEEN needs AND between its two bounds"));
        const Operand high = parseSum();
        // BETWEEN folds when either bound is text, and then both bounds are folded.
        const bool fold = isTextComparison(subject, low) || isTextComparison(subject, high);
        return condition(subject, fold, low.kind == Operand::String || high.kind == Operand::String,
                         [&](bool fallback) {
                             return no + QLatin1String(" BETWEEN ") + operand(low, fold, fallback)
                                 + QLatin1String(" AND ") + operand(high, fold, fallback);
                         });
    }

    bool isTextComparison(const Operand &a, const Operand &b) const
    {
        // Nothing folds without caseInsensitive. Two fields also count as a text comparison, but a
        // field against a number does not.
        return m_caseInsensitive
            && (a.isText() || b.isText() || (a.kind == Operand::Field && b.kind == Operand::Field));
    }

    // Writes "<subject> <rest>". Compared with a text constant, a NULL subject counts as the empty
    // text: the ifnull goes around the whole comparison rather than the field, so that a number
    // field keeps its column affinity ("ID = '12'" still finds 12). The fallback needs no
    // COLLATE, as the empty text has no letters. rest(true) is the rest after that empty text.
    QString condition(const Operand &subject,
                      bool fold,
                      bool againstText,
                      const std::function<QString(bool fallback)> &rest) const
    {
        QString compared;
        if (m_postgres) {
            // On PostgreSQL, folding applies lower() to the subject, and operand() lowers the
            // other side.
            compared = fold ? lowered(subject) : subject.sql;
        } else {
            // On SQLite, a non-atomic subject is put in parentheses so the collation covers all of
            // it: ("A" || "B") COLLATE NOCASE = :flt1.
            compared = (subject.atomic || !fold) ? subject.sql : u'(' + subject.sql + u')';
            if (fold)
                compared += QLatin1String(" COLLATE NOCASE");
        }
        compared += rest(false);
        // No fallback is added when nothing is compared with a text constant, or when the subject
        // is itself a constant.
        if (!againstText || subject.isConstant())
            return compared;
        // Name = 'abc' gives ifnull("Name" = :flt1, '' = :flt1). A NULL Name makes the first
        // comparison NULL, so the second one decides.
        return (m_postgres ? QLatin1String("coalesce(") : QLatin1String("ifnull(")) + compared
            + QLatin1String(", ''") + rest(true) + u')';
    }

    // An operand on the right of a comparison. For PostgreSQL: in lower case where letter case is
    // ignored, and after the empty text a parameter is read as text (its first use, beside the
    // field, may have made it a number).
    QString operand(const Operand &o, bool fold, bool fallback) const
    {
        // On SQLite, operands go in as parsed, since COLLATE on the subject already does the
        // folding.
        if (!m_postgres)
            return o.sql;
        if (fold)
            return lowered(o);
        // For example, coalesce("ID" = $1, '' = CAST($1 AS text)) on the server.
        if (fallback && o.parameter >= 0)
            return asText(o.sql);
        return o.sql;
    }

    // PostgreSQL: lower() takes a text; a field of another type is read as text first.
    static QString lowered(const Operand &o)
    {
        // A bound parameter goes into lower() as it stands; fields and other expressions are cast
        // to text first.
        return QLatin1String("lower(") + (o.parameter >= 0 ? o.sql : asText(o.sql)) + u')';
    }

    static QString asText(const QString &sql)
    {
        return QLatin1String("CAST(") + sql + QLatin1String(" AS text)");
    }

    Operand parseSum()
    {
        const Nesting nesting(*this);
        Operand left = parseProduct();
        // Sums and products are written flat, left to right. SQL gives them the same precedence
        // and order, so they need no parentheses.
        while (!atEnd()
               && (isOperator(m_tokens[m_pos], QLatin1String("+"))
                   || isOperator(m_tokens[m_pos], QLatin1String("-")))) {
            const QString op = m_tokens[m_pos++].text;
            left = compound(Operand::Other, left.sql + u' ' + op + u' ' + parseProduct().sql);
        }
        return left;
    }

    Operand parseProduct()
    {
        Operand left = parseConcat();
        while (!atEnd()
               && (isOperator(m_tokens[m_pos], QLatin1String("*"))
                   || isOperator(m_tokens[m_pos], QLatin1String("/")))) {
            const QString op = m_tokens[m_pos++].text;
            left = compound(Operand::Other, left.sql + u' ' + op + u' ' + parseConcat().sql);
        }
        return left;
    }

    Operand parseConcat()
    {
        Operand left = parseUnary();
        while (acceptOperator(QLatin1String("||")))
            left = compound(Operand::Text, left.sql + QLatin1String(" || ") + parseUnary().sql);
        return left;
    }

    Operand parseUnary()
    {
        const Nesting nesting(*this);
        // A unary plus is dropped.
        if (acceptOperator(QLatin1String("+")))
            return parseUnary();
        if (!acceptOperator(QLatin1String("-")))
            return parsePrimary();
        Operand operand = parseUnary();
        // "-5" first binds 5 and then stores -5, and an integer stays an integer. For "- -5", the
        // sign flips twice, back to 5.
        if (operand.kind == Operand::Number) { // a negative constant stays one bound value
            QVariant &value = m_parameters[operand.parameter].second;
            value = value.typeId() == QMetaType::LongLong ? QVariant(-value.toLongLong())
                                                          : QVariant(-value.toDouble());
            return operand;
        }
        // "- -x" written as "--x" would begin a comment, hiding the rest of the statement.
        const QLatin1String minus(operand.sql.startsWith(u'-') ? "- " : "-");
        return compound(Operand::Other, minus + operand.sql);
    }

    Operand parsePrimary()
    {
        if (atEnd())
            error(QStringLiteral("a value is missing at the end"));
        // The token is consumed before the switch, and the final error names it.
        const Token token = m_tokens[m_pos++];
        switch (token.kind) {
        case Token::String:
            return bind(Operand::String, token.text);
        case Token::Number:
            return bind(Operand::Number, numberValue(token.text));
        case Token::QuotedIdentifier:
            return field(token.text);
        case Token::Identifier:
            return word(token);
        case Token::Parameter:
            // error never returns, so control never falls into the next case. Filters bind their
            // own constants and take no parameters.
            error(QStringLiteral("a filter cannot hold a parameter (:%1)").arg(token.text));
        case Token::Operator:
            // Parentheses make the inner result atomic again, and its kind is kept, so "(Name) =
            // 'x'" still counts as a field comparison.
            if (token.text == u'(') {
                Operand inner = parseOr();
                expectOperator(QLatin1String(")"));
                inner.sql = u'(' + inner.sql + u')';
                inner.atomic = true;
                return inner;
            }
            break;
        case Token::Space:
            break;
        }
        error(QStringLiteral("a value is expected before \"%1\"").arg(tokenText(token)));
    }

    Operand word(const Token &token)
    {
        // Words are matched without regard to case, so null, True and Lower are all recognized.
        const QString upper = token.text.toUpper();
        if (upper == QLatin1String("NULL"))
            return { Operand::Null, QStringLiteral("NULL") };
        if (upper == QLatin1String("TRUE"))
            return { Operand::Boolean, QStringLiteral("1") };
        if (upper == QLatin1String("FALSE"))
            return { Operand::Boolean, QStringLiteral("0") };
        if (upper == QLatin1String("UPPER") || upper == QLatin1String("LOWER")) {
            expectOperator(QLatin1String("("));
            const Operand argument = parseSum();
            expectOperator(QLatin1String(")"));
            // The result is Text, and the function name is written in lower case.
            return { Operand::Text, upper.toLower() + u'(' + argument.sql + u')' };
        }
        // An operator word where a value belongs throws, rather than being looked up as a field.
        static const QLatin1String operatorWords[]
            = { QLatin1String("AND"),    QLatin1String("OR"),   QLatin1String("NOT"),
                QLatin1String("IS"),     QLatin1String("LIKE"), QLatin1String("IN"),
                QLatin1String("BETWEEN") };
        for (const QLatin1String w : operatorWords)
            if (upper == w)
                error(QStringLiteral("a value is expected before \"%1\"").arg(token.text));
        return field(token.text);
    }

    Operand field(const QString &name) const
    {
        // The first field that matches without regard to case wins, and it is written with the
        // spelling from fieldNames, folded for PostgreSQL.
        for (const QString &fieldName : m_fieldNames)
            if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
                return { Operand::Field,
                         quoteIdentifier(m_postgres ? foldedName(fieldName) : fieldName) };
        error(QStringLiteral("\"%1\" is not a field of the table").arg(name));
    }

    QVariant numberValue(const QString &text) const
    {
        bool ok = false;
        // Only plain digits are read as an integer: "12" gives a LongLong, while "12.0", "1e3" and
        // an integer too large for it give a double.
        if (!text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
            const qlonglong integer = text.toLongLong(&ok);
            if (ok)
                return integer;
        }
        const double real = text.toDouble(&ok);
        if (!ok)
            error(QStringLiteral("\"%1\" is not a number").arg(text));
        return real;
    }

    Operand bind(Operand::Kind kind, const QVariant &value)
    {
        // Names count up from 1 in the order constants are bound: flt1, flt2, and so on with the
        // default prefix.
        const QString name = m_prefix + QString::number(m_parameters.size() + 1);
        m_parameters.append({ name, value });
        // The parameter index is the entry's position in m_parameters, which comparison() and
        // like() use to rewrite the value.
        return { kind, u':' + name, true, m_parameters.size() - 1 };
    }

    const QString m_filter;
    const bool m_caseInsensitive;
    const QStringList m_fieldNames;
    const QString m_prefix;
    const bool m_postgres;
    QSet<QString> m_lowerIndexed; // PostgreSQL: the quoted columns an index holds as lower()
    QList<Token> m_tokens; // without the Space tokens
    qsizetype m_pos = 0;
    int m_nesting = 0; // the recursive reads under way
    QList<QPair<QString, QVariant>> m_parameters;
};

} // namespace

Filter translateFilter(const QString &filter,
                       bool caseInsensitive,
                       const QStringList &fieldNames,
                       const QString &parameterPrefix,
                       Target target,
                       const QStringList &lowerIndexed)
{
    // A new parser is built and run once for each call.
    return FilterParser(filter, caseInsensitive, fieldNames, parameterPrefix, target, lowerIndexed)
        .run();
}

} // namespace db::sql
