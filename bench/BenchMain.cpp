#include "BenchData.h"
#include "TableBenchmarks.h"
#include "WholeTableBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

// Makes sure the data is there, derives the table keys once (their cost is measured by
// orvalen-bench-keys, not here) and runs the benchmarks.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        const QString folder = bench::defaultDataFolder();
        bench::ensureData(folder);
        bench::removeBenchRecords(folder);
        bench::registerTableBenchmarks(folder);
        bench::registerWholeTableBenchmarks(folder);
        benchmark::RunSpecifiedBenchmarks();
        bench::removeBenchRecords(folder);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
