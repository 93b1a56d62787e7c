/*
 * Checks the fixed-point money type, which holds an amount as a count of ten-thousandths, so
 * 1234.5678 is held as 12345678. The tests cover conversion from double and from text, rounding to
 * fewer decimals, and formatting with a chosen separator. Every rounding path is expected to send
 * an exact half to its even neighbour. Doubles out of range are expected to saturate at plus or
 * minus INT64_MAX.
 */
#include "Currency.h"

#include <gtest/gtest.h>

#include <limits>

using db::Currency;

TEST(Currency, ConversionsRoundHalvesToEven)
{
    struct Case
    {
        double value;
        qint64 scaled;
    };
    // 0.09375 is 937.5 ten-thousandths and goes up to the even 938; -10.5 scales exactly to
    // -105000 with nothing to round.
    const Case cases[] = {
        { 0.03125, 312 }, // exactly half a ten-thousandth: to the even neighbour
        { 0.09375, 938 },        { -0.09375, -938 },
        { 0.00015, 1 }, // the binary value lies just below the half
        { 1234.5678, 12345678 }, { -10.5, -105000 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.value).scaled(), c.scaled) << c.value;
}

TEST(Currency, AnAmountBeyondTheLargestStaysTheLargest)
{
    // the largest amount read back from its text of 15 digits is a little beyond it
    EXPECT_EQ(Currency::fromDouble(922337203685478.0).scaled(), INT64_MAX);
    // The negative bound is -INT64_MAX, not INT64_MIN, so the range is symmetric; an infinity
    // saturates the same way and a NaN becomes zero.
    EXPECT_EQ(Currency::fromDouble(-1e300).scaled(), -INT64_MAX);
    EXPECT_EQ(Currency::fromDouble(std::numeric_limits<double>::infinity()).scaled(), INT64_MAX);
    EXPECT_EQ(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()).scaled(), 0);
    EXPECT_EQ(Currency::fromDouble(-1234.56785).scaled(), -12345678); // and the rest as before
}

TEST(Currency, RoundedToWholeUnitsAndCents)
{
    EXPECT_EQ(Currency::fromScaled(105000).rounded(0).scaled(), 100000); // 10.50 -> 10.00
    EXPECT_EQ(Currency::fromScaled(115000).rounded(0).scaled(), 120000); // 11.50 -> 12.00
    EXPECT_EQ(Currency::fromScaled(1250).rounded(2).scaled(), 1200); // 0.125 -> 0.12
    EXPECT_EQ(Currency::fromScaled(1350).rounded(2).scaled(), 1400); // 0.135 -> 0.14
    EXPECT_EQ(Currency::fromScaled(-1250).rounded(2).scaled(), -1200);
}

TEST(Currency, TextBothWays)
{
    EXPECT_EQ(Currency::fromScaled(6000000).toText(), QStringLiteral("600.00"));
    EXPECT_EQ(Currency::fromScaled(-125).toText(4), QStringLiteral("-0.0125"));
    EXPECT_EQ(Currency::fromScaled(-125).toText(2), QStringLiteral("-0.01"));
    // With no decimals no separator is written at all, and 0.0005 rounds down to 0.
    EXPECT_EQ(Currency::fromScaled(5).toText(0, QLatin1Char(',')), QStringLiteral("0"));
    EXPECT_EQ(Currency::fromScaled(12345).toText(2, QLatin1Char(',')), QStringLiteral("1,23"));

    Currency c;
    ASSERT_TRUE(Currency::fromText(QStringLiteral(" 12.5 "), c));
    EXPECT_EQ(c.scaled(), 125000);
    ASSERT_TRUE(Currency::fromText(QStringLiteral("-0,00125"), c, QLatin1Char(',')));
    EXPECT_EQ(c.scaled(), -12);
    // Read from its digits, 0.00015 is an exact half (1.5 ten-thousandths) and goes to the even 2,
    // unlike the double in the first test, which gives 1.
    ASSERT_TRUE(Currency::fromText(QStringLiteral("0.00015"), c));
    EXPECT_EQ(c.scaled(), 2);
    ASSERT_TRUE(Currency::fromText(QStringLiteral("-922337203685477.5807"), c));
    EXPECT_EQ(c.scaled(), -INT64_MAX); // the largest amount there is
    // The rejected amounts lie outside the range once rounded to four places: .5808 is one past
    // INT64_MAX, and -...99995 rounds away from zero to beyond -INT64_MAX.
    for (const char *bad : { "", "abc", "1.2.3", "12a", "-", ".", "922337203685477.5808",
                             "922337203685477.9999", "-922337203685477.99995" })
        EXPECT_FALSE(Currency::fromText(QString::fromLatin1(bad), c)) << bad;
}
