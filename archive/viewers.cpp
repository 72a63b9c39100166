/*
 * Chooses a viewer for an archive entry and runs viewers in turn until the user leaves. The fixed
 * table ties each letter to a label, file types and a function; viewersFor picks from it the first
 * viewer and the letters on offer. viewEntry then loops: the key a viewer returns names the next
 * one, and each starts at the same file position.
 */
#include "viewers.h"

#include <algorithm>
#include <array>

#include "report.h"
#include "settings.h"
#include "text.h"
#include "textkit.h"
#include "viewers/images.h"
#include "viewers/textview.h"

namespace {

constexpr char hexViewer = 'H';

// Kept in letter order, because viewersFor builds its string of allowed letters in this order.
constexpr std::array<ViewerKind, 8> table{{
    {'A', "(A)scii", "TXT INI", true, ViewAscii, false},
    {'C', "(C)PS", "CPS", false, ViewCps, false},
    {'H', "(H)ex", "", true, ViewHex, false},
    {'M', "(M)ap", "BIN", false, ViewMap, true},
    {'P', "(P)alette", "PAL", false, ViewPalette, false},
    {'S', "(S)HP", "SHP", false, ViewShp, false},
    {'T', "(T)MP", "TMP", false, ViewTmp, false},
    {'W', "(W)SA", "WSA", false, ViewWsa, false},
}};

// Compares whole words separated by single spaces: "INI" is found in "TXT INI", "TX" is not. An
// empty list matches nothing, so hex is never a type's own viewer.
bool listsType(std::string_view types, std::string_view type) {
    while (!types.empty()) {
        const size_t space = types.find(' ');
        if (types.substr(0, space) == type) return true;
        if (space == std::string_view::npos) break;
        types.remove_prefix(space + 1);
    }
    return false;
}

bool available(const ViewerKind& v) {
    return v.view != nullptr && (!v.needsTheaters || settings.theaterFound);
}

ViewerFunction viewerOf(char letter) {
    const ViewerKind* v = viewerKind(letter);
    return v ? v->view : nullptr;
}

}  // namespace

std::span<const ViewerKind> viewerTable() { return table; }

const ViewerKind* viewerKind(char letter) {
    for (const ViewerKind& v : table)
        if (v.letter == letter) return &v;
    return nullptr;
}

// With theaters found, BIN gives "AHM" and starts with M; without them it gives "AH" and starts
// with H. Types with no viewer of their own also start in hex.
ViewerChoice viewersFor(std::string_view type) {
    ViewerChoice choice;
    choice.first = hexViewer;
    for (const ViewerKind& v : table) {
        if (!available(v)) continue;
        const bool own = listsType(v.types, type);
        if (own || v.everyType) choice.allowed += v.letter;
        if (own) choice.first = v.letter;
    }
    return choice;
}

void viewEntry(pc::dos::Handle file, uint32_t size, const std::string& title,
               const std::string& type, const ViewedSource& source) {
    if (type == "MIX") {
        messageBox("Cannot view MIX inside MIX !");
        return;
    }
    const ViewerChoice choice = viewersFor(type);
    char current = choice.first;
    // The entry begins at the file's current position, not at 0, so it is remembered here and
    // sought again before each viewer, as the last one may have moved it.
    int64_t start = 0;
    if (int code = pc::dos::tell(file, start); code != 0) runtimeError(code);
    for (;;) {
        if (int code = pc::dos::seek(file, start, pc::dos::Origin::start); code != 0)
            runtimeError(code);
        ViewerFunction viewer = viewerOf(current);
        if (!viewer) return;
        std::string allowed = choice.allowed;
        // A viewer may return a letter outside the choice; it is added in sorted place so that the
        // running viewer is always among the labels.
        if (allowed.find(current) == std::string::npos) {
            allowed += current;
            std::sort(allowed.begin(), allowed.end());
        }
        std::string labels;
        for (char letter : allowed) labels += markedLetterLabel(letter) + " ";
        const std::string exportName = source.exportName.empty() ? title : source.exportName;
        const char key =
            viewer({file, size, allowed, labels, title, type, source.entryIndex, exportName});
        // Esc ends the loop, and so does a key without a viewer.
        if (key == 27 || !viewerOf(key)) break;
        current = key;
    }
    // A viewer may have left another screen mode behind, so text mode is set again before the
    // caller draws.
    textMode();
    setDirectWrite(true);
    hideCursor();
}

std::string letterLabel(char letter) {
    if (const ViewerKind* v = viewerKind(letter)) return std::string(v->label);
    return std::string("(") + letter + ")";
}

// Turns the brackets into colour switches: "(H)ex" becomes markHotkey, H, markBack, ex. A letter
// not in the table is shown alone, marked the same way.
std::string markedLetterLabel(char letter) {
    std::string out;
    for (char c : letterLabel(letter)) {
        if (c == '(') out += markHotkey;
        else if (c == ')') out += markBack;
        else out.push_back(c);
    }
    return out;
}
