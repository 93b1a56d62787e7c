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
{
}

namespace {

// The file's count of today: 0 when it counted another day.
int countOf(const shell::SettingsFile &ini, const QDate &today)
{
    // the date is written in the user's short date format, as every date of the file
    if (ini.readDate(keys::InvoiceSection, keys::LastDateKey, keys::LastDateDefault) != today)
        return 0;
    return std::max(0, ini.readInteger(keys::InvoiceSection, keys::LastNoKey, keys::LastNoDefault));
}

void write(shell::SettingsFile &ini, const QDate &today, int count)
{
    ini.writeDate(keys::InvoiceSection, keys::LastDateKey, today);
    ini.writeInteger(keys::InvoiceSection, keys::LastNoKey, count);
}

} // namespace

int InvoiceCounter::next(const QDate &today, int countSoFar)
{
    int count = 0;
    shell::SettingsFile::update(m_iniPath, [&](shell::SettingsFile &ini) {
        count = std::max(countSoFar, countOf(ini, today)) + 1;
        write(ini, today, count);
    });
    return count;
}

void InvoiceCounter::record(const QDate &today, int count)
{
    shell::SettingsFile::update(m_iniPath, [&](shell::SettingsFile &ini) {
        write(ini, today, std::max(count, countOf(ini, today)));
    });
}

} // namespace invoicing
