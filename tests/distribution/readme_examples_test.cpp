// The README's examples, taken from its code blocks: every block that starts
// with "cd build/bin/samples" (alone, or followed by "&& COMMAND") is run
// line by line, as written, in a copy of the build's programs and sample
// folder. The interactive programs get the keys that leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support.h"

namespace {

struct Example {
    std::string command;
    int line;  // in README.md
};

std::string Trimmed(std::string s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    s = s.substr(first);
    return s.substr(0, s.find_last_not_of(" \t\r") + 1);
}

// The command without its comment.
std::string CommandOf(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ')) return Trimmed(line.substr(0, i));
    return Trimmed(line);
}

std::vector<Example> ExamplesIn(const std::string& readme) {
    std::vector<Example> examples;
    std::istringstream in(readme);
    bool inBlock = false, runnable = false, first = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            first = inBlock;
            runnable = false;
            continue;
        }
        if (!inBlock) continue;
        const std::string command = CommandOf(line);
        if (command.empty()) continue;
        if (first) {
            first = false;
            const std::string cd = "cd build/bin/samples";
            runnable = command.rfind(cd, 0) == 0;
            const std::string rest = Trimmed(command.substr(std::min(command.size(), cd.size())));
            if (!runnable || rest.empty()) continue;
            // "cd build/bin/samples && COMMAND" on one line
            runnable = rest.rfind("&&", 0) == 0;
            if (runnable) examples.push_back({Trimmed(rest.substr(2)), number});
            continue;
        }
        if (runnable) examples.push_back({command, number});
    }
    return examples;
}

// What a person would press to get out again.
std::string KeysFor(const std::string& command) {
    std::istringstream words(command);
    std::string program, argument;
    words >> program >> argument;
    if (program.ends_with("/talvenor"))
        return argument.empty() ? "type valley\nkey Enter\nkey q\n" : "key q\n";
    if (program.ends_with("/braxel")) return "key Esc\n";
    return "";
}

// build/bin's programs and the files they read, with the sample folder.
void CopyBuild(const fs::path& to) {
    const fs::path bin = TOOLSET_BIN_DIR;
    fs::create_directories(to);
    for (const std::string& program : programNames) fs::copy_file(bin / program, to / program);
    for (const char* file : {"BRAXEL.INI", "BRAXEL.DAT", "talvenor.pal", "talvenor.fon"})
        fs::copy_file(bin / file, to / file);
    fs::copy(bin / "samples", to / "samples", fs::copy_options::recursive);
}

TEST(Readme, ExamplesRunAsWrittenOnTheSamples) {
    const std::vector<Example> examples =
        ExamplesIn(ReadText(fs::path(TOOLSET_SOURCE_DIR) / "README.md"));
    ASSERT_FALSE(examples.empty()) << "no block starts with cd build/bin/samples";
    test_support::Folder root("toolset_readme");
    const fs::path bin = fs::path(root.path()) / "bin";
    CopyBuild(bin);
    for (const Example& e : examples) {
        const auto r = RunIn(bin / "samples", "/bin/sh", {"-c", e.command}, KeysFor(e.command));
        EXPECT_EQ(r.exitCode, 0) << "README.md:" << e.line << ": " << e.command << "\n"
                                 << r.out << r.err;
    }
}

}  // namespace
