#pragma once

#include "Progress.h"
#include "Session.h"
#include "Table.h"
#include "TablePasswords.h"

#include <QString>

#include <functional>

namespace data {

// The upgrade of a table still in structure version 1 to version 2: it tells the user first
// (nothing is changed before the message is closed), rebuilds the table in place keeping every
// record, and stamps version 2.0, so the next start leaves it alone.
class TdmUpdateVersions
{
public:
    // announce beeps and shows the message; the upgrade starts once it returns.
    TdmUpdateVersions(const QString &dataFolder,
                      const TablePasswords &passwords,
                      std::function<void(const QString &message)> announce);

    bool upgradeCustomers();
    bool upgradeIHead();
    bool upgradeProducts();
    bool upgradeTRow();
    bool upgradeIRow();
    bool upgradePrintrow();

    // The messages, exactly as the user sees them.
    static QString message(const QString &tableName);

    db::Session dbsUpdate { QStringLiteral("dbsUpdate") };
    db::Table dbUpdate { dbsUpdate };

private:
    struct Change
    {
        int replaceAt = -1; // the definition replaced in place (0-based), if any
        db::FieldDef replacement;
        QList<db::FieldDef> appended;
    };
    bool upgrade(const QString &tableName, const Change &change);

    QString m_dataFolder;
    TablePasswords m_passwords;
    std::function<void(const QString &)> m_announce;
};

// Gives every table file of the folder the indexes of its current definition, which a folder
// made by an earlier release lacks. Records are not touched. A table another user holds busy, or
// one that does not open, keeps its indexes until a later start. Each table is told to the
// progress as a step that cannot stop.
void updateIndexes(const QString &dataFolder,
                   const TablePasswords &passwords,
                   const sys::Progress &progress = {});

// The tables whose version start-up tests, in the order it tests and upgrades them.
const QStringList &versionTestedTables();
// Runs one table's upgrade by its name; false for a table without one.
bool runUpgrade(TdmUpdateVersions &module, const QString &tableName);

} // namespace data
