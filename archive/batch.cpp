/*
 * Takes a scripted command line from its arguments to an exit code. The run first points the
 * archive layer's messages at standard error, then parses the arguments into a request, loads
 * settings and data, and hands the opened archive to the chosen form. That order matters: a
 * failure during loading must already find the hooks that print it and exit, and wrong arguments
 * end the run before settings are read. Building an archive branches off before the opening step,
 * since there the named archive is the result.
 */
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
#include "pc/machine.h"
#include "report.h"
#include "settings.h"
#include "switches.h"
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

// A switch as the other forms take them: "-x", or "/x" alone ("/dir" is a path).
bool isSwitch(std::string_view p) {
    return (p.size() >= 2 && p[0] == '-' && p[1] != '-') || (p.size() == 2 && p[0] == '/');
}

bool isFormWord(std::string_view p) { return p.substr(0, 2) == "--"; }

// Of the switches only -f, -l and -p may come before a form.
std::optional<char> optionLetter(std::string_view p) {
    if (!isSwitch(p)) return std::nullopt;
    // isSwitch guarantees two characters, so p[1] exists; upper-casing makes "-f" and "/F" the
    // same option.
    const char letter = pc::ascii::upper(p[1]);
    if (letter == 'F' || letter == 'L' || letter == 'P') return letter;
    return std::nullopt;
}

const FormWord* formWord(std::string_view p) {
    for (const FormWord& f : formWords)
        if (p == f.word) return &f;
    return nullptr;
}

// Wrong arguments: the message and the usage on standard error, exit code 2.
[[noreturn]] void wrongArguments(std::string_view message) {
    std::string text = std::string(message) + "\n\n";
    for (const std::string& l : fullUsageLines()) text += l + "\n";
    pc::console::printError(text);
    pc::exitProgram(2);
}

// Walks the arguments once with i: switches, the form word, its operands, then its flag. With "-f
// --create a.mix dir --force" the form is at 2, the operands at 3 and 4 and the flag at 5, so i
// ends at 6, equal to argc.
BatchRequest readRequest(int argc, char** argv) {
    int i = 1;
    for (; i < argc && isSwitch(argv[i]); ++i) {
        const auto letter = optionLetter(argv[i]);
        if (!letter) wrongArguments("Invalid switch !");
        applyCommonSwitch(*letter);
    }
    const FormWord* f = i < argc ? formWord(argv[i]) : nullptr;
    // isBatchCommandLine lets any word starting with "--" through, so an unknown one such as
    // "--foo" is turned away here with exit code 2.
    if (!f) wrongArguments("Invalid switch !");
    ++i;
    BatchRequest request;
    request.form = f->form;
    std::vector<std::string> operands;
    for (int n = 0; n < f->operands; ++n, ++i) {
        // An empty name (an unset variable in a script) names no file: it
        // would put the entries into the current folder.
        if (i >= argc || isFormWord(argv[i]) || !*argv[i]) wrongArguments("Missing parameter(s) !");
        operands.emplace_back(argv[i]);
    }
    // Each row of formWords asks for at least one operand, so operands[0] exists; a row with none
    // would break this line.
    request.archive = operands[0];
    if (operands.size() > 1) request.folder = operands[1];
    // The flag is accepted only after the operands. Put earlier, as in "--create --force a.mix
    // dir", it fails the operand loop as a missing parameter.
    if (i < argc && argv[i] == f->flag) {
        (f->form == Form::list ? request.json : request.force) = true;
        ++i;
    }
    if (i < argc) wrongArguments("Too many parameters !");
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
    // identifyEntries must not see an archive that failed to open, so this relies on errorExit
    // ending the run.
    if (!openArchive(archive, path, true))
        errorExit("Error Opening file: " + path, errorText(lastArchiveError, opOpen));
    identifyEntries(archive);
    return archive;
}

int run(const BatchRequest& request) {
    RunInputs inputs;
    inputs.add(settings.iniPath);
    inputs.add(dataPath);
    // The archive to build may not exist yet, so this form must leave before openForReading, which
    // would treat that as fatal.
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

}  // namespace

bool isHelpWord(std::string_view argument) {
    return pc::ascii::sameIgnoringCase(argument, "--help");
}

// Help is looked for in all arguments first, so "--list a.mix --HELP" is not a batch command line.
bool isBatchCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (isHelpWord(argv[i])) return false;
    int i = 1;
    while (i < argc && isSwitch(argv[i])) ++i;
    return i < argc && isFormWord(argv[i]);
}

void runBatch(int argc, char** argv) {
    useStandardError();
    const BatchRequest request = readRequest(argc, argv);
    loadSettings();
    int code = run(request);
    // Results that never reached standard output make the run a failure, even when the form itself
    // returned 0; a script could otherwise take a cut-off listing for a complete one.
    if (!pc::console::outputWritten()) {
        batchFailure("Error writing file : standard output", pc::dos::diskWriteError, opWrite);
        code = 1;
    }
    pc::exitProgram(code);
}

int listEntries(const BatchRequest& request, const MixArchive& archive) {
    const std::vector<ListingRow> rows = listingRows(archive);
    pc::console::print(request.json ? listingJson(rows) : listingText(rows));
    return 0;
}
