// A program run as a child process, as a user would start it: its exit code
// and what it printed.
#pragma once

#include <string>
#include <vector>

#include "pc/testing.h"

namespace test_support {

struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output (and standard error, when merged)
    std::string err;
    std::vector<std::string> lines() const;  // out split at newlines
};

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const pc::testing::ProcessOptions& options = {});

}  // namespace test_support
