// An editor started inside the test process on a scenario written to a
// fresh folder, which is the current directory while it runs.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/folder.h"

class RunningEditor {
public:
    RunningEditor(const std::string& ini, const std::string& bin);
    ~RunningEditor();
    RunningEditor(const RunningEditor&) = delete;
    RunningEditor& operator=(const RunningEditor&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string Read(const std::string& name) const;

private:
    test_support::Folder temp_{"talvenor_run"};
    std::filesystem::path dir_ = temp_.path();
    std::string previous_;
};

// The screen pixel.
int ScreenAt(int x, int y);
