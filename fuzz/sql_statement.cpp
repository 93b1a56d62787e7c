// The SQL dialect's tokenizer and statement rewriter on any text. A text that does not tokenize
// must fail with the engine's error; one that does must come back as SQL that reads as the same
// tokens, keeps every string and parameter as they were, names only tables of its own text, and
// stays as it is when rewritten again.

#include "EngineError.h"
#include "FuzzCheck.h"
#include "SqlDialect.h"

#include <cstddef>
#include <cstdint>

namespace {

using db::sql::Token;

QList<Token> significant(const QList<Token> &tokens)
{
    QList<Token> result;
    for (const Token &token : tokens)
        if (token.kind != Token::Space)
            result.append(token);
    return result;
}

QList<Token> ofKinds(const QList<Token> &tokens, std::initializer_list<Token::Kind> kinds)
{
    QList<Token> result;
    for (const Token &token : tokens)
        if (std::find(kinds.begin(), kinds.end(), token.kind) != kinds.end())
            result.append(token);
    return result;
}

// The tokens as kind:text, one a line, for the report of a failed check.
QString listed(const QList<Token> &tokens)
{
    QString text;
    for (const Token &token : tokens)
        text += QString::number(token.kind) + u':' + token.text + u'\n';
    return text;
}

QList<Token> tokenized(const QString &sql, const QString &what)
{
    try {
        return db::sql::tokenize(sql);
    } catch (const db::EngineError &e) {
        fuzzFailure("SQL written by the dialect does not tokenize",
                    what + QStringLiteral("\n") + sql);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<Token> tokens;
    db::sql::Statement statement;
    try {
        tokens = db::sql::tokenize(input);
        statement = db::sql::rewriteStatement(input);
    } catch (const db::EngineError &e) {
        FUZZ_CHECK(e.code() == db::ErrorCode::SqlError, e.message());
        return 0;
    }

    // Untokenizing keeps the tokens, with and without the spaces between them.
    FUZZ_CHECK(significant(tokenized(db::sql::untokenize(tokens), input)) == significant(tokens),
               db::sql::untokenize(tokens));
    const QList<Token> bare = significant(tokens);
    FUZZ_CHECK(significant(tokenized(db::sql::untokenize(bare), input)) == bare,
               db::sql::untokenize(bare) + u'\n' + listed(bare) + QStringLiteral("--\n")
                   + listed(significant(tokenized(db::sql::untokenize(bare), input))));

    // Strings, quoted names and parameters pass through untouched.
    const QList<Token> rewritten = tokenized(statement.sql, input);
    const auto kept = { Token::String, Token::QuotedIdentifier, Token::Parameter };
    FUZZ_CHECK(ofKinds(rewritten, kept) == ofKinds(tokens, kept), statement.sql);

    for (const QString &table : statement.tables) {
        bool named = false;
        for (const Token &token : tokens)
            named = named
                || ((token.kind == Token::Identifier || token.kind == Token::QuotedIdentifier)
                    && token.text.compare(table, Qt::CaseInsensitive) == 0);
        FUZZ_CHECK(named, table + QStringLiteral(" in: ") + input);
    }

    FUZZ_CHECK(db::sql::rewriteStatement(statement.sql).sql == statement.sql, statement.sql);
    return 0;
}
