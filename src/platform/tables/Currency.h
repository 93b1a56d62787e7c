#pragma once

#include <QString>

#include <compare>
#include <cstdint>

namespace db {

// A money amount as a whole count of ten-thousandths. Every conversion from a floating point
// value rounds to the nearest ten-thousandth, halves going to the even neighbour.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromScaled(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_value = tenThousandths;
        return c;
    }
    static Currency fromDouble(double amount);
    // Parses "1234.5", "-0.125" with '.' or the given decimal point; false when it is no number.
    static bool fromText(const QString &text, Currency &out, QChar decimalPoint = QLatin1Char('.'));
    // The same for a text of single bytes, such as a number as a database server writes it.
    static bool fromText(QLatin1String text, Currency &out, QChar decimalPoint = QLatin1Char('.'));

    constexpr std::int64_t scaled() const { return m_value; }
    double toDouble() const { return double(m_value) / Scale; }
    // Fixed-point text with the given number of decimals (rounded halves to even), no grouping.
    QString toText(int decimals = 2, QChar decimalPoint = QLatin1Char('.')) const;

    // Rounded to a whole multiple of 10^-decimals, halves to even.
    Currency rounded(int decimals) const;

    Currency operator-() const { return fromScaled(-m_value); }
    Currency operator+(Currency o) const { return fromScaled(m_value + o.m_value); }
    Currency operator-(Currency o) const { return fromScaled(m_value - o.m_value); }
    Currency &operator+=(Currency o)
    {
        m_value += o.m_value;
        return *this;
    }
    Currency &operator-=(Currency o)
    {
        m_value -= o.m_value;
        return *this;
    }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_value = 0;
};

// Integer division of a by b rounding to nearest, halves to even.
std::int64_t divideRoundHalfEven(std::int64_t a, std::int64_t b);

} // namespace db
