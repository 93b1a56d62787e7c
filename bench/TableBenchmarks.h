#pragma once

#include <QString>

namespace bench {

// Registers the interactive actions on the data folder, each through the table engine
// ("/engine") and beside it as raw SQLCipher doing the same work on the same files ("/raw").
// Derives the table keys first, so no timing holds a key derivation.
void registerTableBenchmarks(const QString &folder);

} // namespace bench
