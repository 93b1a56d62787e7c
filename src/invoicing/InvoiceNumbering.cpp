/*
 * Hands out the day's automatic invoice counts and builds the number text from them. Every counter
 * call first asks server() whether the data folder's tables are on a database server that keeps
 * counters. If so, the count is read, advanced or recorded there; otherwise it is kept in the
 * settings file, changed only inside its update. The session, and the server's answer about
 * counters, are made on the first call that needs them and kept for the counter's lifetime.
 */
#include "InvoiceNumbering.h"

#include "DateText.h"
#include "ServerCounters.h"
#include "Session.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <algorithm>

namespace invoicing {

namespace keys = shell::settings;

QString automaticInvoiceNumber(const QDate &day, int count, const QLocale &locale)
{
    // Only these three separators are removed; any other character of the locale's short format, a
    // space for instance, stays in the number.
    QString digits = sys::formatShortDate(day, locale);
    digits.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    // The count is appended without padding, so the numbers of one day grow by a digit at count
    // 10.
    return digits + QString::number(count);
}

InvoiceCounter::InvoiceCounter(QString iniPath, QString dataFolder)
    : m_iniPath(std::move(iniPath))
    , m_dataFolder(std::move(dataFolder))
{
}

InvoiceCounter::~InvoiceCounter() = default;

namespace {

// The file's count of today: 0 when it counted another day.
int countOf(const shell::SettingsFile &ini, const QDate &today)
{
    // the date is written in the user's short date format, as every date of the file
    if (ini.readDate(keys::InvoiceSection, keys::LastDateKey, keys::LastDateDefault) != today)
        return 0;
    // A negative stored count is read as 0, so the next count of the day is 1.
    return std::max(0, ini.readInteger(keys::InvoiceSection, keys::LastNoKey, keys::LastNoDefault));
}

void write(shell::SettingsFile &ini, const QDate &today, int count)
{
    ini.writeDate(keys::InvoiceSection, keys::LastDateKey, today);
    ini.writeInteger(keys::InvoiceSection, keys::LastNoKey, count);
}

// The counter's name on the server.
const QString ServerCounter = QStringLiteral("automatic invoice numbers");

} // namespace

db::pg::Connection *InvoiceCounter::server()
{
    // A folder whose tables are not on a server never opens a session, and the file is used.
    if (!db::Session::onServer(m_dataFolder))
        return nullptr;
    if (!m_session)
        m_session = std::make_unique<db::Session>(QStringLiteral("invoiceCounter"));
    db::pg::Connection *connection = m_session->serverConnection(m_dataFolder);
    // The server is asked once; if it has no counters, every later call also goes to the file.
    if (!m_serverCounts)
        m_serverCounts = db::pg::hasCounters(*connection);
    return *m_serverCounts ? connection : nullptr;
}

QPair<QDate, int> InvoiceCounter::stored()
{
    // If the server has no count under this name yet, nothing is returned, and the file's values
    // are read instead.
    if (db::pg::Connection *connection = server())
        if (const std::optional<db::pg::DayCount> counted
            = db::pg::readDayCount(*connection, ServerCounter))
            return qMakePair(counted->day, counted->count);
    const shell::SettingsFile ini(m_iniPath);
    return qMakePair(ini.readDate(keys::InvoiceSection, keys::LastDateKey, keys::LastDateDefault),
                     ini.readInteger(keys::InvoiceSection, keys::LastNoKey, keys::LastNoDefault));
}

int InvoiceCounter::next(const QDate &today, int countSoFar)
{
    if (db::pg::Connection *connection = server())
        return db::pg::nextDayCount(*connection, ServerCounter, today, countSoFar);
    int count = 0;
    shell::SettingsFile::update(m_iniPath, [&](shell::SettingsFile &ini) {
        // Example: the window has 4 and the file holds 6 for today, so the count is max(4, 6) + 1
        // = 7, written before update returns. If the file holds another day, countOf gives 0 and 5
        // is written with today's date.
        count = std::max(countSoFar, countOf(ini, today)) + 1;
        write(ini, today, count);
    });
    return count;
}

void InvoiceCounter::record(const QDate &today, int count)
{
    if (db::pg::Connection *connection = server()) {
        db::pg::recordDayCount(*connection, ServerCounter, today, count);
        return;
    }
    shell::SettingsFile::update(m_iniPath, [&](shell::SettingsFile &ini) {
        // A stored count of another day reads as 0 and is overwritten: after yesterday's 9,
        // record(today, 3) writes today with 3.
        write(ini, today, std::max(count, countOf(ini, today)));
    });
}

} // namespace invoicing
