#include "support.h"

#include <fstream>
#include <sstream>

const std::vector<std::string> programNames = {"talvenor", "braxel",  "orvantis", "tessarin",
                                               "caldrow",  "vimbrel", "northak"};

pc::testing::ProcessResult RunIn(const fs::path& dir, const std::string& program,
                                 const std::vector<std::string>& args, const std::string& script) {
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir.string();
    options.environment = {{"PC_VIDEO", "headless"}, {"PC_SNAPSHOTS", dir.string()}};
    if (!script.empty()) {
        const fs::path input = dir / ".input.script";
        std::ofstream(input) << script;
        options.environment.emplace_back("PC_INPUT", input.string());
    }
    return pc::testing::runProcess(program, args, options);
}

void CopySamples(const fs::path& dir, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        fs::copy_file(fs::path(TOOLSET_BIN_DIR) / "samples" / name, dir / name,
                      fs::copy_options::overwrite_existing);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
