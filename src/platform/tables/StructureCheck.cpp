#include "StructureCheck.h"

#include "EngineError.h"
#include "Sqlite.h"

namespace db {

namespace {

// "String(100)", "Currency": the engine's type name, with the size of a text.
QString typeText(const FieldDef &field)
{
    if (field.type == FieldType::Text)
        return QStringLiteral("%1(%2)").arg(fieldTypeName(field.type)).arg(field.size);
    return fieldTypeName(field.type);
}

} // namespace

QList<FieldDef> readFieldDefs(const TableRef &ref, const QString &tableName, QString *autoIncField)
{
    Connection &c = *ref.connection;
    // The schema is quoted because the table lives in an attached database, addressed as
    // schema.sqlite_master and schema.table_info.
    const QString schema = quoteIdentifier(ref.schema);
    Statement sqlText(
        c,
        QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?1")
            .arg(schema));
    sqlText.bind(1, ref.table);
    // A plain text search for AUTOINCREMENT anywhere in the CREATE statement. When no table row
    // exists, step returns false and the flag is false.
    const bool autoIncrement = sqlText.step()
        && sqlText.text(0).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    QList<FieldDef> fields;
    Statement info(
        c, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quoteIdentifier(ref.table)));
    // table_info rows carry cid, name, type, notnull, dflt_value and pk, read here at columns 1,
    // 2, 3 and 5.
    while (info.step()) {
        FieldDef def;
        def.name = info.text(1);
        const QString declared = info.text(2);
        def.required = info.integer(3) != 0;
        const bool isKey = info.integer(5) != 0;
        // Only a primary key column declared exactly INTEGER in an AUTOINCREMENT table becomes
        // AutoInc. It is not required, because SQLite supplies the value.
        if (isKey && autoIncrement
            && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            def.type = FieldType::AutoInc;
            def.required = false;
            if (autoIncField)
                *autoIncField = def.name;
        } else if (!parseDeclaredType(declared, def.type, def.size)) {
            throw EngineError(ErrorCode::StructureMismatch,
                              QStringLiteral("Field '%1' of table '%2' has the unknown type %3")
                                  .arg(def.name, tableName, declared));
        }
        // fieldNo is 1-based in file order, so the third column gets 3.
        def.fieldNo = int(fields.size()) + 1;
        fields.append(def);
    }
    return fields;
}

void checkExpectedFields(const QString &tableName,
                         const QList<FieldDef> &found,
                         const QList<FieldDef> &expected)
{
    for (const FieldDef &want : expected) {
        const FieldDef *have = nullptr;
        // Names match without regard to case. If two found fields differ only in case, the later
        // one wins.
        for (const FieldDef &field : found)
            if (field.name.compare(want.name, Qt::CaseInsensitive) == 0)
                have = &field;
        if (!have)
            throw EngineError(
                ErrorCode::StructureMismatch,
                QStringLiteral("Table '%1': field '%2' is expected as %3 but is missing")
                    .arg(tableName, want.name, typeText(want)));
        // Size is compared only for text. Expecting String(100) and finding String(50) fails with
        // both types in the message, while two Currency fields always match.
        const bool sizeMatters = want.type == FieldType::Text;
        if (have->type != want.type || (sizeMatters && have->size != want.size))
            throw EngineError(ErrorCode::StructureMismatch,
                              QStringLiteral("Table '%1': field '%2' is expected as %3 but is %4")
                                  .arg(tableName, want.name, typeText(want), typeText(*have)));
    }
}

} // namespace db
