#include "InvoiceNumbering.h"

#include "DateText.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <algorithm>

namespace invoicing {

namespace keys = shell::settings;

QString automaticInvoiceNumber(const QDate &day, int count, const QLocale &locale)
{
    QString digits = sys::formatShortDate(day, locale);
    digits.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    return digits + QString::number(count);
}

InvoiceCounter::InvoiceCounter(QString iniPath)
    : m_iniPath(std::move(iniPath))
{}

int InvoiceCounter::fileCountOf(const QDate &today) const
{
    const shell::SettingsFile ini(m_iniPath);
    // the file's date is written in the user's short date format, as every date of the file
    if (ini.readDate(keys::InvoiceSection, keys::LastDateKey, keys::LastDateDefault) != today)
        return 0;
    return std::max(0, ini.readInteger(keys::InvoiceSection, keys::LastNoKey, keys::LastNoDefault));
}

void InvoiceCounter::write(const QDate &today, int count)
{
    shell::SettingsFile ini(m_iniPath);
    ini.writeDate(keys::InvoiceSection, keys::LastDateKey, today);
    ini.writeInteger(keys::InvoiceSection, keys::LastNoKey, count);
    ini.save();
}

int InvoiceCounter::next(const QDate &today, int countSoFar)
{
    const int count = std::max(countSoFar, fileCountOf(today)) + 1;
    write(today, count);
    return count;
}

void InvoiceCounter::record(const QDate &today, int count)
{
    write(today, std::max(count, fileCountOf(today)));
}

} // namespace invoicing
