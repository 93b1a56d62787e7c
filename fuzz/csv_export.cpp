// The data tool's CSV export as a round trip: records of every field type written to a table of a
// data folder, exported with "orvalen-data export", read back by RFC 4180 and compared with the
// values written (texts cut to their field's size, an empty text as an empty cell).

#include "Currency.h"
#include "DataTool.h"
#include "FuzzCheck.h"
#include "Table.h"
#include "TableMaintenance.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace db;

const QString TableName = QStringLiteral("Fuzz");
constexpr int ShortTextSize = 12;

TableStructure structure()
{
    const auto field = [](const char *name, FieldType type, int size = 0) {
        return FieldDef { QString::fromLatin1(name), type, size, false, 0 };
    };
    TableStructure s;
    s.fields = { field("Name, \"short\"", FieldType::Text, ShortTextSize),
                 field("Memo", FieldType::Text, 255),
                 field("Number", FieldType::Integer),
                 field("Discount", FieldType::Float),
                 field("Amount", FieldType::Currency),
                 field("Printed", FieldType::Boolean),
                 field("Invoice date", FieldType::Date) };
    return s;
}

QString dataFolder()
{
    static QTemporaryDir parent(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/orvalen-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/orvalen-fuzz-XXXXXX"));
    static const QString folder = [] {
        const QString path = parent.path() + QStringLiteral("/Databases");
        QDir().mkpath(path);
        TableMaintenance::createTable(Session::defaultSession(), path, TableName, structure());
        return path;
    }();
    return folder;
}

// One record's values as the CSV must give them back.
struct Record
{
    QString name;
    QString memo;
    qint64 number = 0;
    double discount = 0;
    Currency amount;
    bool printed = false;
    QDate date;
};

Record takeRecord(FuzzedDataProvider &input)
{
    Record r;
    r.name = QString::fromStdString(input.ConsumeRandomLengthString(40));
    r.memo = QString::fromStdString(input.ConsumeRandomLengthString(300));
    r.number = input.ConsumeIntegral<qint64>();
    r.discount = input.ConsumeFloatingPoint<double>();
    // Amounts a business may hold: the store keeps them as 8-byte floats.
    r.amount = Currency::fromScaled(
        input.ConsumeIntegralInRange<qint64>(-999'999'999'999'999, 999'999'999'999'999));
    r.printed = input.ConsumeBool();
    r.date = QDate(1, 1, 1).addDays(input.ConsumeIntegralInRange<qint64>(0, 3'652'058));
    return r;
}

// Reads CSV by RFC 4180: fields separated by commas, records by CRLF, a field in double quotes
// may hold commas, line breaks and doubled quotes.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const auto fail = [&](const char *what) { fuzzFailure(what, text); };
    while (i < text.size()) {
        if (text[i] == u'"' && field.isEmpty()) {
            ++i;
            for (;;) {
                if (i >= text.size())
                    fail("an unterminated quoted CSV field");
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            if (i < text.size() && text[i] != u',' && text[i] != u'\r')
                fail("text after a quoted CSV field");
            continue;
        }
        if (text[i] == u',') {
            record << field;
            field.clear();
            ++i;
        } else if (text[i] == u'\r') {
            if (i + 1 >= text.size() || text[i + 1] != u'\n')
                fail("a CR outside quotes not followed by LF");
            record << field;
            records << record;
            record.clear();
            field.clear();
            i += 2;
        } else if (text[i] == u'\n' || text[i] == u'"') {
            fail("a line break or quote in an unquoted CSV field");
        } else {
            field += text[i++];
        }
    }
    if (!record.isEmpty() || !field.isEmpty())
        fail("the last CSV record does not end with CRLF");
    return records;
}

// What the table keeps of a text: at most the field's size, never half of a character (a
// character beyond U+FFFF takes two of the size's units); an empty text as none.
QString stored(const QString &text, int size)
{
    if (text.size() <= size)
        return text;
    return text.left(text.at(size - 1).isHighSurrogate() ? size - 1 : size);
}

void compare(const QStringList &cells, const Record &r, const QString &csv)
{
    FUZZ_CHECK(cells.size() == 7, csv);
    FUZZ_CHECK(cells[0] == stored(r.name, ShortTextSize),
               cells[0] + QStringLiteral(" | ") + r.name);
    FUZZ_CHECK(cells[1] == stored(r.memo, 255), cells[1] + QStringLiteral(" | ") + r.memo);
    FUZZ_CHECK(cells[2] == QString::number(r.number), csv);
    if (std::isfinite(r.discount)) {
        bool ok = false;
        FUZZ_CHECK(cells[3].toDouble(&ok) == r.discount && ok, cells[3]);
    }
    Currency amount;
    FUZZ_CHECK(Currency::fromText(cells[4], amount) && amount == r.amount,
               cells[4] + QStringLiteral(" for ") + r.amount.toText(4));
    FUZZ_CHECK(cells[5] == (r.printed ? QLatin1String("True") : QLatin1String("False")), cells[5]);
    // The zero date is the empty date.
    if (r.date == zeroDate())
        FUZZ_CHECK(cells[6].isEmpty(), cells[6]);
    else
        FUZZ_CHECK(QDate::fromString(cells[6], Qt::ISODate) == r.date, cells[6]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString folder = dataFolder();
    FuzzedDataProvider input(data, size);
    QList<Record> records;
    while (input.remaining_bytes() > 0 && records.size() < 3)
        records << takeRecord(input);

    {
        Table t;
        t.setDatabaseName(folder);
        t.setTableName(TableName);
        t.open();
        t.emptyTable();
        for (const Record &r : std::as_const(records)) {
            t.append();
            t.field(0).setAsString(r.name);
            t.field(1).setAsString(r.memo);
            t.field(2).setAsInteger(r.number);
            t.field(3).setAsFloat(r.discount);
            t.field(4).setAsCurrency(r.amount);
            t.field(5).setAsBoolean(r.printed);
            t.field(6).setAsDate(r.date);
            t.post();
        }
    }

    QString csv;
    QString messages;
    QTextStream out(&csv);
    QTextStream err(&messages);
    const int exit = data::runDataTool({ QStringLiteral("export"), folder, TableName }, out, err);
    out.flush();
    err.flush();
    FUZZ_CHECK(exit == data::DataToolExit::Done, messages);

    const QList<QStringList> rows = parseCsv(csv);
    FUZZ_CHECK(rows.size() == records.size() + 1, csv);
    QStringList header;
    for (const FieldDef &def : structure().fields)
        header << def.name;
    FUZZ_CHECK(rows[0] == header, csv);
    for (qsizetype i = 0; i < records.size(); ++i)
        compare(rows[i + 1], records[i], csv);
    return 0;
}
