/*
 * Starts a program headless in a given folder, with its key script and snapshots kept in that same
 * folder, and copies samples from the build for it to work on.
 */
#include "support.h"

const std::vector<std::string> programNames = {"talvenor", "braxel",  "orvantis", "tessarin",
                                               "caldrow",  "vimbrel", "northak"};

test_support::RunResult RunIn(const fs::path& dir, const std::string& program,
                              const std::vector<std::string>& args, const std::string& script) {
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir.string();
    options.environment = {{"PC_VIDEO", "headless"}, {"PC_SNAPSHOTS", dir.string()}};
    if (!script.empty()) {
        // PC_INPUT is set only when there is a script, and a second scripted run in the same
        // folder replaces the first one's file.
        const fs::path input = dir / ".input.script";
        test_support::WriteText(input, script);
        options.environment.emplace_back("PC_INPUT", input.string());
    }
    return test_support::RunProgram(program, args, options);
}

void CopySamples(const fs::path& dir, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        fs::copy_file(fs::path(TOOLSET_BIN_DIR) / "samples" / name, dir / name,
                      fs::copy_options::overwrite_existing);
}
