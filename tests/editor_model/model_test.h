// Shared set-up of the scenario model tests: fresh tables, warnings
// captured instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defns.h"
#include "parser.h"
#include "parser2.h"
#include "shell_load.h"
#include "shell_save.h"
#include "writer.h"

using namespace editor;

inline std::vector<std::string> warnings;
inline void CaptureWarning(const std::string& line) { warnings.push_back(line); }

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(AllocTables(), 0);
        InitArrays();
        warnings.clear();
        warnsink = CaptureWarning;
    }
    void TearDown() override { warnsink = ConsoleWarn; }

    // Keeps the bytes alive for the readers.
    IniText Text(const std::string& bytes) {
        text_ = bytes;
        return IniText{text_.data(), long(text_.size())};
    }
    // Loads a whole INI as start-up does (without files).
    void Load(const std::string& ini) { LoadScenarioText(ini.data(), long(ini.size())); }
    // Load, then save to text.
    std::string RoundTrip(const std::string& ini) {
        Load(ini);
        return BuildIni();
    }
    void SetTriggers(const std::vector<std::string>& names) {
        num_triggers = int(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            triggers[i] = TrigStruct{};
            snprintf(triggers[i].name, NAMELEN, "%s", names[i].c_str());
        }
    }

private:
    std::string text_;
};
