#pragma once

#include <QDate>
#include <QLocale>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace db {
class Session;
namespace pg {
class Connection;
}
} // namespace db

namespace invoicing {

// An automatic invoice number: the day in the user's short date format without its separators
// ("/", "-", "."), followed by the day's count: the third number of 14 December 2024 under
// M/d/yyyy is "121420243".
QString automaticInvoiceNumber(const QDate &day, int count, const QLocale &locale);

// The day's count of automatic invoice numbers, kept as LastDate and LastNo in OrvalenI.ini.
// Every window and every running copy of the program on the data folder counts on from what the
// file holds now, under the file's write lock, and a number is written back as soon as it is handed
// out, so no number is ever handed out twice. An office whose tables are on a database server
// counts on the server instead (a counter every workstation shares there, in one statement each),
// so its numbers do not rest on file locks of a shared folder; the file then stays as it was.
class InvoiceCounter
{
public:
    // `dataFolder`: the data folder the counter belongs to, whose tables may be on a server.
    InvoiceCounter(QString iniPath, QString dataFolder);
    ~InvoiceCounter();
    InvoiceCounter(const InvoiceCounter &) = delete;
    InvoiceCounter &operator=(const InvoiceCounter &) = delete;

    // The day and count last handed out: the server's, or the file's where the office counts
    // there or the server has not counted yet.
    QPair<QDate, int> stored();

    // The next count of `today`, after both `countSoFar` (this window's) and the stored count of
    // today; it is stored before it is returned.
    int next(const QDate &today, int countSoFar);

    // Writes `today` and `count` as the day's counter, unless it already counts further today: a
    // window closing never gives back numbers another one handed out.
    void record(const QDate &today, int count);

private:
    // The server's connection when the office's tables are there and it keeps counters.
    db::pg::Connection *server();

    QString m_iniPath;
    QString m_dataFolder;
    std::unique_ptr<db::Session> m_session; // its own: a count is committed at once
    std::optional<bool> m_serverCounts; // whether the server keeps counters, once asked
};

} // namespace invoicing
