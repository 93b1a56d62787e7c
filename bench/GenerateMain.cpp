/*
 * Reads an optional --force flag and a target folder from the command line, falling back to the
 * default data folder, then generates the benchmark data. Without --force it only generates when
 * ensureData reports the data needed. Exit codes: 2 for an unknown option, 1 when generation
 * throws, 0 otherwise.
 */
#include "BenchData.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <exception>

// Makes the benchmark data folder: orvalen-bench-generate [--force] [FOLDER]
int main(int argc, char *argv[])
{
    bool force = false;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--force") == 0) {
            force = true;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: %s [--force] [FOLDER]\n", argv[0]);
            return 2;
        } else {
            // With several folder arguments the last one wins.
            folder = QString::fromLocal8Bit(argv[i]);
        }
    }
    if (folder.isEmpty())
        folder = bench::defaultDataFolder();
    try {
        if (force)
            bench::generate(folder);
        else if (!bench::ensureData(folder))
            std::fprintf(stderr, "The benchmark data in %s is up to date\n", qPrintable(folder));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Generating the benchmark data failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
