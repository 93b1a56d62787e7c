// Searching the view in its order: by key, by the nearest key, and by any field's value.

#include "Table.h"

#include "SqlDialect.h"
#include "Sqlite.h"
#include "TableCursor.h"

namespace db {

using namespace tablecursor;

// The first record of the view that meets the condition, read whole.
Table::KeyedRow Table::firstMatch(const QString &condition, const QVariantList &values)
{
    const auto select
        = statement(recordSelect() + QLatin1String(" WHERE ") + whereClause(condition)
                    + QLatin1String(" ORDER BY ") + orderBy(false) + QLatin1String(" LIMIT 1"));
    StatementReset reset(*select);
    bindView(*select);
    for (int i = 0; i < values.size(); ++i)
        select->bind(QStringLiteral("find%1").arg(i + 1), values[i]);
    return select->step() ? keepRecord(*select) : KeyedRow();
}

void Table::positionAt(const KeyedRow &found)
{
    anchorWindow(found, -1);
    goToRow(0);
}

bool Table::findKey(const QVariantList &values)
{
    checkBrowseMode();
    if (m_orderFields.isEmpty() || values.isEmpty() || values.size() > m_orderFields.size())
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("The current index does not take these key values"));
    QStringList conditions;
    QVariantList bound;
    for (int i = 0; i < values.size(); ++i) {
        const FieldDef &def = m_structure.fields[m_structure.fieldIndex(m_orderFields[i])];
        const QVariant v = storedValue(def, values[i]);
        if (v.isNull()) {
            conditions << QStringLiteral("%1 IS NULL").arg(quoteIdentifier(def.name));
            bound << QVariant();
        } else {
            conditions << QStringLiteral("%1 = :find%2").arg(orderedColumn(def.name)).arg(i + 1);
            bound << v;
        }
    }
    const KeyedRow found = firstMatch(conditions.join(QLatin1String(" AND ")), bound);
    if (found.id == NoBookmark)
        return false;
    positionAt(found);
    return true;
}

void Table::findNearest(const QVariantList &values)
{
    checkBrowseMode();
    if (m_orderFields.isEmpty() || values.isEmpty() || values.size() > m_orderFields.size())
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("The current index does not take these key values"));
    // (k1, k2, ...) >= (v1, v2, ...), written out so NULL keys (the smallest) compare too
    QStringList alternatives;
    QStringList equalSoFar;
    QVariantList bound;
    for (int i = 0; i < values.size(); ++i) {
        const FieldDef &def = m_structure.fields[m_structure.fieldIndex(m_orderFields[i])];
        const QVariant v = storedValue(def, values[i]);
        const QString column = orderedColumn(def.name);
        const QString param = QStringLiteral(":find%1").arg(i + 1);
        bound << v;
        const bool lastValue = i == values.size() - 1;
        QStringList alternative = equalSoFar;
        if (v.isNull())
            alternative << (lastValue
                                ? QStringLiteral("1")
                                : QStringLiteral("%1 IS NOT NULL").arg(quoteIdentifier(def.name)));
        else
            alternative << QStringLiteral("%1 %2 %3")
                               .arg(column, lastValue ? QStringLiteral(">=") : QStringLiteral(">"),
                                    param);
        alternatives << alternative.join(QLatin1String(" AND "));
        equalSoFar << (v.isNull() ? QStringLiteral("%1 IS NULL").arg(quoteIdentifier(def.name))
                                  : QStringLiteral("%1 = %2").arg(column, param));
    }
    QString condition
        = QLatin1Char('(') + alternatives.join(QLatin1String(") OR (")) + QLatin1Char(')');
    if (!bound[0].isNull())
        condition
            = QStringLiteral("%1 >= :find1 AND %2").arg(orderedColumn(m_orderFields[0]), condition);
    const KeyedRow found = firstMatch(condition, bound);
    if (found.id == NoBookmark)
        last();
    else
        positionAt(found);
}

bool Table::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    checkBrowseMode();
    const int fi = m_structure.fieldIndex(fieldName);
    if (fi < 0)
        throw EngineError(ErrorCode::FieldNotFound,
                          QStringLiteral("Field '%1' not found").arg(fieldName));
    const FieldDef &def = m_structure.fields[fi];
    const QVariant v = storedValue(def, value);
    QString condition;
    if (v.isNull()) {
        condition = QStringLiteral("%1 IS NULL").arg(quoteIdentifier(def.name));
    } else if (def.type == FieldType::Text) {
        QString column = quoteIdentifier(def.name);
        if (options.partialKey)
            column = QStringLiteral("substr(%1, 1, %2)").arg(column).arg(v.toString().size());
        if (options.caseInsensitive)
            column += QLatin1String(" COLLATE NOCASE");
        condition = column + QLatin1String(" = :find1");
    } else {
        condition = quoteIdentifier(def.name) + QLatin1String(" = :find1");
    }
    const KeyedRow found = firstMatch(condition, QVariantList { v });
    if (found.id == NoBookmark)
        return false;
    positionAt(found);
    return true;
}

} // namespace db
