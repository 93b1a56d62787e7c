/*
 * Turns SQL text into tokens and back. Tokenizer walks the text once and classifies each piece as
 * a name, quoted name, string, number, named parameter, operator or space. Runs of white space and
 * comments are merged into one Space token, and quote marks are removed with doubled marks undone.
 * untokenize writes each token back through tokenText, which quotes and escapes again. It puts one
 * space between two tokens only where needsSeparator finds that writing them together would read
 * differently. fail, isKeyword and isOperator are shared helpers that throw the SqlError and test
 * single tokens.
 */
#include "SqlDialect.h"

#include "EngineError.h"
#include "SqlTokens.h"

namespace db::sql {

// Every tokenizer error ends here as an EngineError with ErrorCode::SqlError.
[[noreturn]] void fail(const QString &message)
{
    throw EngineError(ErrorCode::SqlError, message);
}

bool isKeyword(const Token &token, QLatin1String word)
{
    // Only bare Identifier tokens can be keywords, compared without regard to case: "or" matches
    // OR, but the quoted name "OR" never does.
    return token.kind == Token::Identifier && token.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isOperator(const Token &token, QLatin1String op)
{
    return token.kind == Token::Operator && token.text == op;
}

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

QString quote(const QString &text, QChar mark)
{
    QString escaped = text;
    // A mark inside the text is doubled: quote("it's", '\'') gives 'it''s'.
    escaped.replace(mark, QString(2, mark));
    return mark + escaped + mark;
}

} // namespace

// Only ASCII A to Z are lowered. Other letters, such as É, keep their case.
QString foldedName(const QString &name)
{
    QString folded = name;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return folded;
}

QString quoteIdentifier(const QString &name)
{
    return quote(name, u'"');
}

QString tokenText(const Token &token)
{
    switch (token.kind) {
    case Token::QuotedIdentifier:
        // Quoted names and strings hold unescaped text, so they are quoted again. A string stored
        // as a'b comes back as 'a''b'.
        return quoteIdentifier(token.text);
    case Token::String:
        return quote(token.text, u'\'');
    case Token::Parameter:
        // Parameters are stored without their colon, so it is put back.
        return u':' + token.text;
    case Token::Identifier:
    case Token::Number:
    case Token::Operator:
    case Token::Space:
        break;
    }
    // These kinds keep their text exactly as read, so it is returned as it stands.
    return token.text;
}

namespace {

class Tokenizer
{
public:
    explicit Tokenizer(const QString &text)
        : m_text(text)
    {
    }

    QList<Token> run()
    {
        // Each readToken call consumes at least one character or throws, so the loop always ends.
        while (m_pos < m_text.size())
            readToken();
        return m_tokens;
    }

private:
    // Past the end this gives a null QChar, so lookahead never reads outside the text.
    QChar at(qsizetype pos) const { return pos < m_text.size() ? m_text[pos] : QChar(); }

    void add(Token::Kind kind, const QString &text)
    {
        // White space and comments that follow each other make one Space token.
        if (kind == Token::Space && !m_tokens.isEmpty() && m_tokens.last().kind == Token::Space)
            m_tokens.last().text += text;
        else
            m_tokens.append({ kind, text });
    }

    void addUpTo(Token::Kind kind, qsizetype end)
    {
        add(kind, m_text.mid(m_pos, end - m_pos));
        m_pos = end;
    }

    [[noreturn]] void error(const QString &problem, qsizetype pos) const
    {
        fail(QStringLiteral("%1 at character %2 of: %3")
                 .arg(problem, QString::number(pos + 1), m_text));
    }

    void readToken()
    {
        const QChar c = m_text[m_pos];
        if (c.isSpace()) {
            qsizetype end = m_pos;
            while (end < m_text.size() && m_text[end].isSpace())
                ++end;
            addUpTo(Token::Space, end);
        } else if (c == u'-' && at(m_pos + 1) == u'-') {
            // A line comment stops before its newline, which the next pass reads as white space;
            // add then merges both into one Space token. Without a newline, the comment runs to
            // the end.
            const qsizetype newline = m_text.indexOf(u'\n', m_pos);
            addUpTo(Token::Space, newline < 0 ? m_text.size() : newline);
        } else if (c == u'/' && at(m_pos + 1) == u'*') {
            const qsizetype close = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
            if (close < 0)
                error(QStringLiteral("Unterminated comment"), m_pos);
            addUpTo(Token::Space, close + 2);
        } else if (c == u'\'') {
            add(Token::String, readQuoted(QStringLiteral("Unterminated string")));
        } else if (c == u'"') {
            add(Token::QuotedIdentifier, readQuoted(QStringLiteral("Unterminated quoted name")));
        } else if (isIdentifierStart(c)) {
            addUpTo(Token::Identifier, identifierEnd(m_pos));
        } else if (isDigit(c) || (c == u'.' && isDigit(at(m_pos + 1)))) {
            addUpTo(Token::Number, numberEnd());
        } else if (c == u':') {
            // "::" or ": x" throws here, since a name must follow the colon at once.
            if (!isIdentifierStart(at(m_pos + 1)))
                error(QStringLiteral("A parameter name must follow ':'"), m_pos);
            const qsizetype end = identifierEnd(m_pos + 1);
            add(Token::Parameter, m_text.mid(m_pos + 1, end - m_pos - 1));
            m_pos = end;
        } else {
            readOperator();
        }
    }

    // Reads a text in quote marks; a doubled mark inside stands for one mark.
    QString readQuoted(const QString &unterminated)
    {
        const QChar mark = m_text[m_pos];
        const qsizetype start = m_pos;
        QString value;
        qsizetype pos = m_pos + 1;
        for (;;) {
            // For 'it''s', the first match is the doubled mark. Since a mark follows it, "it" and
            // one mark are kept and the search goes on after both; the next mark closes the text
            // as it's.
            const qsizetype close = m_text.indexOf(mark, pos);
            if (close < 0)
                error(unterminated, start);
            value += QStringView(m_text).mid(pos, close - pos);
            if (at(close + 1) != mark) {
                m_pos = close + 1;
                return value;
            }
            value += mark;
            pos = close + 2;
        }
    }

    qsizetype identifierEnd(qsizetype pos) const
    {
        while (pos < m_text.size() && isIdentifierPart(m_text[pos]))
            ++pos;
        return pos;
    }

    qsizetype numberEnd() const
    {
        qsizetype pos = m_pos;
        auto skipDigits = [&] {
            while (isDigit(at(pos)))
                ++pos;
        };
        skipDigits();
        // A fraction is read only when a digit follows the dot, so "1." gives the number 1 and
        // then the operator ".".
        if (at(pos) == u'.' && isDigit(at(pos + 1))) {
            ++pos;
            skipDigits();
        }
        // An exponent needs digits, with an optional sign first. "1e5" and "1E-5" are whole
        // numbers, but "2ex" gives the number 2 and the name ex.
        const bool sign = at(pos + 1) == u'+' || at(pos + 1) == u'-';
        if ((at(pos) == u'e' || at(pos) == u'E') && isDigit(at(pos + (sign ? 2 : 1)))) {
            pos += sign ? 2 : 1;
            skipDigits();
        }
        return pos;
    }

    void readOperator()
    {
        // Pairs are tried before single characters, so "<=" is not split into "<" and "=".
        static const QLatin1String pairs[]
            = { QLatin1String("<>"), QLatin1String("<="), QLatin1String(">="), QLatin1String("!="),
                QLatin1String("||") };
        for (const QLatin1String pair : pairs) {
            if (QStringView(m_text).mid(m_pos, 2) == pair) {
                addUpTo(Token::Operator, m_pos + 2);
                return;
            }
        }
        // Any other character, such as a lone "!" or "#", throws.
        if (!QStringView(u"=<>+-*/,;.()").contains(m_text[m_pos]))
            error(QStringLiteral("Unexpected character '%1'").arg(m_text[m_pos]), m_pos);
        addUpTo(Token::Operator, m_pos + 1);
    }

    // Holds only a reference, so the text must outlive the Tokenizer; tokenize uses both within
    // one expression.
    const QString &m_text;
    qsizetype m_pos = 0;
    QList<Token> m_tokens;
};

// Whether two tokens written next to each other would read back as something else ("IS" "NULL"
// as ISNULL, "<" ">" as "<>", "-" "-" as a comment, 'a' 'b' as a'b, "." "5" as .5).
bool needsSeparator(const Token &left, const Token &right)
{
    // A parameter counts as a word only on the left. On the right it starts with ':' and cannot
    // merge with what comes before.
    const bool leftWord = left.kind == Token::Identifier || left.kind == Token::Number
        || left.kind == Token::Parameter;
    const bool rightWord = right.kind == Token::Identifier || right.kind == Token::Number;
    if (leftWord && rightWord)
        return true;
    // Two strings written together, 'a''b', would read back as the one string a'b.
    if (left.kind == right.kind
        && (left.kind == Token::String || left.kind == Token::QuotedIdentifier))
        return true;
    if ((left.kind == Token::Number && isOperator(right, QLatin1String(".")))
        || (isOperator(left, QLatin1String(".")) && right.kind == Token::Number))
        return true;
    if (left.kind == Token::Operator && right.kind == Token::Operator) {
        // Only the touching characters matter. "<" and ">" give "<>", "-" and "-" begin a comment,
        // and "/" and "*" begin a block comment.
        const QString joint = left.text.right(1) + right.text.left(1);
        static const QLatin1String merging[]
            = { QLatin1String("<>"), QLatin1String("<="), QLatin1String(">="), QLatin1String("!="),
                QLatin1String("||"), QLatin1String("--"), QLatin1String("/*") };
        for (const QLatin1String pair : merging)
            if (joint == pair)
                return true;
    }
    return false;
}

} // namespace

QList<Token> tokenize(const QString &text)
{
    return Tokenizer(text).run();
}

QString untokenize(const QList<Token> &tokens)
{
    QString sql;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // Space tokens are written as they stand, so the text's own spacing and comments survive,
        // and extra spaces appear only where needed.
        if (i > 0 && needsSeparator(tokens[i - 1], tokens[i]))
            sql += u' ';
        sql += tokenText(tokens[i]);
    }
    return sql;
}

} // namespace db::sql
