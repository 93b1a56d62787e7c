#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sys {

// The command-line option that sets the country for one run, in place of the locale's:
// "--country NUMBER" or "--country=NUMBER", NUMBER being a country number such as 1 or 44.
inline const QString CountryOptionName = QStringLiteral("--country");

// The country number given with the option; nullopt when the option is absent or its value is
// bad. A bad value (missing, not a whole number, negative) sets *error to a message for the
// user; otherwise *error is cleared. When the option is given more than once, the last counts.
// The first element of arguments is the program itself and is not read.
std::optional<int> countryNumberOption(const QStringList &arguments, QString *error = nullptr);

} // namespace sys
