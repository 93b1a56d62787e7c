#pragma once

#include <QString>

namespace shell {

// A multi-line text stored as one settings value. Control characters become backslash escapes
// ("\r", "\n", "\t", "\x1B", ...), a double quote becomes \" and a backslash \\; every other
// character stays as it is. UnescapeText(EscapeText(t)) == t for every text.
QString EscapeText(const QString &text);

// Undoes EscapeText and also reads the C escapes \' \? \a \b \f \n \r \t \v, octal \NNN (up to
// three digits, modulo 256) and hexadecimal \xHH (one or two digits). A backslash before any
// other character, a "\x" without a hexadecimal digit after it and a trailing backslash are kept
// as they stand.
QString UnescapeText(const QString &text);

} // namespace shell
