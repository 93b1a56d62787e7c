/*
 * Turns a country number or a locale's territory into one of the known country codes, with Other
 * for everything else. countryCode picks between the two sources, and isUsLayout tests a code
 * against the US code only.
 */
#include "Country.h"

namespace sys {

QString countryCodeFromNumber(int countryNumber)
{
    switch (countryNumber) {
    case 1:
        return CountryUS;
    case 27:
        return CountrySouthAfrica;
    case 44:
        return CountryUK;
    case 61:
        return CountryAustralia;
    case 64:
        return CountryNewZealand;
    default:
        return CountryOther;
    }
}

QString countryCodeFromLocale(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::UnitedStates:
        return CountryUS;
    case QLocale::SouthAfrica:
        return CountrySouthAfrica;
    case QLocale::UnitedKingdom:
        return CountryUK;
    case QLocale::Australia:
        return CountryAustralia;
    case QLocale::NewZealand:
        return CountryNewZealand;
    default:
        return CountryOther;
    }
}

QString countryCode(std::optional<int> overrideNumber, const QLocale &locale)
{
    // A given number wins even when it maps to Other: an override of 33 gives Other whatever the
    // locale's territory is.
    return overrideNumber ? countryCodeFromNumber(*overrideNumber) : countryCodeFromLocale(locale);
}

bool isUsLayout(const QString &countryCode)
{
    return countryCode == CountryUS;
}

} // namespace sys
