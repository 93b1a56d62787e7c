#pragma once

#include <QString>

namespace bench {

// Registers the actions that change or build a whole table, each on a fresh copy of its files:
// resetting the sales statistics of every customer and product, and the first start after an
// upgrade building IHead's indexes; through the engine ("/engine") and as raw SQLCipher ("/raw").
void registerWholeTableBenchmarks(const QString &folder);

} // namespace bench
