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
    // Orders by orderBy(false), the view's own order, and takes one row. The condition names its
    // values :find1, :find2 and so on, bound from values by position. The view's own parameters
    // come from bindView.
    const auto select
        = statement(recordSelect() + QLatin1String(" WHERE ") + whereClause(condition)
                    + QLatin1String(" ORDER BY ") + orderBy(false) + QLatin1String(" LIMIT 1"));
    StatementReset reset(*select);
    bindView(*select);
    for (int i = 0; i < values.size(); ++i)
        select->bind(QStringLiteral("find%1").arg(i + 1), values[i]);
    // A match goes through keepRecord into the record cache, so the cursor anchored at it has its
    // fields already. No match gives a default KeyedRow, which callers detect by id == NoBookmark.
    return select->step() ? keepRecord(*select) : KeyedRow();
}

void Table::positionAt(const KeyedRow &found)
{
    // With origin -1, the found record becomes row 0 of the window, and its position in the view
    // is counted only when rowOrigin is asked.
    anchorWindow(found, -1);
    goToRow(0);
}

bool Table::findKey(const QVariantList &values)
{
    checkBrowseMode();
    // The values must fill a leading part of the current order's fields: at least one of them, and
    // no more than there are order fields.
    if (m_orderFields.isEmpty() || values.isEmpty() || values.size() > m_orderFields.size())
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("The current index does not take these key values"));
    QStringList conditions;
    QVariantList bound;
    for (int i = 0; i < values.size(); ++i) {
        const FieldDef &def = m_structure.fields[m_structure.fieldIndex(m_orderFields[i])];
        const QVariant v = storedValue(def, values[i]);
        // A NULL value is matched with IS NULL, since = NULL matches nothing. A null is still
        // appended to bound, so :findN stays aligned with value i.
        if (v.isNull()) {
            conditions << QStringLiteral("%1 IS NULL").arg(nullTested(def.name));
            bound << QVariant();
        } else {
            conditions << orderedColumn(def.name) + QLatin1String(" = ")
                    + orderedValue(def.name, QStringLiteral(":find%1").arg(i + 1));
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
        const QString ordered = orderedColumn(def.name);
        const QString param = orderedValue(def.name, QStringLiteral(":find%1").arg(i + 1));
        bound << v;
        // For values (v1, v2), the loop builds (k1 > :find1) OR (k1 = :find1 AND k2 >= :find2).
        // Only the last value uses >=, so an exact match qualifies. A null last value gives 1 = 1,
        // so any record equal on the earlier keys passes. A null earlier value gives IS NOT NULL,
        // because NULL sorts smallest.
        const bool lastValue = i == values.size() - 1;
        QStringList alternative = equalSoFar;
        if (v.isNull())
            alternative << (lastValue ? QStringLiteral("1 = 1")
                                      : QStringLiteral("%1 IS NOT NULL").arg(nullTested(def.name)));
        else
            alternative << QStringLiteral("%1 %2 %3")
                               .arg(ordered, lastValue ? QStringLiteral(">=") : QStringLiteral(">"),
                                    param);
        alternatives << alternative.join(QLatin1String(" AND "));
        equalSoFar << (v.isNull() ? QStringLiteral("%1 IS NULL").arg(nullTested(def.name))
                                  : QStringLiteral("%1 = %2").arg(ordered, param));
    }
    QString condition
        = QLatin1Char('(') + alternatives.join(QLatin1String(") OR (")) + QLatin1Char(')');
    // When the first value is not null, every alternative already implies k1 >= :find1. Stating
    // that bound plainly does not change the result.
    if (!bound[0].isNull())
        condition = QStringLiteral("%1 >= %2 AND %3")
                        .arg(orderedColumn(m_orderFields[0]),
                             orderedValue(m_orderFields[0], QStringLiteral(":find1")), condition);
    const KeyedRow found = firstMatch(condition, bound);
    // If no record stands at or after the values, the cursor goes to the last record instead.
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
    // A null searched value matches only empty fields, whatever the options.
    if (v.isNull()) {
        condition = QStringLiteral("%1 IS NULL").arg(column(def.name));
    } else if (def.type == FieldType::Text) {
        QString compared = column(def.name);
        QString value = QStringLiteral(":find1");
        // With partialKey, only as many leading characters as the searched text has are compared:
        // "Sm" matches "Smith" through substr(column, 1, 2).
        if (options.partialKey)
            compared = QStringLiteral("substr(%1, 1, %2)").arg(compared).arg(v.toString().size());
        // On the server both sides are lowered, with the parameter under the "C" collation.
        // Elsewhere the column takes SQLite's NOCASE collation, which folds only ASCII letters.
        if (options.caseInsensitive && m_onServer) {
            compared = QStringLiteral("lower(%1)").arg(compared);
            value = QStringLiteral("lower(%1 COLLATE \"C\")").arg(value);
        } else if (options.caseInsensitive) {
            compared += QLatin1String(" COLLATE NOCASE");
        }
        condition = compared + QLatin1String(" = ") + value;
    } else {
        condition = column(def.name) + QLatin1String(" = :find1");
    }
    // v is the only value, bound to :find1, which every branch of the condition uses except the IS
    // NULL one.
    const KeyedRow found = firstMatch(condition, QVariantList { v });
    if (found.id == NoBookmark)
        return false;
    positionAt(found);
    return true;
}

} // namespace db
