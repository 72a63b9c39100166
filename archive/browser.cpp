/*
 * Draws a full-screen list of an open archive and obeys single keys. browseArchive makes a Browser
 * over the caller's archive and stays in run, which reads a key, moves the selection or starts a
 * command, and redraws what changed. Rows and entries are both numbered from 1, and entryOfRow
 * turns one into the other, so the same drawing code serves both list orders. Replace and Add
 * share one path: read-only question, file chooser, lock, change, unlock. That path can change
 * what the archive holds, so it ends by drawing the whole screen again.
 */
#include "browser.h"

#include <algorithm>
#include <array>
#include <vector>

#include "datafile.h"
#include "dirbrowser.h"
#include "entry_names.h"
#include "errors.h"
#include "identify.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "program_state.h"
#include "report.h"
#include "rewrite.h"
#include "settings.h"
#include "text.h"
#include "textkit.h"
#include "viewers.h"

int chooserSortMode = sortByType;

namespace {

constexpr int listRows = 21;
constexpr int firstListRow = 4;
const std::string bar(1, char(179));

// --------------------------------------------------------------- browser

struct Browser {
    MixArchive& archive;
    // Rows top to bottom are on screen, selected among them. In an empty archive bottom is 0 while
    // selected stays 1, so the commands test count() before they use selectedEntry().
    int selected = 1, top = 1, bottom = 0;

    int count() const { return archive.count; }
    int entryOfRow(int row) const {
        // positionTable gives the entry index for a place in position order; otherwise row and
        // index are the same number.
        return settings.listByPosition ? archive.positionTable[size_t(row)] : row;
    }
    int selectedEntry() const { return entryOfRow(selected); }

    void run();
    void drawAll();
    void drawTitle();
    void drawColumnTitles();
    void drawStatus();
    void drawRows();
    void drawRow(int row);
    void view();
    void extract();
    void replaceOrAdd(bool add);
    bool confirmReadOnly();
    bool askId(int32_t& id);
    void home() {
        top = 1;
        bottom = std::min(listRows, count());
        selected = 1;
    }
};

std::string shownName(const std::string& name) {
    // A long name keeps its end: 40 characters become three dots and the last 29, which is 32
    // again.
    if (name.size() > 32) return "..." + name.substr(name.size() - 29);
    return name;
}

void Browser::drawTitle() {
    setTextAttribute(colour::highlight);
    // Padded and cut to 77 columns: the padding wipes an older, longer title and the cut leaves 78
    // to 80 for the archive's tag.
    putText(
        1, 1,
        padRight(titleStart() + "File : " + shownName(pc::cp437::fromHostName(archive.name)), 77)
            .substr(0, 77));
    // knownArchive counts from 1 into knownArchives, so it is lowered by one to index; outside
    // that range the spaces below clear an old tag.
    if (archive.knownArchive >= 1 && archive.knownArchive <= int(knownArchives.size())) {
        setTextAttribute(0x4F);
        putText(78, 1, padRight(cut(knownArchives[size_t(archive.knownArchive - 1)].tag, 3), 3));
    } else {
        putText(78, 1, "   ");
    }
    setTextAttribute(colour::normal);
}

void Browser::drawColumnTitles() {
    setTextAttribute(colour::normal);
    const std::string last = settings.lastColumnOffset ? " Offset      " : " File ID ?   ";
    putText(1, 2,
            " Index " + bar + " Pos " + bar + " Size     " + bar + " Type " + bar +
                " Description / Mission Name       " + bar + last);
    std::string line(80, char(196));
    // The crossings sit under the bars of the line above: " Index " fills columns 1 to 7, so its
    // bar is at 8. drawRow uses the same columns for blank rows.
    for (int c : {8, 14, 25, 32, 67}) line[size_t(c - 1)] = char(197);
    putText(1, 3, line);
}

void Browser::drawStatus() {
    const std::string h = markHotkey, b = markBack;
    std::string text = h + "<ESC>" + b + "-Exit  " + h + "<Enter>" + b + "-View  " + h + "O" + b +
                       "rder  " + h + "L" + b + "ast Col.  " + h + "E" + b + "xtract";
    if (!archive.onCd) {
        text += "  " + h + "R" + b + "eplace";
        if (addAllowed) text += "  " + h + "A" + b + "dd";
    }
    setTextAttribute(colour::highlight);
    putText(1, 25, std::string(80, ' '));
    putMarkedText(1, 25, text);
    if (archive.readOnly) {
        setTextAttribute(archive.onCd ? 0x4F : 0x1F);
        putText(77, 25, "R");
    }
    setTextAttribute(settings.theaterFound ? 0x2F : 0x4F);
    putText(79, 25, "T");
    setTextAttribute(settings.conquerFound ? 0x2F : 0x4F);
    putText(80, 25, "C");
    setTextAttribute(colour::normal);
}

void Browser::drawRow(int row) {
    const int screenRow = firstListRow + row - top;
    if (screenRow < firstListRow || screenRow >= firstListRow + listRows) return;
    std::string text;
    if (row >= 1 && row <= count()) {
        const int i = entryOfRow(row);
        const MixEntry& e = archive.entries[size_t(i)];
        const uint32_t last =
            settings.lastColumnOffset ? uint32_t(entryFileOffset(archive, i)) : uint32_t(e.id);
        text = "  " + padRight(decimal(i), 5) + bar + " " + padRight(decimal(e.position), 4) + bar +
               " " + padRight(decimal(e.size), 8) + " " + bar + " " + padRight(cut(e.type, 3), 3) +
               "  " + bar + " " + padRight(cut(e.description, 32), 32) + " " + bar + " " +
               hexLong(last);
    } else {
        // A row past the last entry is drawn empty with its bars, which wipes what a longer list
        // or another scroll position left there.
        text = std::string(80, ' ');
        for (int c : {8, 14, 25, 32, 67}) text[size_t(c - 1)] = char(179);
    }
    // The second test keeps the empty first row of an empty archive from being highlighted.
    setTextAttribute(row == selected && row <= count() ? colour::highlight : colour::normal);
    putText(1, screenRow, padRight(text, 80).substr(0, 80));
    setTextAttribute(colour::normal);
}

void Browser::drawRows() {
    for (int i = 0; i < listRows; ++i) drawRow(top + i);
}

void Browser::drawAll() {
    setTextAttribute(colour::normal);
    fullWindow();
    clearScreen();
    drawTitle();
    drawStatus();
    drawColumnTitles();
    drawRows();
}

// Reads the first bytes of an entry for a fresh identification.
std::string identifyAgain(const MixArchive& archive, int index) {
    const MixEntry& e = archive.entries[size_t(index)];
    // The sample is the smaller of the entry's size and identifySampleSize, so readExact does not
    // run past a short entry into what follows it.
    std::vector<uint8_t> sample(std::min<size_t>(e.size, identifySampleSize));
    if (seekEntry(archive, index) != 0) return "???";
    if (pc::dos::readExact(archive.file, sample.data(), sample.size()) != 0) return "???";
    return identifyBuffer(sample, e.size);
}

void Browser::view() {
    if (count() == 0) return;
    const int i = selectedEntry();
    MixEntry& e = archive.entries[size_t(i)];
    if (e.size == 0) {
        messageBox("Empty File !", "Nothing to view.");
        return;
    }
    if (int code = checkEntryInFile(archive, i); code != 0) {
        reportFailure("Error reading file : " + archive.name, code, opRead);
        return;
    }
    // In a recognised archive the stored type is compared with what the bytes say before a viewer
    // is picked by it. The type found is kept in the entry, so a later view with the same finding
    // shows no message.
    if (archive.knownArchive != 0) {
        const std::string type = identifyAgain(archive, i);
        if (type != e.type) {
            messageBox("File type different from default one !");
            e.type = type;
        }
    }
    // identifyAgain has moved the file position, so the seek comes after it, right before the
    // viewer reads.
    if (int code = seekEntry(archive, i); code != 0) runtimeError(code);
    const std::string title =
        e.name.empty() ? "Index=" + decimal(i) + ",Pos=" + decimal(e.position) : e.name;
    viewEntry(archive.file, e.size, title, e.type, {i, entryFileName(archive, i)});
    drawAll();
}

void Browser::extract() {
    if (count() == 0) return;
    const int i = selectedEntry();
    setTextAttribute(colour::normal);
    SavedBox box = openBox(5, 10, 75, 14);
    putText(3, 2, "Filename : ");
    gotoXY(14, 2);
    std::string name = archive.entries[size_t(i)].name;
    // editLine answers true for a cancelled edit; the box opens with the entry's own name filled
    // in.
    const bool cancelled = editLine(name, 53);
    closeBox(box);
    if (cancelled) return;
    name = trim(name);
    // The name is typed in code page 437; the host names its files in UTF-8.
    const std::string hostName = pc::cp437::toUtf8(name);
    // A typed name must be plain and must not be the archive itself, which would be overwritten.
    // An empty one skips these checks and goes on to extractEntry.
    if (!name.empty() && (!isPlainFileName(hostName) || namesArchiveFile(archive, hostName))) {
        messageBox("Invalid File name !");
        return;
    }
    if (extractEntry(archive, i, hostName)) {
        messageBox("File extracted : " + name);
        rereadDirectory = true;
    }
}

// The read-only question; true when the archive may now be written.
bool Browser::confirmReadOnly() {
    setTextAttribute(colour::normal);
    SavedBox box = openBox(14, 10, 64, 15);
    putText(3, 2, "The MIX file has the read-only attribute set.");
    putText(3, 3, "   Are you sure you want to modify it ? ");
    setTextAttribute(colour::highlight);
    putText(43, 3, " ");
    setTextAttribute(colour::normal);
    gotoXY(43, 3);
    underlineCursor();
    char answer = 0;
    while (answer != 'Y' && answer != 'N') {
        answer = keyLetter(readKey());
        if (answer != 'Y' && answer != 'N') beep();
    }
    hideCursor();
    closeBox(box);
    if (answer == 'N') return false;

    // The archive is closed while its attribute is changed and then reopened in the mode readOnly
    // now calls for: readWrite after success, read after a failure. Both ways leave archive.file
    // open again, and a failed reopening ends the program because the browser has no file left to
    // work on.
    closeArchive(archive);
    uint8_t attributes = 0;
    int code = pc::dos::getAttributes(archive.name, attributes);
    if (code != 0) errorExit("Fatal error : can't read file attributes !", errorText(code, opRead));
    bool changed = true;
    code = pc::dos::setAttributes(archive.name, uint8_t(attributes & ~pc::dos::attrReadOnly));
    if (code != 0) {
        messageBox("Could not change file attributes !", errorText(code, opRead));
        changed = false;
    } else {
        archive.readOnly = false;
    }
    code = pc::dos::open(archive.name,
                         archive.readOnly ? pc::dos::Access::read : pc::dos::Access::readWrite,
                         archive.file);
    if (code != 0) errorExit("Fatal error : can't reopen file !", errorText(code, opRead));
    return changed;
}

// The ID of a new entry; false on Esc.
bool Browser::askId(int32_t& id) {
    setTextAttribute(colour::normal);
    SavedBox box = openBox(26, 10, 56, 14);
    putText(3, 2, "Enter File ID : ");
    // Offers the last entry's ID plus one: 1A leads to 1B. Unsigned arithmetic makes FFFFFFFF wrap
    // round to 0; a proposal already taken is caught by idInUse below.
    const uint32_t offered = count() > 0 ? uint32_t(archive.entries[size_t(count())].id) + 1 : 0;
    std::string text = hexLong(offered);
    for (;;) {
        // text outlives a refused try, so the user corrects what was typed; the loop ends on a
        // valid, unused ID or on Esc.
        gotoXY(19, 2);
        if (editLine(text, 9)) {
            closeBox(box);
            return false;
        }
        uint32_t value = 0;
        if (parseHex(trim(text), value) != 0) {
            beep();
            continue;
        }
        if (idInUse(archive, int32_t(value))) {
            messageBox("Duplicate IDs not allowed !");
            continue;
        }
        id = int32_t(value);
        closeBox(box);
        return true;
    }
}

void Browser::replaceOrAdd(bool add) {
    // Replace needs a selected entry; Add also works on an empty archive.
    if (!add && count() == 0) return;
    if (archive.onCd) {
        messageBox("File is on the CD !");
        return;
    }
    if (archive.readOnly) {
        if (!confirmReadOnly()) {
            drawAll();
            return;
        }
    }
    DirListing listing;
    {
        SavedBox box = progressBox("Reading directory. Please Wait...");
        readDirectory(listing, "*.*", chooserSortMode);
        closeBox(box);
    }
    const bool chosen = browseDirectory(listing);
    // Kept even when no file was chosen, so the next chooser opens in the order last used.
    chooserSortMode = listing.sortMode;
    if (chosen) {
        const DirListEntry& file = listing.selectedEntry();
        const std::string path = listing.directory + file.name;
        drawAll();
        bool reloaded = false;
        if (!lockArchive(archive, reloaded)) {
            drawAll();
            return;
        }
        // lockArchive sets reloaded when it had to read the archive again. Neither Replace nor Add
        // goes on then: the selected row belongs to the old contents, so the user has to start the
        // command anew.
        if (reloaded) {
            // Another program rewrote the archive meanwhile: show what it holds now.
            identifyEntries(archive);
            home();
            drawAll();
            messageBox("Mix file changed by another program : read again !");
        } else if (!add) {
            const int i = selectedEntry();
            if (replaceEntry(archive, i, path)) {
                messageBox("File replaced with : " + pc::cp437::fromHostName(path));
                archive.entries[size_t(i)].type = file.type;
                rereadDirectory = true;  // the archive's size in the listing changed
            }
        } else {
            int32_t id = 0;
            if (askId(id)) {
                // The selected entry is the place handed to addEntry, or 0 when there is none yet.
                const int after = count() > 0 ? selectedEntry() : 0;
                if (addEntry(archive, after, id, file.type, path)) {
                    messageBox("File added : " + pc::cp437::fromHostName(path));
                    // The list has grown, so a window that was not full takes in another row.
                    bottom = std::min(top + 20, count());
                    rereadDirectory = true;
                }
            }
        }
        pc::dos::unlock(archive.file);  // also when nothing was changed
    }
    drawAll();
}

void Browser::run() {
    setDirectWrite(true);
    textMode();
    hideCursor();
    viewedArchive = archive.knownArchive;
    home();
    drawAll();
    namespace key = pc::keyboard::key;
    for (;;) {
        const uint16_t k = readKey();
        const int n = count();
        // A case that ends in continue goes straight to the next key; what falls to default
        // reaches the letter commands below.
        switch (k) {
        case key::Home:
            if (selected >= 2) {
                home();
                drawRows();
            }
            continue;
        case key::Up:
            if (selected >= 2) {
                --selected;
                if (selected < top) {
                    top = selected;
                    bottom = std::min(top + 20, n);
                }
                drawRows();
            }
            continue;
        case key::PgUp:
            if (selected >= 2) {
                // Selection and window move together by 21 rows, then are pulled back into range:
                // top 10 and selected 15 become -11 and -6, then both 1, with bottom at 21 in a
                // long list.
                selected -= listRows;
                top -= listRows;
                bottom -= listRows;
                if (top < 1) {
                    top = 1;
                    bottom = std::min(listRows, n);
                }
                if (selected < top) selected = top;
                drawRows();
            }
            continue;
        case key::Down:
            if (selected < n) {
                ++selected;
                // Past the lower edge the window slides by one: bottom 21 and selected 22 give
                // rows 2 to 22.
                if (selected > bottom) {
                    bottom = selected;
                    top = selected - 20;
                }
                drawRows();
            }
            continue;
        case key::PgDn:
            if (selected < n) {
                // With 50 entries, top 20, bottom 40 and selected 35 this gives 41, 61 and 56;
                // bottom is then held at 50, top becomes 30 and selected 50. max keeps top at 1 in
                // a list shorter than the window.
                selected += listRows;
                top += listRows;
                bottom += listRows;
                if (bottom > n) {
                    bottom = n;
                    top = std::max(1, n - 20);
                }
                if (selected > bottom) selected = bottom;
                drawRows();
            }
            continue;
        case key::End:
            if (selected < n) {
                bottom = n;
                top = std::max(1, n - 20);
                selected = n;
                drawRows();
            }
            continue;
        case key::Enter: view(); continue;
        case key::Esc: viewedArchive = 0; return;
        case altE:
            // Also decides whether drawStatus lists Add, hence the redraw.
            addAllowed = !addAllowed;
            drawStatus();
            continue;
        case altI: writeMixInf(archive); continue;
        case altF: updateHeader(archive); continue;
        default: break;
        }
        switch (keyLetter(k)) {
        case 'O':
            settings.listByPosition = !settings.listByPosition;
            // The same row now means another entry, so the selection starts over at the top.
            home();
            drawRows();
            break;
        case 'L':
            settings.lastColumnOffset = !settings.lastColumnOffset;
            drawColumnTitles();
            drawRows();
            break;
        case 'E': extract(); break;
        case 'R': replaceOrAdd(false); break;
        case 'A':
            if (addAllowed) replaceOrAdd(true);
            break;
        default: break;
        }
    }
}

}  // namespace

void browseArchive(MixArchive& archive) {
    pc::setTitleFile(pc::dos::baseName(archive.name));
    Browser browser{archive};
    browser.run();
    pc::setTitleFile("");
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The colon is refused along with both separators: it would make "C:x" name a file on another
    // drive.
    return name.find_first_of("/\\:") == std::string_view::npos;
}
