#pragma once

#include "FieldDefs.h"
#include "TableMaintenance.h"

#include <QList>
#include <QString>

namespace data {

// Every table of the data folder, defined once: fields with their types, sizes and fixed
// positions, the named indexes, and whether the table is encrypted and version-tested.
struct TableDefinition
{
    QString name;
    db::TableStructure structure;
    bool encrypted = false; // opened with its own table password
    bool versionTested = false; // its structure version is tested (and upgraded) at start-up
};

// The structure version of the current tables.
inline constexpr db::TableMaintenance::Version CurrentVersion { 2, 0 };

const QList<TableDefinition> &allTables();
// The definition of a table, found without regard to case; nullptr for an unknown name.
const TableDefinition *findTable(const QString &name);

// The names, as constants, so a misspelt table name fails to compile.
namespace Tables {
inline const QString Customers = QStringLiteral("Customers");
inline const QString CustomerEInvoice = QStringLiteral("CustomerEInvoice");
inline const QString Products = QStringLiteral("Products");
inline const QString IHead = QStringLiteral("IHead");
inline const QString IRow = QStringLiteral("IRow");
inline const QString TRow = QStringLiteral("TRow");
inline const QString Taxes = QStringLiteral("Taxes");
inline const QString Reminders = QStringLiteral("Reminders");
inline const QString Printhead = QStringLiteral("Printhead");
inline const QString Printrow = QStringLiteral("Printrow");
} // namespace Tables

} // namespace data
