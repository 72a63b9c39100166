// Runs the real editor in a fresh folder with an input script, the way a
// user's session would go, and reads what it left behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/folder.h"
#include "tests/support/png.h"

namespace fs = std::filesystem;

// A snapshot read back: palette indices and the palette.
using IndexedImage = test_support::IndexedPng;

// A scenario's two files: the INI text and the 64 x 64 map, two bytes a cell.
struct ScenarioFiles {
    std::string ini;
    std::vector<uint8_t> bin = std::vector<uint8_t>(8192, 0);

    // Every cell's terrain byte (second byte set to a stray value that the
    // editor must ignore).
    void Fill(uint8_t terrain);
    void SetTerrain(int column, int row, uint8_t terrain);
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const fs::path& dir() const { return dir_; }
    void Write(const std::string& stem, const ScenarioFiles& files) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }

    // Runs program (default: the built editor) with the arguments and the
    // script; returns the exit code. extraEnv holds settings for the run
    // ("PC_MOUSE=off").
    int Run(const std::string& args, const std::string& script, const std::string& extraEnv = "",
            const std::string& program = "");
    // Runs the editor without a script, its standard input fed by a shell
    // command run in the folder alongside it; returns the exit code.
    int RunFed(const std::string& args, const std::string& feeder);
    std::string Stdout() const { return ReadFile("stdout.txt"); }
    std::string Stderr() const { return ReadFile("stderr.txt"); }
    IndexedImage Snapshot(const std::string& name) const;

private:
    test_support::Folder temp_;
    fs::path dir_;
};

std::string EditorPath();
