/*
 * Turns the bytes of a CSV file into a CsvTable. decodeCsvText chooses UTF-8 or Windows-1252, and
 * parseCsv splits the text into a header and rows using the separator found on the header line.
 * readCsv and readCsvFile chain the two and keep the name of the encoding used. Errors surface as
 * CsvError. csvField goes the other way and quotes one value for a comma-separated line.
 */
#include "CsvFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace data {

namespace {

// Windows-1252 differs from Latin-1 in 0x80-0x9F only; its five unused bytes read as Latin-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Maps each byte to exactly one character, so the text is as long as the input: bytes 0x80 to 0x9F
// go through the table, and every other byte keeps its own value.
QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(Windows1252High[byte - 0x80])
                                               : QChar(char16_t(byte));
    }
    return text;
}

// The separator the header line uses outside quotes: a semicolon when it has more of those.
QChar detectSeparator(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    // A quote toggles the quoted state, so separators and line breaks inside a quoted name are not
    // counted. Example: Name;City;Zip counts 2 semicolons to 0 commas and gives ';', while a;b,c
    // ties at one each and keeps ','.
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        else if (c == QLatin1Char(','))
            ++commas;
        else if (c == QLatin1Char(';'))
            ++semicolons;
    }
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

} // namespace

QString decodeCsvText(const QByteArray &bytes, QString *encoding)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    // A single invalid sequence anywhere sends the whole file to Windows-1252.
    if (!utf8.hasError()) {
        if (encoding)
            *encoding = QStringLiteral("UTF-8");
        return text;
    }
    if (encoding)
        *encoding = QStringLiteral("Windows-1252");
    return fromWindows1252(bytes);
}

CsvTable parseCsv(const QString &text)
{
    CsvTable table;
    table.separator = detectSeparator(text);

    QList<QStringList> records;
    QList<int> lines;
    QStringList record;
    QString field;
    bool quoted = false; // inside a quoted field
    bool wasQuoted = false; // the current field began with a quote
    int line = 1;
    int recordLine = 1;
    int quoteLine = 0;
    const auto endField = [&] {
        record << field;
        field.clear();
        wasQuoted = false;
    };
    const auto endRecord = [&] {
        endField();
        // A line with nothing on it is no record (spreadsheets end files with one).
        if (!(record.size() == 1 && record.first().isEmpty())) {
            records << record;
            lines << recordLine;
        }
        record.clear();
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote to the field and skips its twin. A
            // single quote ends the quoting, but any text after it, up to the separator, still
            // joins the same field.
            if (c == QLatin1Char('"')) {
                if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            // A quote opens quoting only at the start of a field; in ab"c it is an ordinary
            // character. After "" (an empty quoted field), wasQuoted stops a further quote from
            // opening quoting again.
            quoted = true;
            wasQuoted = true;
            quoteLine = line;
        } else if (c == table.separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // \r\n is one line end, so the record ends once and line advances once.
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else {
            field += c;
        }
    }
    if (quoted)
        throw CsvError(
            QStringLiteral("The quote opened on line %1 is never closed").arg(quoteLine));
    if (!field.isEmpty() || !record.isEmpty() || wasQuoted)
        endRecord();

    if (records.isEmpty())
        throw CsvError(QStringLiteral("The file is empty: its first line must name the columns"));
    // Blank lines before the header were dropped, so the header is the first non-blank record. Its
    // entry is also taken from lines, which keeps lines aligned with rows. Only the header names
    // are trimmed.
    table.header = records.takeFirst();
    lines.removeFirst();
    for (QString &name : table.header)
        name = name.trimmed();
    table.rows = std::move(records);
    table.lines = std::move(lines);
    return table;
}

CsvTable readCsv(const QByteArray &bytes)
{
    QString encoding;
    CsvTable table = parseCsv(decodeCsvText(bytes, &encoding));
    table.encoding = encoding;
    return table;
}

CsvTable readCsvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CsvError(QStringLiteral("Cannot open %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    return readCsv(file.readAll());
}

QString csvField(const QString &value)
{
    // A semicolon does not cause quoting, because the output is comma-separated.
    if (!value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char(','))
        && !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace data
