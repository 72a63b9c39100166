/*
 * Routes messages and failures through replaceable hooks and ends the program through one exit
 * routine. The report functions choose between a box and printed lines by the interactive flag,
 * then call the hook in force; the default fatal hook collects its lines and hands them to the
 * exit routine. Usage and help go to that routine directly, so replacing the hooks does not catch
 * them.
 */
#include "report.h"

#include <vector>

#include "errors.h"
#include "pc/cp437.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "settings.h"
#include "text.h"
#include "textkit.h"

bool interactive = true;
bool warningsShown = false;

namespace {

// Shared by the default open and close hooks. There is one slot, so a second open before the close
// would overwrite the first saved box.
SavedBox progress;

// Readers stop at the null pointer, which must stay last; an empty string is a printed blank line,
// not the end.
const char* const usage[] = {
    "Usage :   BRAXEL [options] [mixname[.mix]]",
    "       or BRAXEL [options] mixname[.mix] -e {i<num>|p<num>} outname",
    "       or BRAXEL [options] mixname[.mix] -r {i<num>|p<num>} fname",
    "",
    "Options : -v : Displays info on VESA Support",
    "          -l : Force low resolution (320x200)",
    "          -p : Single Page VESA Mode",
    "          -f : Don't check for correct file size",
    "Command line operation:",
    "          -e : extract specified file",
    "          -r : replace specified file",
    "          i<num> : specify index (e.g. i110)",
    "          p<num> : specify position (e.g. p110",
    "          When extracting you must specify filename.",
    "          When replacing you must specify input file.",
    "",
    nullptr,
};

// The forms for scripts, shown after the usage's third line.
const char* const scriptUsage[] = {
    "       or BRAXEL [options] --list mixname[.mix] [--json]",
    "       or BRAXEL [options] --extract-all mixname[.mix] dir [--force]",
    "       or BRAXEL [options] --create mixname[.mix] dir [--force]",
    "       or BRAXEL [options] --export-png mixname[.mix] dir [--force]",
};
// Must follow the number of form lines at the top of usage, or the script forms land in the wrong
// place.
constexpr int formLines = 3;

const char* const scriptNotes[] = {
    "Forms for scripts (results on standard output, messages on standard error):",
    "          --list        : list the entries (tab-separated, or JSON with --json)",
    "          --extract-all : write every entry and index.tsv into dir",
    "          --create      : build the archive from dir/index.tsv",
    "          --export-png  : write every picture as 8-bit PNG into dir",
    "          --force       : replace files that exist in dir (or the archive)",
    "",
};

void printLines(std::string_view text) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    pc::console::printf("%.*s\n", int(text.size()), text.data());
}

// The one exit routine of every failure.
[[noreturn]] void endProgram(const std::vector<std::string>& lines, int exitCode) {
    if (settings.clearOnError) {
        textMode();
        fullWindow();
        clearScreen();
    } else if (pc::video::currentMode() != pc::video::modeText) {
        // Runs just when a graphics mode is still set; in text mode the screen is left alone, so
        // lines printed earlier stay.
        pc::video::setMode(pc::video::modeText);
    }
    for (const std::string& l : lines) printLines(l);
    pc::exitProgram(exitCode);
}

// Codes in the gaps between the ranges, such as 7 or 107, give null, and runtimeError then reports
// the bare number.
const char* runtimeKind(int code) {
    if ((code >= 1 && code <= 6) || (code >= 12 && code <= 17)) return "Dos Runtime Error :";
    if (code >= 100 && code <= 106) return "I/O Runtime Error :";
    if (code >= 150 && code <= 162) return "Critical Runtime Error :";
    if (code >= 200 && code <= 214) return "Fatal Runtime Error :";
    return nullptr;
}

ArchiveUi defaultUi() {
    ArchiveUi ui;
    ui.printLine = [](const std::string& line) {
        pc::console::print(line);
        pc::console::print("\n");
    };
    ui.messageBox = [](const std::string& first, const std::string& second) {
        if (second.empty()) messageBox(first);
        else messageBox(first, second);
    };
    ui.openProgress = [](const std::string& text) { progress = progressBox(text); };
    ui.closeProgress = [] { closeBox(progress); };
    ui.fatal = [](const std::string& message, const std::string& detail) {
        std::vector<std::string> lines;
        if (!message.empty()) lines.push_back(message);
        if (!detail.empty()) lines.push_back(detail);
        lines.emplace_back();
        endProgram(lines, 1);
    };
    return ui;
}

ArchiveUi current = defaultUi();

}  // namespace

ArchiveUi& archiveUi() { return current; }

// Assigns over the same object, so references got from archiveUi() stay valid and see the defaults
// again.
void resetArchiveUi() { current = defaultUi(); }

// The lines are fixed text around host file names, shown on the screen in
// its own characters and printed as they stand.
void reportFailure(const std::string& line, int code, int operation) {
    const std::string detail = errorText(code, operation);
    if (interactive) {
        current.messageBox(pc::cp437::fromHostName(line), detail);
    } else {
        current.printLine(line);
        current.printLine("  " + detail);
    }
}

void reportLine(const std::string& line) {
    if (interactive) current.messageBox(pc::cp437::fromHostName(line), "");
    else current.printLine(line);
}

void printWarning(const std::string& heading, const std::string& text) {
    current.printLine(heading);
    current.printLine(text);
    warningsShown = true;
}

void errorExit(std::string_view message, std::string_view detail) {
    current.fatal(std::string(message), std::string(detail));
    pc::exitProgram(1);  // a hook that returned still ends the program
}

void runtimeError(int code) {
    // errorExit does not return, so the last line is reached only without a kind. Code 2 gives
    // "Dos Runtime Error :" and a detail of its text, " (2)" and a second line after the line
    // break.
    if (const char* kind = runtimeKind(code))
        errorExit(kind, errorText(code, opRead) + " (" + decimal(code) + ")\n" +
                            "At address : 0000:0000");
    errorExit("Runtime error " + decimal(code));
}

void usageExit(std::string_view message, bool asked) {
    std::vector<std::string> lines;
    // The blank line separates the message from the usage, so it is added only with a message.
    if (!message.empty()) {
        lines.emplace_back(message);
        lines.emplace_back();
    }
    for (const char* const* l = usage; *l; ++l) lines.emplace_back(*l);
    endProgram(lines, asked ? 0 : 2);
}

const char* const* usageLines() { return usage; }

std::vector<std::string> fullUsageLines() {
    std::vector<std::string> lines;
    for (int i = 0; usage[i]; ++i) {
        lines.emplace_back(usage[i]);
        // i + 1 is the number of usage lines copied so far: with formLines at 3, the script forms
        // go in right after usage[2].
        if (i + 1 == formLines)
            lines.insert(lines.end(), std::begin(scriptUsage), std::end(scriptUsage));
    }
    // The usage ends with a blank line, which sets these notes apart.
    lines.insert(lines.end(), std::begin(scriptNotes), std::end(scriptNotes));
    return lines;
}

void helpExit() { endProgram(fullUsageLines(), 0); }
