// The table engine's filters: any text as a table's filter, compared with or without regard to
// letter case. A filter the dialect cannot read fails with the engine's error; one it translates
// must give SQL whose parameters are all bound and which SQLite runs on the table.

#include "EngineError.h"
#include "FuzzCheck.h"
#include "SqlDialect.h"
#include "Table.h"
#include "TableMaintenance.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace db;

// Fields of the kinds the program's tables hold, named as they are there.
TableStructure structure()
{
    const auto field = [](const char *name, FieldType type, int size = 0) {
        return FieldDef { QString::fromLatin1(name), type, size, false, 0 };
    };
    TableStructure s;
    s.fields = { field("ID", FieldType::AutoInc),        field("Cust. no", FieldType::Text, 20),
                 field("Customer", FieldType::Text, 50), field("Company", FieldType::Text, 50),
                 field("Invoice date", FieldType::Date), field("Archived", FieldType::Date),
                 field("Printed", FieldType::Boolean),   field("Amount", FieldType::Currency),
                 field("Discount", FieldType::Float),    field("Number", FieldType::Integer),
                 field("City", FieldType::Text, 30) };
    return s;
}

Table &table()
{
    static std::unique_ptr<Table> t = [] {
        const QString name = QStringLiteral("FuzzFilter");
        TableMaintenance::createTable(Session::defaultSession(), Session::memoryDatabaseName(),
                                      name, structure());
        auto created = std::make_unique<Table>();
        created->setDatabaseName(Session::memoryDatabaseName());
        created->setTableName(name);
        created->open();
        const QList<QStringList> rows = {
            { QStringLiteral("1001"), QStringLiteral("standard"), QStringLiteral("Åkerlund AB"),
              QStringLiteral("2026-03-01"), QString(), QStringLiteral("True"),
              QStringLiteral("1234.5"), QStringLiteral("0.25"), QStringLiteral("12") },
            { QStringLiteral("1002"), QStringLiteral("Standard customer"), QString(),
              QStringLiteral("2025-12-31"), QStringLiteral("2026-01-15"), QStringLiteral("False"),
              QStringLiteral("-0.125"), QString(), QStringLiteral("-3") },
            { QString(), QString(), QStringLiteral("o'Neil & \"Sons\" 100%_*?["), QString(),
              QString(), QString(), QString(), QStringLiteral("1e300"), QString() },
        };
        for (const QStringList &row : rows) {
            created->append();
            for (qsizetype i = 0; i < row.size(); ++i)
                created->field(int(i) + 1).setAsString(row[i]);
            created->post();
        }
        return created;
    }();
    return *t;
}

QStringList fieldNames()
{
    QStringList names;
    for (const FieldDef &def : structure().fields)
        names << def.name;
    return names;
}

// Limits SQLite sets on a statement's size and depth: a filter beyond them fails with the
// engine's error, which is what a user sees.
bool isSqliteLimit(const QString &message)
{
    return message.contains(QLatin1String("too large"))
        || message.contains(QLatin1String("too many"))
        || message.contains(QLatin1String("stack overflow"))
        || message.contains(QLatin1String("too big"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool caseInsensitive = data[0] & 1;
    const QString filter
        = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    static const QStringList names = fieldNames();
    sql::Filter translated;
    try {
        translated = sql::translateFilter(filter, caseInsensitive, names);
    } catch (const EngineError &e) {
        FUZZ_CHECK(e.code() == ErrorCode::SqlError, e.message());
        return 0;
    }

    // Every parameter the condition names is bound, and every bound one is named.
    static const QRegularExpression parameter(QStringLiteral(":(flt\\d+)"));
    QStringList named;
    for (auto it = parameter.globalMatch(translated.where); it.hasNext();)
        named << it.next().captured(1);
    named.removeDuplicates();
    QStringList bound;
    for (const auto &[name, value] : std::as_const(translated.parameters))
        bound << name;
    named.sort();
    bound.sort();
    FUZZ_CHECK(named == bound, translated.where);

    Table &t = table();
    try {
        t.setFilterCaseInsensitive(caseInsensitive);
        t.setFilter(filter);
        t.setFiltered(true);
        int count = 0;
        for (t.first(); !t.eof(); t.next())
            ++count;
        FUZZ_CHECK(count <= 3, translated.where);
    } catch (const EngineError &e) {
        FUZZ_CHECK(isSqliteLimit(e.message()),
                   e.message() + QStringLiteral("\nfilter: ") + filter + QStringLiteral("\nSQL: ")
                       + translated.where);
    }
    t.setFiltered(false);
    return 0;
}
