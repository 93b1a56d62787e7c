#pragma once

#include <QStringList>
#include <QTextStream>

namespace data {

// The exit codes of the tool.
namespace DataToolExit {
inline constexpr int Done = 0;
inline constexpr int EngineFailure = 1; // the tables reported an error; its text is on stderr
inline constexpr int Misuse = 2; // wrong arguments, no such folder or table: nothing changed
} // namespace DataToolExit

// The command-line tool for whoever looks after the data folder ("orvalen-data"):
//   [--passwords FILE] init FOLDER | verify FOLDER | export FOLDER TABLE | --help
// `arguments` leaves out the program name. Results go to `out`, messages to `err`; returns the
// exit code.
int runDataTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace data
