#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace sys {

// The country codes the program knows; every other country is "Other".
// The code decides the address labels and the printed layout family.
inline const QString CountryUS = QStringLiteral("US");
inline const QString CountrySouthAfrica = QStringLiteral("ZA");
inline const QString CountryUK = QStringLiteral("UK");
inline const QString CountryAustralia = QStringLiteral("AU");
inline const QString CountryNewZealand = QStringLiteral("NZ");
inline const QString CountryOther = QStringLiteral("Other");

// From a country number in the telephone-code style of the design: 1 "US", 27 "ZA", 44 "UK",
// 61 "AU", 64 "NZ", anything else "Other".
QString countryCodeFromNumber(int countryNumber);

// From a locale's territory: United States, South Africa, United Kingdom, Australia and
// New Zealand have their codes, every other territory is "Other".
QString countryCodeFromLocale(const QLocale &locale = QLocale::system());

// The code for this run: the number given on the command line when there is one, else the locale.
QString countryCode(std::optional<int> overrideNumber, const QLocale &locale = QLocale::system());

// The US layout family (Letter paper) is used for "US" only; every other code uses the M layout.
bool isUsLayout(const QString &countryCode);

} // namespace sys
