/*
 * Converts between a text and a one-line form for settings values. EscapeText writes backslash
 * escapes for control characters, double quotes and backslashes. UnescapeText reads them back,
 * along with the other C escapes. The round trip holds because every escape EscapeText writes is
 * one UnescapeText reads, and its \x escapes always carry two digits.
 */
#include "TextEscaping.h"

namespace shell {

namespace {

// Only the ASCII digits count: other scripts' digits are ordinary text here.
int hexDigitValue(QChar c)
{
    // Gives the digit's value, or -1, so callers test and convert with one call.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isOctalDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'7';
}

} // namespace

QString EscapeText(const QString &text)
{
    // Indexed by a four-bit value to give its upper-case hexadecimal digit.
    static const char hexDigits[] = "0123456789ABCDEF";
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 7:
            result += QLatin1String("\\a");
            break;
        case 8:
            result += QLatin1String("\\b");
            break;
        case 9:
            result += QLatin1String("\\t");
            break;
        case 10:
            result += QLatin1String("\\n");
            break;
        case 11:
            result += QLatin1String("\\v");
            break;
        case 12:
            result += QLatin1String("\\f");
            break;
        case 13:
            result += QLatin1String("\\r");
            break;
        case u'"':
            result += QLatin1String("\\\"");
            break;
        case u'\\':
            result += QLatin1String("\\\\");
            break;
        default:
            // Any other control character is below 32, so it becomes \x with exactly two digits:
            // 27 gives \x1B. Two digits matter because UnescapeText reads up to two, so in ESC
            // followed by F the F stays text.
            if (c.unicode() < 32) {
                result += QLatin1String("\\x");
                result += QLatin1Char(hexDigits[c.unicode() >> 4]);
                result += QLatin1Char(hexDigits[c.unicode() & 0xF]);
            } else {
                // DEL and every character from 32 up, non-ASCII ones included, pass unchanged.
                result += c;
            }
        }
    }
    return result;
}

QString UnescapeText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // A backslash as the last character has nothing to escape and is kept as it stands.
        if (c != QLatin1Char('\\') || i == n - 1) {
            result += c;
            ++i;
            continue;
        }
        const QChar next = text.at(i + 1);
        i += 2; // the backslash and the character after it
        switch (next.unicode()) {
        case u'"':
        case u'\'':
        case u'?':
        case u'\\':
            result += next;
            break;
        case u'a':
            result += QChar(7);
            break;
        case u'b':
            result += QChar(8);
            break;
        case u'f':
            result += QChar(12);
            break;
        case u'n':
            result += QChar(10);
            break;
        case u'r':
            result += QChar(13);
            break;
        case u't':
            result += QChar(9);
            break;
        case u'v':
            result += QChar(11);
            break;
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7': {
            // Up to two more octal digits follow, three in all, and the value is taken modulo 256.
            // So \101 gives 65, \777 gives 511 % 256 = 255, and \08 gives a NUL followed by 8.
            int value = next.unicode() - u'0';
            for (int digits = 1; digits < 3 && i < n && isOctalDigit(text.at(i)); ++digits, ++i)
                value = value * 8 + (text.at(i).unicode() - u'0');
            result += QChar(value % 256);
            break;
        }
        case u'x': {
            // i already points past the x here.
            const int first = i < n ? hexDigitValue(text.at(i)) : -1;
            if (first < 0) {
                // Not a hexadecimal escape: both characters stay, and what follows is read as
                // ordinary text.
                result += QLatin1String("\\x");
                break;
            }
            // One or two digits are read: \x41 gives 65, and \x4G gives 4 followed by G.
            int value = first;
            ++i;
            if (i < n && hexDigitValue(text.at(i)) >= 0) {
                value = value * 16 + hexDigitValue(text.at(i));
                ++i;
            }
            result += QChar(value);
            break;
        }
        // Unknown escapes keep their backslash: \q stays \q.
        default:
            result += QLatin1Char('\\');
            result += next;
        }
    }
    return result;
}

} // namespace shell
