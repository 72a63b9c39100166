/*
 * Shows modal lists of names and returns the number of the entry picked. Choose and
 * ChooseFullScreen both lay ListItems out in a shared array, save the screen, draw, and leave the
 * waiting to PickItem. The arrays are filled anew on each call, so their contents last only until
 * the next list opens. Lists that use Litems need InitL to have run.
 */
#include "chooser.h"

#include "defns.h"
#include "event.h"
#include "keys.h"
#include "mous.h"
#include "shell.h"
#include "windw.h"

#include <pc/kit.h>

#include <new>
#include <string>

namespace editor {

// While this is null, the lists that use it return -1 at once, which callers cannot tell from Esc.
ListItem* Litems = nullptr;

namespace {

namespace kit = pc::kit;

constexpr int listColour = faceColour;
constexpr int itemColour = litColour;
constexpr int maxItems = 128;

// A side list: the entries of a name table in up to three columns, over a
// tile at (500, 1); the screen from (498, 0) to the save corner is kept.
struct SideList {
    const char* const* names;
    int count;
    int width, height;
    int columns;
    int columnX[3];
    // Only the first columns entries of columnX and columnFirst are read; the rest are left at
    // zero.
    int columnFirst[3];  // the first entry of each column
    int saveX, saveY;
    bool ownItems;  // Litems, else litems
};

const SideList owners = {teamnames, NUMTEAMNAMES, 160, 250, 1, {520}, {0}, 700, 598, false};
const SideList infantryTypes = {infnames, NUMINFNAMES, 160, 455, 1, {520}, {0}, 700, 498, false};
const SideList unitActions = {unitaction, NUMUNITACTIONS, 160, 455, 1, {520}, {0}, 700, 598, false};
// The second column starts at entry 14, so entry 15 is its second row, at x 580 and y 40.
const SideList unitTypes = {unitnames,  NUMUNITNAMES, 170, 305, 2,
                            {520, 580}, {0, 14},      675, 308, false};
const SideList structureTypes = {structurenames,  NUMSTRUCTURENAMES, 190, 485, 3,
                                 {520, 580, 640}, {0, 21, 41},       695, 488, false};
const SideList smudgeTypes = {smudgenames, NUMSMUDGENAMES, 160, 285, 1, {520}, {0}, 700,
                              298,         false};
const SideList overlayTypes = {overlaynames, NUMOVERLAYNAMES, 170, 325, 2,
                               {520, 580},   {0, 15},         675, 328, false};
const SideList events = {trigevents, NUMTRIGEVENTS, 160, 375, 1, {520}, {0}, 700, 380, true};
const SideList actions = {trigactions, NUMTRIGACTIONS, 180, 395, 1, {520}, {0}, 720, 400, true};

// Events until an item is left-clicked (its number, once the button is
// up, so that the click acts once) or Esc (-1).
int PickItem(ListItem* items, int count) {
    EventMsg e;
    for (;;) {
        GetEvent(e);
        if (e.type == keyEventType && e.key == keys::esc) return -1;
        int picked = -1;
        for (int i = 0; i < count; ++i)
            if (items[i].Clicked(e, picked)) {
                MouseButtonUp();
                return picked;
            }
    }
}

int Choose(const SideList& list) {
    ListItem* items = list.ownItems ? Litems : litems;
    if (!items) return -1;
    base = Tile(500, 1, list.width, list.height, listColour);
    for (int i = 0, column = 0; i < list.count; ++i) {
        while (column + 1 < list.columns && i >= list.columnFirst[column + 1]) ++column;
        // Rows restart at the top of each column: entry 25 of structureTypes is in column 1, row
        // 25 - 21 = 4, drawn at x 580, y 100.
        const int row = i - list.columnFirst[column];
        items[i] =
            ListItem(list.columnX[column], 20 + 20 * row, listColour, itemColour, list.names[i], i);
    }
    // Taken before anything is drawn, so that it holds the picture beneath the list. Being a
    // local, it lives until PickItem has returned.
    SavedArea saved(498, 0, list.saveX, list.saveY);
    base.DrawTile();
    for (int i = 0; i < list.count; ++i) items[i].DrawLItem();
    return PickItem(items, list.count);
}

// A full-screen list of names (at most 128) under a title.
template <typename NameOf>
int ChooseFullScreen(const char* title, int count, ListItem* items, NameOf nameOf) {
    if (!items) return -1;
    static const int columnX[] = {20, 120, 240, 360, 480, 600, 720};
    // Keeps the loops inside the array that InitL allocates, and i / 20 at no more than 127 / 20 =
    // 6, the last entry of columnX.
    if (count > maxItems) count = maxItems;
    if (count < 0) count = 0;
    Tile background(0, 0, kit::screenWidth, 450, listColour);
    // Twenty rows to a column: entry 45 goes to column 2, row 5, at x 240 and y 140.
    for (int i = 0; i < count; ++i)
        items[i] =
            ListItem(columnX[i / 20], 40 + 20 * (i % 20), listColour, itemColour, nameOf(i), i);
    SavedArea saved;
    // The background goes first, since it would paint over the title and the items.
    background.DrawTile();
    {
        CursorHidden hidden;
        kit::drawString(kit::set, labelColour, listColour, title, 300, 15);
    }
    for (int i = 0; i < count; ++i) items[i].DrawLItem();
    return PickItem(items, count);
}

}  // namespace

int ChooseOwner() { return Choose(owners); }
int ChooseInfType() { return Choose(infantryTypes); }
int ChooseVehicle() { return Choose(unitTypes); }
int ChooseBuilding() { return Choose(structureTypes); }
int ChooseUnitAction() { return Choose(unitActions); }
int ChooseSmudge() { return Choose(smudgeTypes); }
int ChooseOverlay() { return Choose(overlayTypes); }
int ChooseEvent() { return Choose(events); }
int ChooseAction() { return Choose(actions); }

int ChooseTrigger() {
    return ChooseFullScreen("Available Triggers", num_triggers, litems,
                            [](int i) { return triggers[i].name; });
}

int ChooseTeamtype(const TTStruct* table, int count) {
    return ChooseFullScreen("Available TeamTypes", count, Litems,
                            [table](int i) { return table[i].name; });
}

// A second call keeps the array already there. A failed allocation is not reported; Litems just
// stays null.
void InitL() {
    if (!Litems) Litems = new (std::nothrow) ListItem[maxItems];
}

// Setting the pointer to null lets InitL allocate again and makes a repeated call harmless.
void FreeL() {
    delete[] Litems;
    Litems = nullptr;
}

}  // namespace editor
