// Runs the real braxel executable in a temporary folder: a copy of the
// program beside its own BRAXEL.INI and BRAXEL.DAT, a working folder for
// the files a test makes, input scripts and snapshots.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/folder.h"
#include "tests/support/run.h"

using test_support::RunResult;

struct Snapshot {
    std::vector<std::string> rows;            // 25 rows, UTF-8 as written
    std::vector<std::vector<uint8_t>> attrs;  // 25 x 80
    bool ok() const { return rows.size() == 25 && attrs.size() == 25; }
    // The characters of a row from column `from` (1-based), `count` of them.
    std::string text(int row, int from = 1, int count = 80) const;
    uint8_t attr(int column, int row) const { return attrs[size_t(row - 1)][size_t(column - 1)]; }
};

class Sandbox {
public:
    Sandbox();   // copies the program, its INI and data file from the build
    ~Sandbox();  // removes everything
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& root() const { return root_; }
    std::string programDir() const { return root_ + "/prog"; }
    std::string workDir() const { return root_ + "/work"; }
    std::string snapDir() const { return root_ + "/snaps"; }
    std::string work(const std::string& name) const { return workDir() + "/" + name; }

    void writeFile(const std::string& path, const std::vector<uint8_t>& data) const;
    void writeText(const std::string& path, const std::string& text) const;
    std::vector<uint8_t> readFile(const std::string& path) const;
    bool exists(const std::string& path) const;
    // Replaces the program's BRAXEL.INI.
    void setIni(const std::string& text) const;
    // Copies a file made by the sample generator into the work folder.
    void copySample(const std::string& name) const;

    // Runs braxel in the work folder. A script, when given, becomes PC_INPUT.
    RunResult run(const std::vector<std::string>& args, const std::string& script = {},
                  const std::map<std::string, std::string>& env = {}) const;
    // Starts braxel in the work folder without waiting for it.
    std::unique_ptr<pc::testing::ChildProcess> start(const std::vector<std::string>& args) const;
    Snapshot snapshot(const std::string& name) const;

private:
    pc::testing::ProcessOptions options(const std::string& script,
                                        const std::map<std::string, std::string>& env) const;

    test_support::Folder dir_;
    std::string root_;
};

// The lines the program prints before anything else.
std::vector<std::string> bannerLines();
// The usage text.
std::vector<std::string> usageText();
// The usage text with the forms for scripts, as --help shows it.
std::vector<std::string> fullUsageText();
