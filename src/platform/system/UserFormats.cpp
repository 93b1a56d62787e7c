/*
 * Builds the program's date and money formats from a locale, both for display and for reading
 * typed text. It installs them program-wide through db::setTextFormat and db::setDisplayFormats.
 */
#include "UserFormats.h"

#include "DateText.h"
#include "MoneyText.h"

namespace sys {

namespace {

bool hasOwnCurrency(const QLocale &locale)
{
    const QString symbol = locale.currencySymbol();
    // the C locale's sign is the generic currency sign, which names no currency
    return !symbol.isEmpty() && symbol != QStringLiteral("\u00a4");
}

} // namespace

db::DisplayFormats userDisplayFormats(const QLocale &locale)
{
    db::DisplayFormats formats;
    // The lambdas capture the locale by value, so the formats stay usable after the caller's
    // QLocale is gone.
    formats.date = [locale](const QDate &date) { return formatShortDate(date, locale); };
    if (hasOwnCurrency(locale))
        formats.currency = [locale](db::Currency amount) { return currencyText(amount, locale); };
    else
        formats.currency = [locale](db::Currency amount) { return fixedText(amount, locale); };
    return formats;
}

db::TextFormat userTextFormat(const QLocale &locale)
{
    db::TextFormat format;
    format.dateFormat = shortDateFormat(locale);
    // Only the first character of the decimal point and of the group separator is kept. An empty
    // group separator leaves groupSeparator unset, and a locale without its own currency leaves
    // currencySymbol unset.
    format.decimalPoint = locale.decimalPoint().at(0);
    if (!locale.groupSeparator().isEmpty())
        format.groupSeparator = locale.groupSeparator().at(0);
    if (hasOwnCurrency(locale))
        format.currencySymbol = locale.currencySymbol();
    return format;
}

void applyUserFormats(const QLocale &locale)
{
    db::setTextFormat(userTextFormat(locale));
    db::setDisplayFormats(userDisplayFormats(locale));
}

} // namespace sys
