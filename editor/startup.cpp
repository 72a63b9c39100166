/*
 * Turns the command line into a scenario and runs the editor on it. A help request in the first
 * argument prints the usage and ends there; otherwise the argument or the prompted name becomes a
 * stem, which OpenScenario loads before the first screen is shown. InitEditState comes ahead of
 * both the prompt and the loading.
 */
#include "startup.h"

#include "modes.h"
#include "shell.h"

#include <pc/ascii.h>
#include <pc/dos.h>
#include <pc/machine.h>

#include <string>
#include <string_view>

namespace editor {

namespace {

bool AsksForHelp(std::string_view arg) {
    return pc::ascii::sameIgnoringCase(arg, "-h") || arg == "-?" ||
           pc::ascii::sameIgnoringCase(arg, "--help");
}

void ShowUsage() {
    pc::console::print(
        "Usage : talvenor [scenario[.ini]]\n"
        "Edits scenario.ini with its map scenario.bin; without a name it asks\n"
        "for one.\n");
}

// A name typed at the prompt stands for its first 8 characters, as a
// DOS-length stem, unless the whole word names a scenario's map.
std::string PromptedStem(const std::string& word) {
    constexpr size_t dosStemLength = 8;
    const std::string whole = ScenarioStem(word);
    // "longscenario" becomes "longscen", unless longscenario.bin exists.
    if (word.size() <= dosStemLength || pc::dos::fileExists(whole + ".bin")) return whole;
    return ScenarioStem(word.substr(0, dosStemLength));
}

}  // namespace

std::string ScenarioStem(const std::string& name) {
    constexpr std::string_view ini = ".ini";
    // A bare ".ini" is kept whole, since cutting it would leave an empty stem.
    if (name.size() > ini.size() && pc::ascii::endsWithIgnoringCase(name, ini))
        return name.substr(0, name.size() - ini.size());
    return name;
}

int TalvenorMain(int argc, char** argv) {
    if (argc > 1 && AsksForHelp(argv[1])) {
        ShowUsage();
        return 0;
    }
    InitEditState();
    const std::string stem = argc > 1 ? ScenarioStem(argv[1]) : PromptedStem(GetName());
    if (const int failure = OpenScenario(stem)) pc::exitProgram(failure);
    ShowFirstScreen();
    RunEditor();
    EndEditor();
    return 0;
}

}  // namespace editor
