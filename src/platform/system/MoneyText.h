#pragma once

#include "Currency.h"

#include <QLocale>
#include <QString>

namespace sys {

// An amount in the locale's currency format with two decimals ("$1,234.50", "(£2.00)",
// "1 234,50 kr"); the amount is rounded to cents first, halves to the even cent.
QString currencyText(db::Currency amount, const QLocale &locale = QLocale::system());

// An amount with two decimals, the locale's decimal separator, no grouping and a leading '-'
// when negative ("1234.50", "-0,13"); rounded like currencyText.
QString fixedText(db::Currency amount, const QLocale &locale = QLocale::system());

} // namespace sys
