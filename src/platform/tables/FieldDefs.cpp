/*
 * Finds fields and indexes by name regardless of case, and maps a field's type and size to the SQL
 * type declared for it in a table file and back, along with the type's display name. declaredType
 * and parseDeclaredType agree for every type except a text field without a size, which writes
 * "VARCHAR(255)" and therefore reads back with size 255.
 */
#include "FieldDefs.h"

#include <QRegularExpression>

namespace db {

int TableStructure::fieldIndex(const QString &name) const
{
    // A linear scan returning the first match; with names differing only in case the earlier one
    // wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer points into indexes and is valid only while that list is left unchanged.
const IndexDef *TableStructure::findIndex(const QString &name) const
{
    for (const IndexDef &index : indexes)
        if (index.name.compare(name, Qt::CaseInsensitive) == 0)
            return &index;
    return nullptr;
}

QString declaredType(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Text:
        // A size of zero or less declares 255 characters.
        return QStringLiteral("VARCHAR(%1)").arg(field.size > 0 ? field.size : 255);
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::AutoInc:
        return QStringLiteral("AUTOINC");
    case FieldType::Float:
        return QStringLiteral("FLOAT");
    case FieldType::Currency:
        return QStringLiteral("CURRENCY");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Date:
        return QStringLiteral("DATE");
    }
    return QString();
}

bool parseDeclaredType(const QString &declared, FieldType &type, int &size)
{
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The comparisons below expect upper case, so " varchar(12) " and "Integer" both match.
    const QString d = declared.trimmed().toUpper();
    // Reset first so every non-text type reports size 0.
    size = 0;
    if (const auto m = varchar.match(d); m.hasMatch()) {
        type = FieldType::Text;
        size = m.captured(1).toInt();
        return true;
    }
    if (d == QLatin1String("INTEGER"))
        type = FieldType::Integer;
    else if (d == QLatin1String("AUTOINC"))
        type = FieldType::AutoInc;
    else if (d == QLatin1String("FLOAT"))
        type = FieldType::Float;
    else if (d == QLatin1String("CURRENCY"))
        type = FieldType::Currency;
    else if (d == QLatin1String("BOOLEAN"))
        type = FieldType::Boolean;
    else if (d == QLatin1String("DATE"))
        type = FieldType::Date;
    else
        return false;
    return true;
}

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("String");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Date:
        return QStringLiteral("Date");
    }
    return QString();
}

} // namespace db
