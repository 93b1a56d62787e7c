#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Where a test's tables lie, for the cases that run on both back-ends from one table of cases:
// a data folder, or the same data on a database server.
enum class Backend { Folder, Server };

inline void PrintTo(Backend backend, std::ostream *out)
{
    *out << (backend == Backend::Folder ? "a data folder" : "a database server");
}

// The cases' names end in /Folder or /Server.
inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Folder ? "Folder" : "Server";
}

// Both back-ends, for INSTANTIATE_TEST_SUITE_P(Backends, Fixture, bothBackends(), backendName).
inline auto bothBackends()
{
    return ::testing::Values(Backend::Folder, Backend::Server);
}
