#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace db {

enum class FieldType { Text, Integer, AutoInc, Float, Currency, Boolean, Date };

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // characters, for text fields
    bool required = false;
    // Position (1-based) of the field of the old structure whose values a restructure carries
    // into this one; 0 for a new field. Ignored when a table is created.
    int fieldNo = 0;

    // Two definitions are equal when they define the same field; fieldNo is an instruction.
    bool operator==(const FieldDef &other) const
    {
        return name == other.name && type == other.type && size == other.size
            && required == other.required;
    }
};

struct IndexDef
{
    // A named secondary index. A table's primary order is the order of entry, which is also the
    // order of its auto-increment field when it has one.
    IndexDef() = default;
    IndexDef(QString name,
             QStringList fields,
             bool unique = false,
             bool caseInsensitive = false,
             QString condition = QString(),
             QStringList included = QStringList())
        : name(std::move(name))
        , fields(std::move(fields))
        , unique(unique)
        , caseInsensitive(caseInsensitive)
        , condition(std::move(condition))
        , included(std::move(included))
    {
    }

    QString name;
    QStringList fields;
    bool unique = false;
    bool caseInsensitive = false;
    // A partial index holds only the records meeting this condition: an SQL expression on the
    // table's own fields, as the table definitions write it ("\"Printed\" = 1"). Empty: every
    // record. The store uses it for a query whose conditions imply this one; as a cursor's order
    // it orders every record, like any index.
    QString condition;
    // Fields the index carries after its order, so that a view filtered on them is counted and
    // read from the index alone; they take no part in the order. The entries hold the table's
    // auto-increment field between the two, which keeps the order that of the fields and then
    // of entry.
    QStringList included;

    bool operator==(const IndexDef &) const = default;
};

struct TableStructure
{
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    int fieldIndex(const QString &name) const; // -1 when absent; names match without case
    const IndexDef *findIndex(const QString &name) const;
};

// The declared SQL type that carries a field's type and size in a table file, and back.
QString declaredType(const FieldDef &field);
bool parseDeclaredType(const QString &declared, FieldType &type, int &size);
QString fieldTypeName(FieldType type);

} // namespace db
