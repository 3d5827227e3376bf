// Runs one disabled test of this very executable in a child process, for the cases that must
// abort, print at process start-up or change process-wide state (the memory component, the pool
// registry). The child test's name begins with DISABLED_ so that it is not run on its own.
#pragma once

#include "tests/support/testsupport.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace kvntest {

inline SProcessResult RunChildTest(const std::string& fullName,
                                   std::vector<std::pair<std::string, std::string>> env = {})
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    exe[n] = '\0';
    SProcessOptions options;
    options.env = std::move(env);
    options.env.emplace_back("KVN_CHILD_TEST", "1");
    return RunProcess({exe, "--gtest_also_run_disabled_tests", "--gtest_filter=" + fullName}, options);
}

// True in the child started by RunChildTest; child tests skip themselves otherwise.
inline bool InChildTest()
{
    const char* v = getenv("KVN_CHILD_TEST");
    return v && *v == '1';
}

}  // namespace kvntest
