/*
 * Upgrades the version-tested tables of a data folder from structure version 1 to 2 and brings
 * every existing table's indexes in line with TableDefs. updateIndexes walks allTables() with one
 * session and reports progress per table. runUpgrade maps a table name to one TdmUpdateVersions
 * method. Each such method describes its change as a Change, which upgrade() applies to the
 * structure read from the file. upgrade() then restructures the table to CurrentVersion with the
 * table's password held on dbsUpdate only while it works.
 */
#include "UpdateModule.h"

#include "EngineError.h"
#include "TableDefs.h"
#include "TableMaintenance.h"

using db::FieldDef;
using db::FieldType;

namespace data {

namespace {

// Field definitions for the changes, left with fieldNo 0; upgrade() sets the number each one ends
// up with.
FieldDef textField(const char *name, int size, bool required = false)
{
    return FieldDef { QString::fromLatin1(name), FieldType::Text, size, required, 0 };
}

FieldDef typedField(const char *name, FieldType type)
{
    return FieldDef { QString::fromLatin1(name), type, 0, false, 0 };
}

} // namespace

// The same six tables that TableDefs marks versionTested; runUpgrade and message each have a
// branch for every one of them.
const QStringList &versionTestedTables()
{
    static const QStringList tables { Tables::Customers, Tables::IHead, Tables::Products,
                                      Tables::TRow,      Tables::IRow,  Tables::Printrow };
    return tables;
}

void updateIndexes(const QString &dataFolder,
                   const TablePasswords &passwords,
                   const sys::Progress &progress)
{
    // One session serves all tables; each table's password is added just before its indexes are
    // updated and removed just after.
    db::Session session(QStringLiteral("dbsIndexes"));
    const QList<TableDefinition> &tables = allTables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const TableDefinition &table = tables.at(i);
        sys::tell(
            progress,
            { QStringLiteral("Checking the indexes of %1").arg(table.name), i, tables.size() });
        // A table missing from the folder is skipped, not created.
        if (!db::TableMaintenance::exists(session, dataFolder, table.name))
            continue;
        const QString password = passwords.forTable(table.name);
        if (!password.isEmpty())
            session.addPassword(password);
        // An engine error leaves that table as it is; the loop goes on, and the password is still
        // removed below because the catch does not rethrow.
        try {
            db::TableMaintenance::updateIndexes(session, dataFolder, table.name, table.structure);
        } catch (const db::EngineError &) {
            // busy or damaged: the table works with the indexes it has; opening it reports damage
        }
        if (!password.isEmpty())
            session.removePassword(password);
    }
}

// Names are matched by lowercasing, so "IHEAD" and "ihead" both reach upgradeIHead; any other name
// changes nothing and gives false.
bool runUpgrade(TdmUpdateVersions &module, const QString &tableName)
{
    const QString name = tableName.toLower();
    if (name == QLatin1String("customers"))
        return module.upgradeCustomers();
    if (name == QLatin1String("ihead"))
        return module.upgradeIHead();
    if (name == QLatin1String("products"))
        return module.upgradeProducts();
    if (name == QLatin1String("trow"))
        return module.upgradeTRow();
    if (name == QLatin1String("irow"))
        return module.upgradeIRow();
    if (name == QLatin1String("printrow"))
        return module.upgradePrintrow();
    return false;
}

TdmUpdateVersions::TdmUpdateVersions(const QString &dataFolder,
                                     const TablePasswords &passwords,
                                     std::function<void(const QString &)> announce)
    : m_dataFolder(dataFolder)
    , m_passwords(passwords)
    , m_announce(std::move(announce))
{
}

// Only the six version-tested tables have a message; any other name gives an empty string.
QString TdmUpdateVersions::message(const QString &tableName)
{
    const QString name = tableName.toLower();
    if (name == QLatin1String("customers"))
        return QStringLiteral("Customers database is upgraded from version 1 to 2");
    if (name == QLatin1String("ihead"))
        return QStringLiteral("Invoice database is upgraded from version 1 to 2");
    if (name == QLatin1String("products"))
        return QStringLiteral("Products database is upgraded from version 1 to 2");
    if (name == QLatin1String("trow"))
        return QStringLiteral("Temp. file for invoicing is upgraded from version 1 to version 2");
    if (name == QLatin1String("irow"))
        return QStringLiteral("Database for invoice rows is upgraded from version 1 to version 2");
    if (name == QLatin1String("printrow"))
        return QStringLiteral(
            "Database for printig invoice rows is upgraded from version 1 to version 2");
    return QString();
}

bool TdmUpdateVersions::upgrade(const QString &tableName, const Change &change)
{
    // The message is announced before any work, so it shows even if the upgrade then throws.
    m_announce(message(tableName));

    const QString password = m_passwords.forTable(tableName);
    if (!password.isEmpty())
        dbsUpdate.addPassword(password);
    try {
        dbUpdate.close();
        dbUpdate.setDatabaseName(m_dataFolder);
        dbUpdate.setTableName(tableName);

        // Every field keeps its number, so its values carry over; the replaced definition
        // takes the number of the one it replaces.
        db::TableStructure structure
            = db::TableMaintenance::readStructure(dbsUpdate, m_dataFolder, tableName);
        // Fields are numbered by their position in the file, 1 to n, so each kept field maps back
        // to its old column.
        for (int i = 0; i < structure.fields.size(); ++i)
            structure.fields[i].fieldNo = i + 1;
        // A replaceAt of -1, as IHead's change uses, or any index past the last field, means no
        // field is replaced. For Customers, replaceAt 7 is the eighth field, Zip, which gets
        // fieldNo 8, matching the "// 8" in TableDefs.
        if (change.replaceAt >= 0 && change.replaceAt < structure.fields.size()) {
            FieldDef replacement = change.replacement;
            replacement.fieldNo = change.replaceAt + 1;
            structure.fields[change.replaceAt] = replacement;
        }
        for (FieldDef appended : change.appended) {
            // Appended fields get number 0 rather than a position, so no old field's values are
            // mapped onto them.
            appended.fieldNo = 0;
            structure.fields.append(appended);
        }
        // The indexes of the current definition, in their current form; an index the file has
        // beyond them stays.
        if (const TableDefinition *definition = findTable(tableName)) {
            // The definition's indexes come first in their current form; an index the file has
            // under a name the definition lacks is kept after them.
            QList<db::IndexDef> indexes = definition->structure.indexes;
            for (const db::IndexDef &old : std::as_const(structure.indexes))
                if (!definition->structure.findIndex(old.name))
                    indexes.append(old);
            structure.indexes = indexes;
        }

        db::TableMaintenance::RestructureOptions options;
        options.structure = structure;
        options.version = CurrentVersion;
        options.password = password;
        db::TableMaintenance::restructure(dbsUpdate, m_dataFolder, tableName, options);
    } catch (...) {
        if (!password.isEmpty())
            dbsUpdate.removePassword(password);
        throw;
    }
    if (!password.isEmpty())
        dbsUpdate.removePassword(password);
    return true;
}

bool TdmUpdateVersions::upgradeCustomers()
{
    // Zip is redefined as text of 15, and Note (text of 10) is added at the end, the field
    // TableDefs numbers 20.
    return upgrade(Tables::Customers,
                   Change { 7, textField("Zip", 15), { textField("Note", 10) } });
}

bool TdmUpdateVersions::upgradeIHead()
{
    // No field is replaced; the four fields TableDefs numbers 19 to 22 are appended in that order.
    return upgrade(Tables::IHead,
                   Change { -1,
                            FieldDef(),
                            { typedField("Interest charged", FieldType::Currency),
                              typedField("Rest", FieldType::Currency),
                              typedField("Discarded", FieldType::Boolean),
                              typedField("Delay", FieldType::Integer) } });
}

bool TdmUpdateVersions::upgradeProducts()
{
    // The first field, Code, becomes required text of 20.
    return upgrade(Tables::Products, Change { 0, textField("Code", 20, true), {} });
}

bool TdmUpdateVersions::upgradeTRow()
{
    // The row tables keep Code third (see rowFields), so index 2 is redefined as text of 20.
    return upgrade(Tables::TRow, Change { 2, textField("Code", 20), {} });
}

bool TdmUpdateVersions::upgradeIRow()
{
    return upgrade(Tables::IRow, Change { 2, textField("Code", 20), {} });
}

bool TdmUpdateVersions::upgradePrintrow()
{
    return upgrade(Tables::Printrow, Change { 2, textField("Code", 20), {} });
}

} // namespace data
