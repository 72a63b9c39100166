// The README's examples of the forms for scripts run as written, from a
// folder where build/bin is the build's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/testing.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, which then ends in the ASSERT_NE on the
// script.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first sh block after the heading.
std::string examplesUnder(const std::string& readme, const std::string& heading) {
    const size_t at = readme.find(heading);
    if (at == std::string::npos) return {};
    const size_t start = readme.find("```sh\n", at);
    if (start == std::string::npos) return {};
    const size_t end = readme.find("```", start + 6);
    // The 6 is the length of the opening fence with its line end. Without a closing fence, end is
    // npos and the count is so large that substr takes the rest of the text.
    return readme.substr(start + 6, end - start - 6);
}

TEST(ReadmeExamples, FormsForScriptsRunAsWritten) {
    const std::string script = examplesUnder(slurp(std::string(TOOLSET_SOURCE_DIR) + "/README.md"),
                                             "#### Forms for scripts");
    ASSERT_NE(script, "");
    pc::testing::TempDir dir("readme");
    fs::create_directories(dir / "build");
    fs::create_directory_symlink(TOOLSET_BIN_DIR, dir / "build/bin");
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir.path();
    // With -e, bash stops at the first command that fails, so a failing example in the middle
    // gives a nonzero exit code even when later ones would succeed.
    const auto r = pc::testing::runProcess("/bin/bash", {"-e", "-c", script}, options);
    EXPECT_EQ(r.exitCode, 0) << script << r.err;
    EXPECT_NE(r.out.find("index\tposition\toffset\tsize\ttype\tid\tname\tdescription\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "sample/index.tsv"));
}

}  // namespace
