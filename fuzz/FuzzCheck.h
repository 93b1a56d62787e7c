#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: printed with the input's text and reported to
// libFuzzer as a crash, so the input is kept as a reproducer.
[[noreturn]] inline void fuzzFailure(const char *what, const QString &detail)
{
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFailure(#condition, (detail));                                                     \
    } while (false)
