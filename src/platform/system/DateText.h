#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace sys {

// The locale's short date format with the year widened to four digits ("M/d/yy" becomes
// "M/d/yyyy"); the order of day, month and year and the separators stay the locale's. A format
// that spells the month or the weekday ("d MMM yyyy" of the C locale) becomes all digits in the
// same order: "dd/MM/yyyy".
QString shortDateFormat(const QLocale &locale = QLocale::system());

// A date in the short date format; an invalid date gives an empty text.
QString formatShortDate(const QDate &date, const QLocale &locale = QLocale::system());

// A text in the short date format as a date; anything that is not a real date in that format
// gives an invalid QDate. Days and months may be typed with or without a leading zero, the
// year takes four digits, and spaces around the text are ignored.
QDate parseShortDate(const QString &text, const QLocale &locale = QLocale::system());

} // namespace sys
