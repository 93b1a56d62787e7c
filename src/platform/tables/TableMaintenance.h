#pragma once

#include "FieldDefs.h"
#include "Session.h"

#include <QString>
#include <QStringList>

namespace db::TableMaintenance {

// The structure version an application keeps in a table's header.
struct Version
{
    int major = 0;
    int minor = 0;
};

bool exists(const QString &database, const QString &table);
// The same through a session of the caller's: on a server, its connection asks.
bool exists(Session &session, const QString &database, const QString &table);

// Creates an empty table: a file in the folder (encrypted when a password is given), or a table
// of the in-memory database "Memory". Fails when the table exists.
void createTable(Session &session,
                 const QString &database,
                 const QString &table,
                 const TableStructure &structure,
                 const QString &password = QString(),
                 Version version = {});

// The SQL that creates a table of this structure in a schema.
QStringList
createStatements(const QString &schema, const QString &table, const TableStructure &structure);

void emptyTable(Session &session, const QString &database, const QString &table);
// Removes the table with its lock file. Needs the table to itself.
void deleteTable(Session &session, const QString &database, const QString &table);

// Reads the version without opening the table for use (the session's passwords open it).
Version readVersion(Session &session, const QString &database, const QString &table);
TableStructure readStructure(Session &session, const QString &database, const QString &table);

// Gives a table's file the indexes of its definition: an index it lacks is made, one it holds
// in another form is made anew, and any other index it has stays. Returns how many were made.
// The records are not touched; another user may keep the table open meanwhile.
int updateIndexes(Session &session,
                  const QString &database,
                  const QString &table,
                  const TableStructure &definition);

struct RestructureOptions
{
    // The new fields: each FieldDef::fieldNo names the old field (1-based) whose values it takes,
    // 0 for a new field, which is empty in every record.
    TableStructure structure;
    Version version;
    QString password; // the new file's password; empty for no encryption
};
// Rebuilds the table with a new structure, keeping every record. The old file is kept beside
// the new one as "<Table>.BAK". Needs the table to itself.
void restructure(Session &session,
                 const QString &database,
                 const QString &table,
                 const RestructureOptions &options);

// Checks a table file and repairs what is damaged. Returns true when the table was sound.
// Needs the table to itself.
bool repairTable(Session &session, const QString &path);

// Checks a table file without changing it: true when every page, record and index is sound.
bool verifyTable(Session &session, const QString &path);

} // namespace db::TableMaintenance
