#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace invoicing {

// An automatic invoice number: the day in the user's short date format without its separators
// ("/", "-", "."), followed by the day's count: the third number of 14 December 2024 under
// M/d/yyyy is "121420243".
QString automaticInvoiceNumber(const QDate &day, int count, const QLocale &locale);

// The day's count of automatic invoice numbers, kept as LastDate and LastNo in OrvalenI.ini.
// Every window and every running copy of the program on the data folder counts on from what the
// file holds now, and a number is written back as soon as it is handed out, so no number is ever
// handed out twice.
class InvoiceCounter
{
public:
    explicit InvoiceCounter(QString iniPath);

    // The next count of `today`, after both `countSoFar` (this window's) and the file's count of
    // today; the file holds it before it is returned.
    int next(const QDate &today, int countSoFar);

    // Writes `today` and `count` as the day's counter, unless the file already counts further
    // today: a window closing never gives back numbers another one handed out.
    void record(const QDate &today, int count);

private:
    int fileCountOf(const QDate &today) const;
    void write(const QDate &today, int count);

    QString m_iniPath;
};

} // namespace invoicing
