#pragma once

#include <algorithm>

#include "Session.h"
#include "TableDefs.h"
#include "TableMaintenance.h"
#include "TablePasswords.h"

// Tables as the first version of the program made them: the fields the upgrade replaces are
// shorter, and the fields it appends are missing.
inline db::TableStructure version1Structure(const QString &tableName)
{
    db::TableStructure structure = data::findTable(tableName)->structure;
    const QString name = tableName.toLower();
    const auto shorten = [&structure](int index) { structure.fields[index].size = 10; };
    if (name == QLatin1String("customers")) {
        shorten(7); // Zip
        structure.fields.removeLast(); // Note
    } else if (name == QLatin1String("ihead")) {
        structure.fields.resize(18); // up to the interest and payment fields
    } else if (name == QLatin1String("products")) {
        shorten(0); // Code
    } else {
        shorten(2); // Code of the row tables
    }
    // the first version had no index on fields it did not have
    structure.indexes.removeIf([&structure](const db::IndexDef &index) {
        return std::any_of(
            index.fields.begin(), index.fields.end(),
            [&structure](const QString &field) { return structure.fieldIndex(field) < 0; });
    });
    return structure;
}

inline void createVersion1Table(const QString &folder, const QString &tableName, int major = 1)
{
    db::Session session;
    db::TableMaintenance::createTable(session, folder, tableName, version1Structure(tableName),
                                      data::TablePasswords().forTable(tableName), { major, 0 });
}
