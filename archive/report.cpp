#include "report.h"

#include "errors.h"
#include "pc/machine.h"
#include "textkit.h"

bool interactive = true;
bool warningsShown = false;

namespace {

SavedBox progress;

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
        if (!message.empty()) archiveUi().printLine(message);
        if (!detail.empty()) archiveUi().printLine(detail);
        archiveUi().printLine("");
        pc::exitProgram(1);
    };
    return ui;
}

ArchiveUi current = defaultUi();

}  // namespace

ArchiveUi& archiveUi() { return current; }

void resetArchiveUi() { current = defaultUi(); }

void reportFailure(const std::string& line, int code, int operation) {
    const std::string detail = errorText(code, operation);
    if (interactive) {
        current.messageBox(line, detail);
    } else {
        current.printLine(line);
        current.printLine("  " + detail);
    }
}

void reportLine(const std::string& line) {
    if (interactive) current.messageBox(line, "");
    else current.printLine(line);
}

void printWarning(const std::string& heading, const std::string& text) {
    current.printLine(heading);
    current.printLine(text);
    warningsShown = true;
}
