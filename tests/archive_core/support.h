// Shared pieces of the archive core tests: a fresh folder per test, files
// written and read back byte for byte, and the UI hooks captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafile.h"
#include "identify.h"
#include "mix.h"
#include "mixwrite.h"
#include "program_state.h"
#include "report.h"
#include "tests/support/folder.h"

using Bytes = std::vector<uint8_t>;

inline Bytes readBytes(const std::filesystem::path& path) { return test_support::ReadBytes(path); }
inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    test_support::WriteBytes(path, bytes);
}

// Byte i is first + 7 * i modulo 256, so filled(3, 250) gives 250, 1, 8. Since 7 is odd, the
// pattern repeats only after 256 bytes, and bytes that were shifted or swapped show up in a
// comparison.
inline Bytes filled(size_t n, uint8_t first) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(first + i * 7);
    return b;
}

// Thrown by the fatal hook that CoreTest installs, so that a fatal error unwinds back into the
// test instead of returning to the code that raised it.
struct FatalExit : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Everything the core showed, as "box: first | second", "line: text",
// "progress: text", "fatal: message | detail".
struct Captured {
    std::vector<std::string> shown;
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // The prefix counts only at position 0, and its six characters are cut off: "line: abc"
        // comes back as "abc".
        for (const auto& s : shown)
            if (s.rfind("line: ", 0) == 0) out.push_back(s.substr(6));
        return out;
    }
};

// An archive that is closed when it goes out of scope.
struct OpenedArchive : MixArchive {
    OpenedArchive() = default;
    // A copy would close the same archive a second time in its destructor.
    OpenedArchive(const OpenedArchive&) = delete;
    ~OpenedArchive() { closeArchive(*this); }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterised tests contain slashes, which would split the folder name into
        // several path levels.
        for (char& c : name)
            if (c == '/') c = '_';
        temp.emplace("archive_core_" + name);
        dir = temp->path();
        // Remembered before the move into the test's folder; TearDown steps back out before it
        // destroys temp.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // The hooks capture this fixture, so TearDown has to reset them before it is gone.
        ArchiveUi& ui = archiveUi();
        ui.printLine = [this](const std::string& l) { seen.shown.push_back("line: " + l); };
        ui.messageBox = [this](const std::string& a, const std::string& b) {
            seen.shown.push_back("box: " + a + (b.empty() ? "" : " | " + b));
        };
        ui.openProgress = [this](const std::string& t) { seen.shown.push_back("progress: " + t); };
        ui.closeProgress = [this] { seen.shown.push_back("progress closed"); };
        ui.fatal = [this](const std::string& m, const std::string& d) {
            // Recorded before the throw, so a test that catches FatalExit still finds the message
            // and its detail in seen.
            seen.shown.push_back("fatal: " + m + " | " + d);
            throw FatalExit(m);
        };
        // These are globals that outlive the fixture, so each test starts from the same values
        // whatever ran before it.
        interactive = true;
        warningsShown = false;
        checkFileSize = true;
        addAllowed = false;
        clearDataFile();
        dataPath.clear();
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        temp.reset();
        resetArchiveUi();
        clearDataFile();
        checkFileSize = true;
        interactive = true;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string put(const std::string& name, const Bytes& bytes) {
        writeBytes(dir / name, bytes);
        return path(name);
    }
    bool open(MixArchive& archive, const std::string& name, bool identify = false) {
        // A relative name resolves against the test's folder, which SetUp made the current
        // directory.
        if (!openArchive(archive, name)) return false;
        if (identify) identifyEntries(archive);
        return true;
    }

    std::optional<test_support::Folder> temp;
    std::filesystem::path dir, previous;
    Captured seen;
};
