#pragma once

#include "SqlDialect.h"

#include <QLatin1String>

namespace db::sql {

// What the statement rewriter and the filter parser read tokens with.

bool isKeyword(const Token &token, QLatin1String word);
bool isOperator(const Token &token, QLatin1String op);
QString quoteIdentifier(const QString &name);
// The token as SQL text: quoted identifiers and strings quoted and escaped again.
QString tokenText(const Token &token);
// The name as PostgreSQL keeps a bare name: ASCII letters in lower case, the others as they are.
QString foldedName(const QString &name);
// Throws EngineError(SqlError) with the message.
[[noreturn]] void fail(const QString &message);

} // namespace db::sql
