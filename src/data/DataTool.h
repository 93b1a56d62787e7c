#pragma once

#include "RegisterImport.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace data {

// The exit codes of the tool.
namespace DataToolExit {
inline constexpr int Done = 0;
inline constexpr int EngineFailure = 1; // the tables reported an error; its text is on stderr
inline constexpr int Misuse = 2; // wrong arguments, no such folder or table: nothing changed
} // namespace DataToolExit

// The command-line tool for whoever looks after the data folder ("orvalen-data"):
//   [--passwords FILE] init FOLDER | verify FOLDER | export FOLDER|SERVER TABLE
//   | import FOLDER Customers|Products FILE | migrate FOLDER SERVER [--replace]
//   | migrate SERVER FOLDER | --help
// `arguments` leaves out the program name. Results go to `out`, messages to `err`; returns the
// exit code. `numbering` gives the automatic customer numbers of a data folder to an import;
// without it, customers the file leaves without a number are refused.
using NumberingOfFolder = std::function<CustomerNumbering(const QString &folder)>;
int runDataTool(const QStringList &arguments,
                QTextStream &out,
                QTextStream &err,
                const NumberingOfFolder &numbering = {});

} // namespace data
