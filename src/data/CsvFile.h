#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace data {

// A CSV file as spreadsheets write it (RFC 4180): the first line names the columns, fields are
// separated by commas or semicolons (whichever the header line uses outside quotes), a field in
// double quotes may hold separators, line breaks and doubled quotes. The text is UTF-8, with or
// without a byte order mark, or else Windows-1252 (what older spreadsheets write on Windows).
struct CsvTable
{
    QStringList header;
    QList<QStringList> rows;
    QList<int> lines; // the file's line on which each row begins, 1-based
    QChar separator = QLatin1Char(',');
    QString encoding; // "UTF-8" or "Windows-1252"
};

// A file that cannot be read as CSV: a quote left open, an empty file.
class CsvError : public std::runtime_error
{
public:
    explicit CsvError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The text of the bytes: UTF-8 (a byte order mark dropped) when they are valid UTF-8, else
// Windows-1252. `encoding` receives the name of the one used.
QString decodeCsvText(const QByteArray &bytes, QString *encoding = nullptr);

// Reads the whole file's text into its header and rows; throws CsvError.
CsvTable parseCsv(const QString &text);
CsvTable readCsv(const QByteArray &bytes);
// Reads a file; throws CsvError when it cannot be opened.
CsvTable readCsvFile(const QString &path);

// One field as written to a CSV file separated by commas: quoted when it holds a comma, a quote
// or a line break.
QString csvField(const QString &value);

} // namespace data
