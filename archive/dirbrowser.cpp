/*
 * Lists the current directory on an 80-column text screen and lets the user pick a file.
 * readDirectory collects subdirectories and matching files, sortListing orders them and resetRows
 * puts the window back at the top; browseDirectory then loops over keys, moving selected, top and
 * bottom. The DirListing passed in is the shared state. It has to be filled before browseDirectory
 * runs, whose first screen shows what the listing already holds.
 */
#include "dirbrowser.h"

#include <algorithm>

#include "identify.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "program_state.h"
#include "report.h"
#include "settings.h"
#include "text.h"
#include "textkit.h"

namespace {

constexpr int listRows = 21;
constexpr int firstListRow = 4;
const std::string bar(1, char(179));

// Name part and extension (with its dot) of a file name.
std::string namePart(const std::string& name) {
    // The last dot divides: "a.tar.gz" gives "a.tar" here and ".gz" from extension. A name whose
    // only dot comes first, such as ".profile", is all name.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// Ties in the chosen column are settled by the name part and, where still open, the extension.
// Strings compare by byte value, so "Zoo" comes before "abc".
bool lessBy(int mode, const DirListEntry& a, const DirListEntry& b) {
    const std::string an = namePart(a.name), bn = namePart(b.name);
    const std::string ae = extension(a.name), be = extension(b.name);
    switch (mode) {
    case sortByExtension:
        if (ae != be) return ae < be;
        return an < bn;
    case sortBySize:
        if (a.size != b.size) return a.size < b.size;
        if (an != bn) return an < bn;
        return ae < be;
    case sortByType: {
        const bool au = a.type == "???", bu = b.type == "???";
        if (au != bu) return bu;
        if (a.type != b.type) return a.type < b.type;
        if (an != bn) return an < bn;
        return ae < be;
    }
    default:
        if (an != bn) return an < bn;
        return ae < be;
    }
}

// With no entries, selected is still 1 while bottom becomes 0, so check the count before using
// selectedEntry.
void resetRows(DirListing& listing) {
    listing.selected = 1;
    listing.top = 1;
    listing.bottom = std::min(listRows, listing.count());
}

// The widths put the bars at offsets 16, 29 and 36. emptyRow and drawTitle hard-code the same
// offsets, so a width changed here must change there too.
std::string listRow(const DirListEntry& e) {
    const std::string shown = pc::cp437::fromHostName(e.name);
    const std::string name = e.isDirectory ? "<" + shown + ">" : shown;
    std::string row = " " + padRight(cut(name, 14), 14) + " " + bar + " ";
    row += e.isDirectory ? std::string(10, ' ') : padRight(decimal(int64_t(e.size)), 10);
    row += " " + bar + " " + padRight(e.type, 3) + "  " + bar + " ";
    return padRight(row, 80).substr(0, 80);
}

std::string emptyRow() {
    std::string row(80, ' ');
    row[16] = row[29] = row[36] = char(179);
    return row;
}

void drawTitle() {
    setTextAttribute(colour::highlight);
    putText(1, 1, padRight(programTitle + programVersion + programNotice, 80));
    setTextAttribute(colour::normal);
    putText(1, 2, padRight(" Name           " + bar + " Size       " + bar + " Type " + bar, 80));
    std::string line(80, char(196));
    line[16] = line[29] = line[36] = char(197);
    putText(1, 3, line);
}

void drawStatus(const DirListing& listing) {
    std::string dir = pc::cp437::fromHostName(listing.directory);
    if (dir.size() > 40) dir = dir.substr(0, 37) + "...";
    // The directory goes out plain: its name may hold any byte.
    const std::string current = padRight("Current Dir : " + dir, 40) + "  ";
    setTextAttribute(colour::highlight);
    putText(1, 25, std::string(80, ' '));
    putText(1, 25, current);
    if (current.size() < 80)
        putMarkedText(int(current.size()) + 1, 25, markHotkey + "O" + markBack + "rder  ");
    setTextAttribute(colour::normal);
}

void drawRow(const DirListing& listing, int row, bool selected) {
    const int screenRow = firstListRow + row - listing.top;
    if (screenRow < firstListRow || screenRow >= firstListRow + listRows) return;
    setTextAttribute(selected ? colour::highlight : colour::normal);
    putText(1, screenRow,
            row >= 1 && row <= listing.count() ? listRow(listing.entries[size_t(row - 1)])
                                               : emptyRow());
    setTextAttribute(colour::normal);
}

void drawList(const DirListing& listing) {
    for (int i = 0; i < listRows; ++i) drawRow(listing, listing.top + i, false);
}

void drawScreen(const DirListing& listing) {
    setTextAttribute(colour::normal);
    fullWindow();
    clearScreen();
    drawTitle();
    drawList(listing);
    drawStatus(listing);
}

// " Sort by : Name Ext Size Type" and the choice of one of the four.
int chooseSortMode() {
    setTextAttribute(colour::highlight);
    const std::string h = markHotkey, b = markBack;
    putMarkedText(1, 25,
                  padMarked(" Sort by : " + h + "N" + b + "ame " + h + "E" + b + "xt " + h + "S" +
                                b + "ize " + h + "T" + b + "ype",
                            80));
    setTextAttribute(colour::normal);
    for (;;) {
        switch (keyLetter(readKey())) {
        case 'N': return sortByName;
        case 'E': return sortByExtension;
        case 'S': return sortBySize;
        case 'T': return sortByType;
        default: break;  // every other key is ignored
        }
    }
}

// The change of directory has to come first: readDirectory lists whatever directory is current,
// and it clears the entries that selectedEntry refers into.
void enterDirectory(DirListing& listing) {
    const int code = pc::dos::changeDirectory(listing.selectedEntry().name);
    if (code != 0) runtimeError(code);
    SavedBox box = progressBox("Reading directory. Please Wait...");
    readDirectory(listing, listing.mask, listing.sortMode);
    closeBox(box);
}

}  // namespace

// The two halves are sorted apart, so the mode has no effect on directories. Selection and window
// are left alone, which is why callers follow up with resetRows.
void sortListing(DirListing& listing, int sortMode) {
    listing.sortMode = sortMode;
    auto& e = listing.entries;
    auto firstFile = std::stable_partition(e.begin(), e.end(),
                                           [](const DirListEntry& d) { return d.isDirectory; });
    std::stable_sort(e.begin(), firstFile, [](const DirListEntry& a, const DirListEntry& b) {
        // Lifts ".." above names that would sort before it by byte, such as "!old".
        if ((a.name == "..") != (b.name == "..")) return a.name == "..";
        return a.name < b.name;
    });
    std::stable_sort(firstFile, e.end(), [sortMode](const DirListEntry& a, const DirListEntry& b) {
        return lessBy(sortMode, a, b);
    });
}

void readDirectory(DirListing& listing, const std::string& mask, int sortMode) {
    std::string dir;
    pc::dos::currentDirectory(dir);
    listing.directory = withBackslash(dir);
    // mask may be listing.mask itself, as in the call from enterDirectory; assigning a string to
    // itself leaves it unchanged.
    listing.mask = mask;
    listing.entries.clear();

    std::vector<pc::dos::DirEntry> found;
    // Directories are searched with "*.*" whatever the mask, so a mask such as "*.mix" does not
    // hide the way to other directories. ".." is kept as the way up.
    pc::dos::findFiles(dir, "*.*", pc::dos::attrDirectory, found);
    for (const auto& f : found) {
        // The limit of 1000 covers both searches together: 30 directories leave room for 970
        // files.
        if (listing.entries.size() >= maxDirEntries) break;
        if (!(f.attributes & pc::dos::attrDirectory) || f.name == ".") continue;
        listing.entries.push_back({f.name, f.size, "   ", true});
    }
    found.clear();
    pc::dos::findFiles(dir, mask, pc::dos::attrArchive, found);
    const uint8_t unwanted =
        pc::dos::attrDirectory | pc::dos::attrHidden | pc::dos::attrSystem | pc::dos::attrVolume;
    for (const auto& f : found) {
        if (listing.entries.size() >= maxDirEntries) break;
        if (f.attributes & unwanted) continue;
        listing.entries.push_back(
            {f.name, f.size, identifyFile(pc::dos::joinPath(dir, f.name)), false});
    }
    sortListing(listing, sortMode);
    resetRows(listing);
}

bool browseDirectory(DirListing& listing) {
    std::string dir = listing.directory;
    // The separator added by readDirectory comes off again, but a lone "/" is kept, since an empty
    // path would skip the change.
    if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    if (!dir.empty()) pc::dos::changeDirectory(dir);
    setDirectWrite(true);
    textMode();
    hideCursor();
    drawScreen(listing);
    namespace key = pc::keyboard::key;
    for (;;) {
        // Taken afresh each round, because Enter on a directory replaces the entries.
        const int count = listing.count();
        // The highlight is shown while waiting for a key and taken off before the key is handled,
        // so the cases below can move selected without repainting the row they leave.
        drawRow(listing, listing.selected, true);
        const uint16_t k = readKey();
        drawRow(listing, listing.selected, false);
        switch (k) {
        case key::Up:
            if (listing.selected >= 2) {
                --listing.selected;
                if (listing.selected < listing.top) {
                    --listing.top;
                    --listing.bottom;
                    drawList(listing);
                }
            }
            continue;
        case key::Down:
            if (listing.selected < count) {
                ++listing.selected;
                if (listing.selected > listing.bottom) {
                    ++listing.top;
                    ++listing.bottom;
                    drawList(listing);
                }
            }
            continue;
        case key::PgUp:
            if (listing.selected >= 2) {
                listing.selected = std::max(1, listing.selected - listRows);
                if (listing.top >= 2) {
                    listing.top -= listRows;
                    listing.bottom -= listRows;
                    // Clamps at the start of the list: from top 9, 9 - 21 = -12 becomes 1.
                    if (listing.top < 1) {
                        listing.top = 1;
                        listing.bottom = std::min(listRows, count);
                    }
                    drawList(listing);
                }
            }
            continue;
        case key::PgDn:
            if (listing.selected < count) {
                listing.selected = std::min(count, listing.selected + listRows);
                if (listing.bottom < count) {
                    listing.top += listRows;
                    listing.bottom += listRows;
                    // Keeps the last page full: with 50 entries, top 22 and bottom 42 would become
                    // 43 and 63, and are set to 30 and 50. The 20 is listRows - 1 and must follow
                    // it.
                    if (listing.bottom > count) {
                        listing.bottom = count;
                        listing.top = std::max(1, count - 20);
                    }
                    drawList(listing);
                }
            }
            continue;
        case key::Enter:
            if (count == 0) continue;
            if (!listing.selectedEntry().isDirectory) return true;
            enterDirectory(listing);
            drawScreen(listing);
            continue;
        case key::Esc: return false;
        default: break;
        }
        switch (keyLetter(k)) {
        case 'N':
            if (addAllowed) messageBox("Not yet implemented !");
            break;
        case 'O':
            // Sorting moves the entries under the old selection, hence the reset; the full redraw
            // also brings back the status line that the prompt covered.
            sortListing(listing, chooseSortMode());
            resetRows(listing);
            drawScreen(listing);
            break;
        default: break;
        }
    }
}
