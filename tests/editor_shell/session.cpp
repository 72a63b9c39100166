#include "session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

void ScenarioFiles::Fill(uint8_t terrain)
{
    for (int cell = 0; cell < 4096; ++cell) {
        bin[size_t(2 * cell)] = terrain;
        bin[size_t(2 * cell + 1)] = uint8_t(cell * 7);
    }
}

void ScenarioFiles::SetTerrain(int column, int row, uint8_t terrain)
{
    bin[size_t(2 * (row * 64 + column))] = terrain;
}

std::string EditorPath() { return std::string(TOOLSET_BIN_DIR) + "/talvenor"; }

Session::Session()
{
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "session";
    for (char& c : name)
        if (c == '/')
            c = '_';
    dir_ = fs::temp_directory_path() / ("talvenor_" + name + "_" + std::to_string(rd()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
}

Session::~Session()
{
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void Session::Write(const std::string& stem, const ScenarioFiles& files) const
{
    WriteFile(stem + ".ini", files.ini);
    WriteFile(stem + ".bin", std::string(files.bin.begin(), files.bin.end()));
}

void Session::WriteFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
}

std::string Session::ReadFile(const std::string& name) const
{
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

int Session::Run(const std::string& args, const std::string& script, const std::string& extraEnv,
                 const std::string& program)
{
    WriteFile("input.txt", script);
    const std::string command = "cd " + Quoted(dir_.string()) +
                                " && env PC_VIDEO=headless PC_INPUT=input.txt PC_SNAPSHOTS=" +
                                Quoted(dir_.string()) + " " + extraEnv + " " +
                                Quoted(program.empty() ? EditorPath() : program) + " " + args +
                                " >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Session::RunFed(const std::string& args, const std::string& feeder)
{
    const std::string command = "cd " + Quoted(dir_.string()) + " && (" + feeder +
                                ") | env PC_VIDEO=headless " + Quoted(EditorPath()) + " " + args +
                                " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

IndexedImage Session::Snapshot(const std::string& name) const
{
    IndexedImage image;
    EXPECT_TRUE(ReadIndexedPng((dir_ / (name + ".png")).string(), image)) << name;
    return image;
}
