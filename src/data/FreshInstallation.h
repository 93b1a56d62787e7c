#pragma once

#include "TablePasswords.h"

#include <QString>
#include <QStringList>

namespace data {

// The table files of a folder: every file named *.DAT in any letter case, sorted by name.
QStringList tableFiles(const QString &folder);

enum class InstallResult {
    Installed, // the folder now holds every table, empty
    FolderHoldsTables, // nothing was done: the folder already holds a table
};

// A fresh installation: creates the data folder (and the folders above it) with every table of
// allTables() empty; the encrypted ones with their password, the version-tested ones stamped with
// CurrentVersion. A folder that holds any table file is never touched. When a table cannot be
// created, what was created is removed again, so a retry starts clean, and the error is thrown
// on (db::EngineError, or std::runtime_error when a folder cannot be made).
InstallResult installFresh(const QString &dataFolder, const TablePasswords &passwords);

// The tables later releases added (CustomerEInvoice), created empty where a data folder made by
// an earlier release lacks them; returns the ones created. Tables of the first release that are
// missing are not made: an empty table would hide the loss.
QStringList addNewTables(const QString &dataFolder, const TablePasswords &passwords);

} // namespace data
