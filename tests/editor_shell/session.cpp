/*
 * Runs the editor as a separate process in a folder named after the running test and reads back
 * what it leaves there. Run stores the script as input.txt, starts the program with headless video
 * and saves its output in stdout.txt and stderr.txt, while RunFed pipes live input from a shell
 * command instead. Files stay in the folder between runs of one Session, so a later run sees
 * earlier saves until the scenario is written again.
 */
#include "session.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/run.h"

void ScenarioFiles::Fill(uint8_t terrain) {
    for (int cell = 0; cell < 4096; ++cell) {
        // A cell takes two bytes, terrain first. The second wraps at 256: cell 40 gives 280,
        // stored as 24.
        bin[size_t(2 * cell)] = terrain;
        bin[size_t(2 * cell + 1)] = uint8_t(cell * 7);
    }
}

// The position is not checked, so column and row must both lie in 0 to 63.
void ScenarioFiles::SetTerrain(int column, int row, uint8_t terrain) {
    bin[size_t(2 * (row * 64 + column))] = terrain;
}

std::string EditorPath() { return std::string(TOOLSET_BIN_DIR) + "/talvenor"; }

namespace {

std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "session";
    // Parameterised tests have a slash in their names, which would otherwise split the folder name
    // into two levels.
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

}  // namespace

Session::Session() : temp_("talvenor_" + TestName()), dir_(temp_.path()) {}

Session::~Session() = default;

void Session::Write(const std::string& stem, const ScenarioFiles& files) const {
    WriteFile(stem + ".ini", files.ini);
    WriteFile(stem + ".bin", std::string(files.bin.begin(), files.bin.end()));
}

void Session::WriteFile(const std::string& name, const std::string& bytes) const {
    test_support::WriteText(dir_ / name, bytes);
}

std::string Session::ReadFile(const std::string& name) const {
    return test_support::ReadText(dir_ / name);
}

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

int Session::Run(const std::string& args, const std::string& script, const std::string& extraEnv,
                 const std::string& program) {
    WriteFile("input.txt", script);
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir_.string();
    options.environment = {
        {"PC_VIDEO", "headless"}, {"PC_INPUT", "input.txt"}, {"PC_SNAPSHOTS", dir_.string()}};
    // Settings are separated by blanks, so a value cannot contain one. Each is cut at its first
    // equals sign, and a name without one gets an empty value.
    for (const std::string& setting : Words(extraEnv)) {
        const size_t equals = setting.find('=');
        options.environment.emplace_back(
            setting.substr(0, equals),
            equals == std::string::npos ? "" : setting.substr(equals + 1));
    }
    const test_support::RunResult result =
        test_support::RunProgram(program.empty() ? EditorPath() : program, Words(args), options);
    WriteFile("stdout.txt", result.out);
    WriteFile("stderr.txt", result.err);
    return result.exitCode;
}

int Session::RunFed(const std::string& args, const std::string& feeder) {
    // The feeder runs alongside the editor and watches what it prints, so
    // this one needs a real pipe between the two.
    std::vector<std::string> words{
        "-c", "(" + feeder + ") | \"$0\" \"$@\" >stdout.txt 2>stderr.txt", EditorPath()};
    for (const std::string& word : Words(args)) words.push_back(word);
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir_.string();
    options.environment = {{"PC_VIDEO", "headless"}};
    return pc::testing::runProcess("/bin/sh", words, options).exitCode;
}

IndexedImage Session::Snapshot(const std::string& name) const {
    IndexedImage image;
    // A picture that cannot be read fails the test but does not stop it; the caller goes on with
    // whatever image holds.
    EXPECT_TRUE(test_support::ReadIndexedPng(dir_ / (name + ".png"), image)) << name;
    return image;
}
