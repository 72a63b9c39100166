/*
 * Holds the editing state shared by the panels and drives the 800 by 600 screen from start-up to
 * saving. InitEditState comes before OpenScenario, and both the loaded scenario and StartGraphics
 * come before BuildMapScreen, which paints the terrain and keeps a clean copy of it. FullRedraw
 * puts that copy back, paints the layers over it and ends with the cell highlight. The panels call
 * in here to move the highlight, test events and close edits; a save either clears the unsaved
 * mark or leaves a notice.
 */
#include "shell.h"

#include "binmap.h"
#include "defns.h"
#include "history.h"
#include "mapper.h"
#include "mous.h"
#include "setpal.h"
#include "shell_load.h"
#include "shell_save.h"

#include <pc/dos.h>
#include <pc/kit.h>
#include <pc/machine.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

namespace editor {

namespace kit = pc::kit;

int ccc = 1;
int editmode = 0;
int currX = 0, currY = 0;
int oldX = 0, oldY = 0;
int cur_waypoint = 0;
// The record selections start at -1, meaning none; the other selections start at index 0.
int cur_infantry = -1;
int cur_celltrigger = 0;
int cur_vehicle = -1;
int cur_smudge = 0;
int cur_overlay = 0;
int cur_building = -1;
int cur_base = 0;
int cur_trigger = 0;

Tile Map(0, 0, 448, 448, 0);
HotWord Save(5, 560, 0, 15, "SAVE");
HotWord Overlays(56, 560, 0, 15, "OVERLAYS");
HotWord BBase(130, 560, 0, 15, "BASE");
HotWord Trigger(180, 560, 0, 15, "TRIGGERS");
HotWord Exit(5, 580, 0, 15, "QUIT");
HotWord StartPos(56, 580, 0, 15, "VIEW START");
HotWord RedrawMap(150, 580, 0, 15, "REDRAW MAP");
HotWord WWaypoints(245, 580, 0, 15, "WAYPOINTS");
HotWord IInfantry(330, 580, 0, 15, "INFANTRY");
HotWord CellTrigg(410, 580, 0, 15, "CELLTRIGGERS");
HotWord Smudge(520, 580, 0, 15, "SMUDGE");
HotWord Vehicles(580, 580, 0, 15, "UNITS");
HotWord Buildings(630, 580, 0, 15, "BUILDINGS");
HotWord hotWtype, hotWowner, hotWhealth, hotWaction, hotWtrigger, hotWfacing, hotWcell_pos,
    hotWactive, pos0, pos1, pos2, pos3, pos4;
Tile base(0, 0, 0, 0, 0);
ShortButton closebutton(0, 0);
HotWord* hotwords = nullptr;
ListItem* litems = nullptr;
std::string scenarioStem;

namespace {

constexpr int numWaypointWords = 40;
constexpr int numListItems = 128;

// The clean map image, (0, 0) to (450, 450).
constexpr int imageRight = 450;
constexpr int imageBottom = 450;
// At most one of these two holds the clean image; 0 and null together mean there is none, and
// DrawMap then paints from the colour table.
int xmsmap = 0;
RasterBlock* memorymap = nullptr;

constexpr int noticeX = 5;
constexpr int noticeY = 530;
constexpr int noticeRight = 478;  // the side panels start beyond this
constexpr int noticeColour = 140;

// Text mode comes back first because the message goes to the text console.
[[noreturn]] void FailInGraphics(const char* message, int code) {
    kit::returnToText();
    pc::console::print(message);
    pc::exitProgram(code);
}

}  // namespace

// Also zeroes num_waypoints, so it has to run before OpenScenario: afterwards it would empty the
// loaded waypoint count and drop the trigger selection.
void InitEditState() {
    ccc = 1;
    editmode = 0;
    currX = currY = oldX = oldY = 0;
    cur_waypoint = 0;
    cur_infantry = -1;
    cur_celltrigger = 0;
    cur_vehicle = -1;
    cur_smudge = 0;
    cur_overlay = 0;
    cur_building = -1;
    cur_base = 0;
    cur_trigger = 0;
    num_waypoints = 0;
}

// Blank lines are read past without a new prompt, and words after the first are dropped: "  scen01
// old" gives "scen01".
std::string GetName() {
    pc::console::print("Enter filename: ");
    std::string line;
    while (pc::console::readLine(line)) {
        std::istringstream words(line);
        std::string stem;
        if (words >> stem) return stem;
    }
    return {};
}

// Arrays already allocated are kept, so a second call is harmless. If the second allocation fails,
// the first array stays until FreeWidgets.
int AllocWidgets() {
    if (!hotwords) hotwords = new (std::nothrow) HotWord[numWaypointWords];
    if (!hotwords) {
        pc::console::print("Couldn't allocate memory for hotwords\n");
        return 1;
    }
    if (!litems) litems = new (std::nothrow) ListItem[numListItems];
    if (!litems) {
        pc::console::print("Couldn't allocate memory for listitems\n");
        return 1;
    }
    return 0;
}

void FreeWidgets() {
    delete[] hotwords;
    hotwords = nullptr;
    delete[] litems;
    litems = nullptr;
}

int OpenScenario(const std::string& stem) {
    if (const int failure = LoadScenario(stem + ".ini", stem + ".bin")) return failure;
    scenarioStem = stem;
    ForgetEdits();
    // Index 1 exists only when the count is above 1; otherwise cur_trigger is left as it was.
    if (num_triggers > 1) cur_trigger = 1;
    return AllocWidgets();
}

void StartGraphics() {
    kit::detectAdapter();
    kit::detectMouse();  // a missing mouse ends the program when it is started, below
    if (!kit::enter800()) FailInGraphics("Couldn't set up the 800 by 600 screen\n", 1);
    int kilobytes = 0, handles = 0;
    kit::detectExtendedMemory(kilobytes, handles);
    // Starts all zero, so entries missing from a short palette file come out black.
    RGB pal[256] = {};
    if (SetPalette(pal) == 0) FailInGraphics("Could not load palette information\n", 1);
    kit::setPalette(pal, 0, 255);
    ReadFont();
    kit::setFont(&newfont);
    InitMouse();
    // The cursor stays hidden from here until BuildMapScreen ends with mouseShow.
    kit::mouseHide();
    kit::fillPage(0);
}

// Captures the top left of the screen as it stands, with the cursor hidden so that it is not part
// of the picture. The earlier image is freed first, so repeated calls do not leak; when both kinds
// of memory fail, no image is left.
bool SaveMapImage() {
    FreeMapImage();
    CursorHidden hidden;
    xmsmap = kit::getBlockToXms(0, 0, imageRight, imageBottom);
    if (xmsmap != 0) return true;
    // Without extended memory the image stays in ordinary memory.
    memorymap = static_cast<RasterBlock*>(std::malloc(kit::blockBytes(imageRight, imageBottom)));
    if (!memorymap) return false;
    kit::getBlock(0, 0, imageRight, imageBottom, memorymap);
    return true;
}

void FreeMapImage() {
    if (xmsmap != 0) kit::freeXms(xmsmap);
    xmsmap = 0;
    std::free(memorymap);
    memorymap = nullptr;
}

void DrawMap() {
    CursorHidden hidden;
    if (xmsmap != 0) kit::putBlockFromXms(kit::set, 0, 0, xmsmap);
    else if (memorymap) kit::putBlock(kit::set, 0, 0, memorymap);
    else DrawMap2(colours, mapX, mapY, width, height);
}

void DrawAll() {
    Map.DrawTile();
    for (HotWord* word : {&Exit, &StartPos, &RedrawMap, &WWaypoints, &IInfantry, &CellTrigg,
                          &Smudge, &Vehicles, &Buildings, &Overlays, &BBase, &Save, &Trigger})
        word->DrawSetWord();
}

// The order matters: ColourMap needs the cells ReadMap loaded, and the image is captured before
// any layer is painted, so restoring it later wipes old marks instead of bringing them back.
void BuildMapScreen() {
    ReadMap(binname);
    ColourMap(theatre, map, colours);
    DrawAll();
    DrawMap2(colours, mapX, mapY, width, height);
    if (!SaveMapImage()) FailInGraphics("Couldn't allocate memory for the map image\n", 1);
    kit::mouseShow();
}

void ShowTitle() { pc::setTitleFile(scenarioStem + (UnsavedChanges() ? " *" : "")); }

// ---- highlight, overview, defences ----

void HighlightCell(int x, int y) {
    CursorHidden hidden;
    kit::drawBox(kit::set, 15, x * cellPixels, y * cellPixels, x * cellPixels + cellPixels,
                 y * cellPixels + cellPixels);
}

// The old outline is painted over in colour 0 at oldX, oldY before the new one is drawn.
// Neighbouring boxes share an edge line, so erasing second would cut a side off the new highlight.
// oldX and oldY must therefore name the cell whose outline is on the screen.
void SelectCell(int column, int row) {
    currX = column;
    currY = row;
    {
        CursorHidden hidden;
        kit::drawBox(kit::set, 0, oldX * cellPixels, oldY * cellPixels,
                     oldX * cellPixels + cellPixels, oldY * cellPixels + cellPixels);
    }
    HighlightCell(currX, currY);
    oldX = currX;
    oldY = currY;
}

// Cells are numbered row by row: cell 131 is row 2, column 131 - 128 = 3.
void GoToCell(int cell) {
    const int row = cell / 64;
    SelectCell(cell - row * 64, row);
}

// One pixel a cell, put as one block rather than point by point.
void DrawSmallMap() {
    CursorHidden hidden;
    // The block is a four-byte header, two 16-bit extents of 63 for 64 pixels each way, followed
    // by the pixels row by row.
    alignas(RasterBlock) std::array<uint8_t, kit::blockBytes(63, 63)> block{};
    const uint16_t size[2] = {63, 63};
    std::memcpy(block.data(), size, sizeof size);
    uint8_t* pixel = block.data() + sizeof size;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) {
            const int cell = CellOf(row, column);
            // Later tests win: terrain, then overlay, then infantry, then structure. The colour
            // table is indexed by column first, unlike the layers looked up by cell.
            int colour = colours[column][row];
            if (LayerSet(overlays[cell])) colour = OverlayColour(overlays[cell]);
            for (int sub = 0; sub < SUBPOSITIONS; ++sub)
                if (infantry[InfIndex(row, column, sub)] != NOCODE) colour = 129;
            if (structures[cell] != NOCODE) colour = 140;
            *pixel++ = uint8_t(colour);
        }
    kit::putBlock(kit::set, 5, 455, reinterpret_cast<const RasterBlock*>(block.data()));
}

namespace {

struct Defence {
    int type;
    int radius;
    int colour;
};

constexpr Defence defences[] = {{4, 24, 74}, {5, 45, 132}, {6, 52, 135}, {7, 38, 129}};

}  // namespace

void HighlightDefenses() {
    CursorHidden hidden;
    // Circles reach up to 52 pixels from their cell, so without the clip those near the edge would
    // paint over the panels and words. The full screen is restored at the end for later drawing.
    kit::setClip(0, 0, mapPixels, mapPixels);
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) {
            const unsigned char idx = structures[CellOf(row, column)];
            // Skips empty cells and indexes that blddata has no record for.
            if (idx == NOCODE || idx >= MAXOBJECTS) continue;
            for (const Defence& d : defences)
                if (blddata[idx].type == d.type) {
                    const int cx = column * cellPixels + 3, cy = row * cellPixels + 3;
                    kit::fillCircle(kit::set, d.colour, cx, cy, d.radius);
                    kit::drawCircle(kit::set, 0, cx, cy, d.radius);
                }
        }
    kit::setClip(0, 0, kit::maxX, kit::maxY);
}

void ShowStartingView() {
    HighlightStart(waypoints[26]);
    kit::retraceDelay(13);
}

// ---- redraws ----

void DrawLayers(const Layers& order) {
    DrawSmallMap();
    for (Layer layer : order) DrawLayer(layer);
}

// The map image covers everything below it, so it goes first; the highlight goes last, where no
// layer can hide it.
void FullRedraw(const Layers& order) {
    DrawMap();
    DrawLayers(order);
    HighlightCell(currX, currY);
}

void ResetPanelWords() {
    for (HotWord* word :
         {&hotWtype, &hotWowner, &hotWhealth, &hotWaction, &hotWtrigger, &hotWfacing, &hotWcell_pos,
          &hotWactive, &pos0, &pos1, &pos2, &pos3, &pos4})
        *word = HotWord();
}

void EraseWaypointWindow() {
    CursorHidden hidden;
    kit::fillBox(kit::set, 0, 519, 7, 781, 460);
}

// The box begins at x 479, one beyond noticeRight, so clearing a panel leaves a notice standing.
void EraseInfantryWindow() {
    CursorHidden hidden;
    kit::fillBox(kit::set, 0, 479, 0, 781, 552);
}

// ---- saving ----

void ShowNotice(const std::string& text) {
    CursorHidden hidden;
    ClearNotice();
    // At 8 pixels a character, (478 - 5) / 8 = 59 characters fit; the rest is cut off so that it
    // cannot run into the panel.
    const size_t room = size_t(noticeRight - noticeX) / 8;
    kit::drawString(kit::set, noticeColour, 0, text.substr(0, room), noticeX, noticeY);
}

void ClearNotice() {
    CursorHidden hidden;
    kit::fillBox(kit::set, 0, 0, noticeY, noticeRight, noticeY + 14);
}

// MarkSaved comes before ShowTitle because the title asks UnsavedChanges. On failure neither runs,
// so the star stays.
void SaveScenario() {
    const int error = WriteIni();
    if (error == 0) {
        MarkSaved();
        ShowTitle();
        ClearNotice();
        return;
    }
    ShowNotice(SaveFailureText(error));
}

// Codes without a case read "disk error", with the number still shown. The longest reason with a
// two-digit code makes 58 characters, within the 59 that ShowNotice can show.
std::string SaveFailureText(int error) {
    const char* reason = "disk error";
    switch (error) {
    case pc::dos::fileNotFound:
    case pc::dos::pathNotFound: reason = "not found"; break;
    case pc::dos::tooManyOpenFiles: reason = "too many open files"; break;
    case pc::dos::accessDenied: reason = "access denied"; break;
    case pc::dos::diskWriteError: reason = "disk full"; break;
    case pc::dos::writeProtected: reason = "write-protected"; break;
    case pc::dos::driveNotReady: reason = "drive not ready"; break;
    case pc::dos::notRegularFile: reason = "not a file"; break;
    }
    return "SAVE FAILED: " + std::string(reason) + " (DOS error " + std::to_string(error) +
           "); file kept";
}

// ---- events ----

bool WordPressed(HotWord& word, const EventMsg& e) {
    if (!word.LClicked(e)) return false;
    MouseButtonUp();
    return true;
}

// A key event is settled by its key alone; the word is consulted only for other events.
bool Pressed(const EventMsg& e, unsigned int key, HotWord* word) {
    if (e.type == keyEventType) return e.key == key;
    return word != nullptr && WordPressed(*word, e);
}

bool IsKey(const EventMsg& e, unsigned int key) { return e.type == keyEventType && e.key == key; }

// The division relies on Map starting at (0, 0). Button values other than 1 test the right button,
// and column and row stay untouched when the result is false.
bool MapClicked(const EventMsg& e, int button, int& column, int& row) {
    if (!(button == 1 ? Map.LeftClicked(e) : Map.RightClicked(e))) return false;
    column = e.mx / cellPixels;
    row = e.my / cellPixels;
    return true;
}

void FinishEdit() {
    EndEdit();
    ShowTitle();
}

}  // namespace editor
