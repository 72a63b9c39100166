/*
 * Runs a program through the PC layer's process helper and returns its exit code and output, which
 * can then be split into lines.
 */
#include "tests/support/run.h"

#include <sstream>

namespace test_support {

// Empty lines are kept, but a closing newline adds no extra entry.
std::vector<std::string> RunResult::lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const pc::testing::ProcessOptions& options) {
    pc::testing::ProcessResult r = pc::testing::runProcess(program, args, options);
    return {r.exitCode, std::move(r.out), std::move(r.err)};
}

}  // namespace test_support
