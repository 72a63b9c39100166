/*
 * Gives each test its own copy of the program in a temporary folder, runs it there and reads back
 * what it left. Both ways of running, waiting or not, take their working folder and environment
 * from options(), which also directs the snapshots to a folder of their own. Screen snapshots come
 * back as a text file and an attribute file, parsed here into rows that are addressed from 1. The
 * expected usage texts are taken from the program's own functions, while the banner is spelled
 * out.
 */
#include "program_runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pc/testing.h"
#include "report.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path) { return test_support::ReadText(path); }

// A newline ends a line, so a final one adds no empty line, while text after the last newline
// still counts: "a\n\nb" gives "a", "" and "b". Snapshot::ok() relies on this when it counts 25
// rows.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Characters of a UTF-8 row, one string per character.
std::vector<std::string> characters(const std::string& row) {
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size();) {
        const unsigned char c = static_cast<unsigned char>(row[i]);
        // The lead byte tells the length: 0xE2, which starts the box-drawing characters, gives 3.
        // This holds as long as i stands on a lead byte, as it does throughout valid UTF-8.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(row.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

// Counts characters, not bytes, so columns match the screen even with line graphics. It stops at
// the end of the row: from 79 with count 5 gives two characters of an 80-column row. The row must
// exist and from must be at least 1; neither is checked.
std::string Snapshot::text(int row, int from, int count) const {
    const auto chars = characters(rows[size_t(row - 1)]);
    std::string s;
    for (int i = from - 1; i < from - 1 + count && i < int(chars.size()); ++i)
        s += chars[size_t(i)];
    return s;
}

// root_ is taken from dir_, so dir_ has to stay declared before it in the class. A copy that
// fails, for instance because the program is not built, throws out of the constructor.
Sandbox::Sandbox() : dir_("braxel_test"), root_(dir_.path().string()) {
    fs::create_directories(programDir());
    fs::create_directories(workDir());
    fs::create_directories(snapDir());
    const std::string bin = TOOLSET_BIN_DIR;
    fs::copy_file(bin + "/braxel", programDir() + "/braxel");
    fs::copy_file(bin + "/BRAXEL.INI", programDir() + "/BRAXEL.INI");
    fs::copy_file(bin + "/BRAXEL.DAT", programDir() + "/BRAXEL.DAT");
}

Sandbox::~Sandbox() = default;

void Sandbox::writeFile(const std::string& path, const std::vector<uint8_t>& data) const {
    test_support::WriteBytes(path, data);
}

void Sandbox::writeText(const std::string& path, const std::string& text) const {
    test_support::WriteText(path, text);
}

std::vector<uint8_t> Sandbox::readFile(const std::string& path) const {
    return test_support::ReadBytes(path);
}

bool Sandbox::exists(const std::string& path) const { return fs::exists(path); }

void Sandbox::setIni(const std::string& text) const {
    writeText(programDir() + "/BRAXEL.INI", text);
}

void Sandbox::copySample(const std::string& name) const {
    fs::copy_file(std::string(TOOLSET_BIN_DIR) + "/samples/" + name, work(name),
                  fs::copy_options::overwrite_existing);
}

pc::testing::ProcessOptions Sandbox::options(const std::string& script,
                                             const std::map<std::string, std::string>& env) const {
    pc::testing::ProcessOptions options;
    options.workingDirectory = workDir();
    options.environment = {{"PC_VIDEO", "headless"}, {"PC_SNAPSHOTS", snapDir()}};
    if (!script.empty()) {
        // Kept beside the work folder, not in it, so that tests listing the work folder do not
        // find it. The name is fixed: a later run with a script overwrites the earlier one.
        writeText(root_ + "/script.txt", script);
        options.environment.emplace_back("PC_INPUT", root_ + "/script.txt");
    }
    for (const auto& [k, v] : env) options.environment.emplace_back(k, v);
    return options;
}

RunResult Sandbox::run(const std::vector<std::string>& args, const std::string& script,
                       const std::map<std::string, std::string>& env) const {
    return test_support::RunProgram(programDir() + "/braxel", args, options(script, env));
}

std::unique_ptr<pc::testing::ChildProcess> Sandbox::start(
    const std::vector<std::string>& args) const {
    return std::make_unique<pc::testing::ChildProcess>(programDir() + "/braxel", args,
                                                       options({}, {}));
}

Snapshot Sandbox::snapshot(const std::string& name) const {
    Snapshot s;
    s.rows = splitLines(slurp(snapDir() + "/" + name + ".txt"));
    for (const std::string& line : splitLines(slurp(snapDir() + "/" + name + ".attr"))) {
        std::vector<uint8_t> row;
        std::string digits;
        // Keeps only the hex digits, whatever separates them: "1F 07" becomes "1F07" and then 31
        // and 7. The cast is needed because isxdigit is undefined for negative char values.
        for (char c : line)
            if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            row.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
        s.attrs.push_back(row);
    }
    return s;
}

std::vector<std::string> bannerLines() {
    return {"BRAXEL.EXE       The Braxelor  V3.0                        - MIX archive manager", ""};
}

std::vector<std::string> usageText() {
    std::vector<std::string> lines;
    // The list ends with a null pointer, not with a count.
    for (const char* const* l = usageLines(); *l; ++l) lines.push_back(*l);
    return lines;
}

std::vector<std::string> fullUsageText() { return fullUsageLines(); }
