#include "Currency.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace db {

Currency Currency::fromDouble(double amount)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
    const int previous = std::fegetround();
    if (previous != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double scaled = std::nearbyint(amount * Scale);
    if (previous != FE_TONEAREST)
        std::fesetround(previous);
    // An amount beyond the largest one stays the largest one, never a number of the other sign;
    // 2^63 is the first double past it.
    if (std::isnan(scaled))
        return Currency();
    if (scaled >= 9223372036854775808.0)
        return fromScaled(INT64_MAX);
    if (scaled <= -9223372036854775808.0)
        return fromScaled(-INT64_MAX);
    return fromScaled(static_cast<std::int64_t>(scaled));
}

std::int64_t divideRoundHalfEven(std::int64_t a, std::int64_t b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    std::int64_t q = a / b;
    std::int64_t r = a % b;
    if (r < 0) {
        r += b;
        --q;
    }
    // q is now the floor; decide whether to round up.
    if (2 * r > b || (2 * r == b && (q % 2 != 0)))
        ++q;
    return q;
}

Currency Currency::rounded(int decimals) const
{
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    if (unit == 1)
        return *this;
    return fromScaled(divideRoundHalfEven(m_value, unit) * unit);
}

QString Currency::toText(int decimals, QChar decimalPoint) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    const std::int64_t v = divideRoundHalfEven(m_value, unit);
    const bool negative = v < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(-(v + 1)) + 1 : std::uint64_t(v);
    std::uint64_t divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    QString text = QString::number(magnitude / divisor);
    if (decimals > 0) {
        text += decimalPoint;
        text += QStringLiteral("%1").arg(magnitude % divisor, decimals, 10, QLatin1Char('0'));
    }
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

namespace {

// The amount of a text, as a QStringView or a QLatin1String.
template<typename Text> bool parseAmount(Text text, Currency &out, QChar decimalPoint)
{
    const Text t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (QChar(t[i]) == QLatin1Char('-') || QChar(t[i]) == QLatin1Char('+')) {
        negative = QChar(t[i]) == QLatin1Char('-');
        ++i;
    }
    std::int64_t whole = 0;
    int digits = 0;
    for (; i < t.size() && QChar(t[i]).isDigit(); ++i, ++digits) {
        if (whole > (INT64_MAX / 10 - 10) / Currency::Scale)
            return false;
        whole = whole * 10 + QChar(t[i]).digitValue();
    }
    std::int64_t fraction = 0; // in units of 10^-5 so the fifth decimal can round
    int fractionDigits = 0;
    bool sticky = false; // any nonzero digit beyond the fifth decimal
    if (i < t.size() && (QChar(t[i]) == decimalPoint || QChar(t[i]) == QLatin1Char('.'))) {
        ++i;
        for (; i < t.size() && QChar(t[i]).isDigit(); ++i, ++digits) {
            if (fractionDigits < 5) {
                fraction = fraction * 10 + QChar(t[i]).digitValue();
                ++fractionDigits;
            } else if (QChar(t[i]).digitValue() != 0) {
                sticky = true;
            }
        }
    }
    if (i != t.size() || digits == 0)
        return false;
    for (; fractionDigits < 5; ++fractionDigits)
        fraction *= 10;
    std::int64_t tenThousandths = fraction / 10;
    const int fifth = int(fraction % 10);
    if (fifth > 5 || (fifth == 5 && (sticky || tenThousandths % 2 != 0)))
        ++tenThousandths;
    if (whole > (INT64_MAX - tenThousandths) / Currency::Scale)
        return false; // beyond the largest amount there is; never a wrapped one of the other sign
    std::int64_t value = whole * Currency::Scale + tenThousandths;
    out = Currency::fromScaled(negative ? -value : value);
    return true;
}

} // namespace

bool Currency::fromText(const QString &text, Currency &out, QChar decimalPoint)
{
    return parseAmount(QStringView(text), out, decimalPoint);
}

bool Currency::fromText(QLatin1String text, Currency &out, QChar decimalPoint)
{
    return parseAmount(text, out, decimalPoint);
}

} // namespace db
