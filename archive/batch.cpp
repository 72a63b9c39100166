#include "batch.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch_run.h"
#include "configuration.h"
#include "datafile.h"
#include "entry_listing.h"
#include "errors.h"
#include "identify.h"
#include "mix.h"
#include "paths.h"
#include "pc/ascii.h"
#include "pc/dos.h"
#include "pc/fonts.h"
#include "pc/machine.h"
#include "report.h"
#include "settings.h"
#include "text.h"

namespace {

using Form = BatchRequest::Form;

struct FormWord {
    std::string_view word;
    Form form;
    std::string_view flag;  // the one optional word after the operands
    int operands;
};

constexpr FormWord formWords[] = {
    {"--list", Form::list, "--json", 1},
    {"--extract-all", Form::extractAll, "--force", 2},
    {"--create", Form::create, "--force", 2},
    {"--export-png", Form::exportPng, "--force", 2},
};

constexpr std::string_view helpWord = "--help";

const char* const scriptUsage[] = {
    "       or BRAXEL [options] --list mixname[.mix] [--json]",
    "       or BRAXEL [options] --extract-all mixname[.mix] dir [--force]",
    "       or BRAXEL [options] --create mixname[.mix] dir [--force]",
    "       or BRAXEL [options] --export-png mixname[.mix] dir [--force]",
};

const char* const scriptNotes[] = {
    "Forms for scripts (results on standard output, messages on standard error):",
    "          --list        : list the entries (tab-separated, or JSON with --json)",
    "          --extract-all : write every entry and index.tsv into dir",
    "          --create      : build the archive from dir/index.tsv",
    "          --export-png  : write every picture as 8-bit PNG into dir",
    "          --force       : replace files that exist in dir (or the archive)",
    "",
};

// A switch of the Parts' kind: "-x", or "/x" alone ("/dir" is a path).
bool isSwitch(std::string_view p) {
    return (p.size() >= 2 && p[0] == '-' && p[1] != '-') || (p.size() == 2 && p[0] == '/');
}

bool isFormWord(std::string_view p) { return p.substr(0, 2) == "--"; }

// Of the switches only -f, -l and -p may come before a form.
std::optional<char> optionLetter(std::string_view p) {
    if (!isSwitch(p)) return std::nullopt;
    const char letter = pc::ascii::upper(p[1]);
    if (letter == 'F' || letter == 'L' || letter == 'P') return letter;
    return std::nullopt;
}

const FormWord* formWord(std::string_view p) {
    for (const FormWord& f : formWords)
        if (p == f.word) return &f;
    return nullptr;
}

[[noreturn]] void showUsage(std::string_view message, bool asked) {
    std::string text;
    if (!message.empty()) text += std::string(message) + "\n\n";
    const char* const* parts = usageLines();
    for (int i = 0; parts[i]; ++i) {
        text += std::string(parts[i]) + "\n";
        if (i == 2)
            for (const char* l : scriptUsage) text += std::string(l) + "\n";
    }
    for (const char* l : scriptNotes) text += std::string(l) + "\n";
    if (asked) pc::console::print(text);
    else pc::console::printError(text);
    pc::exitProgram(asked ? 0 : 2);
}

void applyOption(char letter) {
    switch (letter) {
    case 'F': checkFileSize = false; break;
    case 'L':
        settings.hiResAvailable = false;
        settings.lowResForced = true;
        break;
    case 'P':
        settings.singlePageVesa = true;
        settings.singlePageForced = true;
        break;
    }
}

BatchRequest readRequest(int argc, char** argv) {
    int i = 1;
    for (; i < argc && isSwitch(argv[i]); ++i) {
        const auto letter = optionLetter(argv[i]);
        if (!letter) showUsage("Invalid switch !", false);
        applyOption(*letter);
    }
    if (i < argc && argv[i] == helpWord) {
        if (i + 1 == argc) showUsage("", true);
        showUsage("Too many parameters !", false);
    }
    const FormWord* f = i < argc ? formWord(argv[i]) : nullptr;
    if (!f) showUsage("Invalid switch !", false);
    ++i;
    BatchRequest request;
    request.form = f->form;
    std::vector<std::string> operands;
    for (int n = 0; n < f->operands; ++n, ++i) {
        if (i >= argc || isFormWord(argv[i])) showUsage("Missing parameter(s) !", false);
        operands.emplace_back(argv[i]);
    }
    request.archive = operands[0];
    if (operands.size() > 1) request.folder = operands[1];
    if (i < argc && argv[i] == f->flag) {
        (f->form == Form::list ? request.json : request.force) = true;
        ++i;
    }
    if (i < argc) showUsage("Too many parameters !", false);
    return request;
}

void printLines(const std::string& first, const std::string& second) {
    if (!first.empty()) batchMessage(first);
    if (!second.empty()) batchMessage(second);
}

// Warnings, message boxes and fatal failures as lines on standard error;
// nothing waits for a key.
void useStandardError() {
    interactive = false;
    ArchiveUi& ui = archiveUi();
    ui.printLine = [](const std::string& line) { batchMessage(line); };
    ui.messageBox = printLines;
    ui.openProgress = [](const std::string&) {};
    ui.closeProgress = [] {};
    ui.fatal = [](const std::string& message, const std::string& detail) {
        printLines(message, detail);
        pc::exitProgram(1);
    };
}

// BRAXEL.INI and BRAXEL.DAT as the start-up reads them, then the search
// for the game's archives.
void loadSettings() {
    const std::string programDir = pc::dos::programDirectory();
    settings.iniPath = pc::dos::joinPath(programDir, "BRAXEL.INI");
    dataPath = pc::dos::joinPath(programDir, "BRAXEL.DAT");
    loadConfiguration();
    loadDataFile(configuration());
    applyConfiguration();
    searchGameArchives();
}

MixArchive openForReading(const std::string& path) {
    MixArchive archive;
    if (!openArchive(archive, path, true))
        errorExit("Error Opening file: " + path, errorText(lastArchiveError, opOpen));
    identifyEntries(archive);
    return archive;
}

int run(const BatchRequest& request) {
    RunInputs inputs;
    inputs.add(settings.iniPath);
    inputs.add(dataPath);
    if (request.form == Form::create) return createArchive(request, inputs);
    const std::string path = archivePath(request.archive, ".mix");
    MixArchive archive = openForReading(path);
    inputs.add(archive.name);
    int code = 0;
    switch (request.form) {
    case Form::list: code = listEntries(request, archive); break;
    case Form::extractAll: code = extractAll(request, archive, inputs); break;
    case Form::exportPng: code = exportPictures(request, archive, inputs); break;
    case Form::create: break;
    }
    closeArchive(archive);
    return code;
}

// ---------------------------------------------------------------- messages

bool progressShown = false;
size_t progressWidth = 0;

void clearProgressLine() {
    if (!progressShown) return;
    pc::console::printError("\r" + std::string(progressWidth, ' ') + "\r");
    progressShown = false;
}

}  // namespace

bool isBatchCommandLine(int argc, char** argv) {
    int i = 1;
    while (i < argc && isSwitch(argv[i])) ++i;
    return i < argc && isFormWord(argv[i]);
}

void runBatch(int argc, char** argv) {
    useStandardError();
    const BatchRequest request = readRequest(argc, argv);
    loadSettings();
    pc::exitProgram(run(request));
}

void batchMessage(const std::string& line) {
    clearProgressLine();
    pc::console::printError(line + "\n");
}

void batchFailure(const std::string& line, int code, int operation) {
    batchMessage(line);
    batchMessage("  " + errorText(code, operation));
}

void reportDamagedEntry(const MixArchive& archive, int index, const std::string& reason) {
    const MixEntry& e = archive.entries[size_t(index)];
    const std::string label =
        e.name.empty() ? hexLong(uint32_t(e.id)) : pc::fonts::cp437TextToUtf8(e.name);
    batchMessage("Entry " + decimal(index) + " (" + label + "): " + reason);
}

BatchProgress::BatchProgress(std::string what, int total)
    : what_(std::move(what)), total_(total), shown_(pc::console::errorIsTerminal()) {}

BatchProgress::~BatchProgress() {
    if (shown_) clearProgressLine();
}

void BatchProgress::done(int count) {
    if (!shown_) return;
    const std::string line = what_ + ": " + decimal(count) + " of " + decimal(total_) + " entries";
    clearProgressLine();
    pc::console::printError("\r" + line);
    progressShown = true;
    progressWidth = line.size();
}

int listEntries(const BatchRequest& request, const MixArchive& archive) {
    const std::vector<ListingRow> rows = listingRows(archive);
    pc::console::print(request.json ? listingJson(rows) : listingText(rows));
    return 0;
}
