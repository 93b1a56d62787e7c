#pragma once

#include "DisplayFormats.h"
#include "Field.h"

#include <QLocale>

namespace sys {

// The user's formats, from the locale: dates in the short date format (shortDateFormat), amounts
// with two decimals in the locale's currency format, or in its fixed format when the locale
// names no currency of its own (the C locale).
db::DisplayFormats userDisplayFormats(const QLocale &locale = QLocale::system());
// How fields read and write typed text: the short date format and the decimal separator.
db::TextFormat userTextFormat(const QLocale &locale = QLocale::system());

// Sets both for the whole program; start-up calls it once.
void applyUserFormats(const QLocale &locale = QLocale::system());

} // namespace sys
