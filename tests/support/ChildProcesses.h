#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// Runs `work(i)` for i = 0 .. count-1, each in a child process of its own, all at once, and
// waits for them: each must end with status 0 (`work` returning true, throwing nothing). For
// tests of several copies of the program writing the same files.
inline void runInChildProcesses(int count, const std::function<bool(int)> &work)
{
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int status = 1;
            try {
                status = work(i) ? 0 : 1;
            } catch (...) {
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child;
    }
}
