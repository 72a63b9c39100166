// Running the built programs as a user would: in a folder of their own,
// headless, with the keys a person would press from an input script.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/folder.h"
#include "tests/support/run.h"

namespace fs = std::filesystem;

// The seven programs, by their file names.
extern const std::vector<std::string> programNames;

// Runs program in dir with the script as its input (none when empty) and
// the folder as the snapshot folder.
test_support::RunResult RunIn(const fs::path& dir, const std::string& program,
                              const std::vector<std::string>& args, const std::string& script = {});

// Copies files made by the build's sample generator into dir.
void CopySamples(const fs::path& dir, const std::vector<std::string>& names);
using test_support::ReadText;
