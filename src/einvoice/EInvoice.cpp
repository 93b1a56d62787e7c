/*
 * Formats the numbers both e-invoice syntaxes write. Prices and decimals share one trimmer that
 * drops trailing fractional zeros.
 */
#include "EInvoice.h"

namespace einvoice {

namespace {

QString withoutTrailingZeros(QString text)
{
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Trimming can leave "-0" from a tiny negative, e.g. "-0.000000"; it becomes "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace

QString amountText(db::Currency amount)
{
    return amount.toText(2);
}

QString priceText(db::Currency price)
{
    const QString text = withoutTrailingZeros(price.toText(4));
    // Four decimals are kept only if more than two survive trimming: 12.3450 gives 12.345, while
    // 12.5000 gives 12.50.
    return text.contains(QLatin1Char('.')) && text.section(QLatin1Char('.'), 1).size() > 2
        ? text
        : price.toText(2);
}

QString decimalText(double value)
{
    return withoutTrailingZeros(QString::number(value, 'f', 6));
}

} // namespace einvoice
