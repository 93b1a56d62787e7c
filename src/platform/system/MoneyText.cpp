#include "MoneyText.h"

namespace sys {

QString currencyText(db::Currency amount, const QLocale &locale)
{
    // Rounded here, halves to even, so the locale's own rounding never sees a half. The double
    // then carries the exact cents for every amount below ten thousand billion.
    const double cents = amount.rounded(2).toDouble();
    return locale.toCurrencyString(cents, QString(), 2);
}

QString fixedText(db::Currency amount, const QLocale &locale)
{
    QString text = amount.toText(2);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

} // namespace sys
