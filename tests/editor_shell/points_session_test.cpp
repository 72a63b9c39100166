// Editing waypoints, cell triggers, smudges and overlays in the real editor:
// the waypoint list, painting with the right button (one cell or a drag),
// choosing a cell's value, the marks on the map, and what SAVE writes.
#include "editing.h"
#include "session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editing;

namespace {

// INI entries hold a cell as one decimal number, so (3, 3) becomes "195" and (4, 4) becomes "260".
std::string CellText(int column, int row) { return std::to_string(CellNumber(column, row)); }

// On rock (colour 14), so that a covered waypoint (242) and every mark show.
ScenarioFiles Scenario(const std::string& sections) {
    // The sections argument is appended as it stands after the blank line that closes [Triggers],
    // so a caller supplies its own headings, entries and closing blank line. The two triggers are
    // listed in this order, which is what PickFull(1) and PickFull(2) count on further down.
    ScenarioFiles s;
    s.Fill(20);
    s.ini = Line("[Basic]") + Line("Name=points") + Line("") + Line("[Map]") +
            Line("Theater=TEMPERATE") + Line("X=1") + Line("Y=1") + Line("Width=62") +
            Line("Height=62") + Line("") + Line("[Triggers]") +
            Line("trig1=Destroyed,Win,0,GoodGuy,None,0") + Line("trig2=Any,Lose,0,BadGuy,None,0") +
            Line("") + sections;
    return s;
}

// The pixel in the middle of a cell's mark.
int Mark(const IndexedImage& img, int column, int row, int dx = 3, int dy = 3) {
    // Cells are 7 pixels apart, so offset 3 is the middle and offset 0 the grid line on the left
    // or top, where the highlight is drawn. Cell (5, 5) with the default offsets is pixel (38,
    // 38).
    return img.at(column * 7 + dx, row * 7 + dy);
}

class PointEditing : public ::testing::Test {
protected:
    Session session;
    // The Esc added to the script leaves the current mode before s is pressed; in smudge mode, for
    // one, s opens a chooser instead of saving. The scenario is written afresh on each call, so a
    // second Edit in a test does not start from what the first one saved.
    std::string Edit(const ScenarioFiles& files, const std::string& script) {
        session.Write("scen", files);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used
        // in a function that returns a string.
        EXPECT_EQ(session.Run("scen", script + "key Esc\nkey s\nkey q\n"), 0) << session.Stderr();
        return session.ReadFile("scen.ini");
    }
};

// Waypoints 0 to 24 on cells 100 to 124: the list's first column holds 24
// down to 5, the second 4 down to 0.
std::string TwentyFiveWaypoints() {
    std::string s = Line("[Waypoints]");
    // The entries run downwards because the expected text of WaypointLines is compared as one
    // block in the same order.
    for (int k = 24; k >= 0; --k) s += Line(std::to_string(k) + "=" + std::to_string(100 + k));
    return s + Line("");
}

// Builds the block expected after a save. Waypoints 0, 5 and 24 take the given cells, with -1 for
// one that is not placed, and the others keep 100 + k. With (325, -1, 390) it starts "24=390",
// "23=123", and ends "1=101", "0=325".
std::string WaypointLines(int cell0, int cell5, int cell24) {
    std::string s;
    for (int k = 24; k >= 0; --k) {
        const int cell = k == 0 ? cell0 : k == 5 ? cell5 : k == 24 ? cell24 : 100 + k;
        s += Line(std::to_string(k) + "=" + std::to_string(cell));
    }
    return s;
}

// Follows three waypoints through one session: 0 is chosen in the list and moved, 5 is chosen and
// killed, 24 is chosen by clicking its cell and then moved. One save at the end must show all
// three changes and nothing else altered in the list.
TEST_F(PointEditing, WaypointListKillAndMove) {
    const ScenarioFiles files = Scenario(TwentyFiveWaypoints());
    // List entries are 17 pixels apart from y = 30. Waypoint 0 is the fifth word of the second
    // column, at 30 + 17 * 4 = 98, and waypoint 5 the twentieth of the first, at 30 + 17 * 19 =
    // 353. The right click on (6, 6) moves waypoint 24 but leaves the highlight on its old cell
    // (60, 1), so only Ctrl-W can bring the highlight to (6, 6).
    const std::string script =
        "key w\n" + ClickCell(30, 30) +              // the highlight
        ClickWord(695, 30 + 17 * 4) +                // the list's last word: waypoint 0
        ClickCell(5, 5, "right") + "snap moved\n" +  // waypoint 0 to cell 325
        ClickWord(575, 30 + 17 * 19) +               // the first column's last: waypoint 5
        "key k\n" + "snap killed\n" +                // waypoint 5 not placed
        ClickCell(124 % 64, 124 / 64) +              // selects waypoint 24 on its cell
        ClickCell(6, 6, "right") + "key Ctrl-W\n" + "snap went\n";
    const std::string ini = Edit(files, script);
    EXPECT_NE(ini.find(WaypointLines(CellNumber(5, 5), -1, CellNumber(6, 6))), std::string::npos)
        << ini;

    const IndexedImage moved = session.Snapshot("moved");
    EXPECT_EQ(Mark(moved, 5, 5), 15) << "the new dot";
    EXPECT_EQ(Mark(moved, 100 % 64, 100 / 64), 242) << "the old dot covered";
    // Offset 0 is the left side of cell (30, 30), which was highlighted by the left click before
    // any right click was made.
    EXPECT_EQ(moved.at(30 * 7, 30 * 7 + 3), 15) << "a right click leaves the highlight";
    EXPECT_EQ(Mark(session.Snapshot("killed"), 105 % 64, 105 / 64), 242);
    EXPECT_EQ(session.Snapshot("went").at(6 * 7, 6 * 7 + 3), 15) << "Ctrl-W: the waypoint's cell";
}

// Presses k straight after entering the mode, with nothing picked in the list or on the map. Had
// the key hit waypoint 1, its entry would be saved as 1=-1 and its dot on cell 70, which is column
// 6 of row 1, would be gone.
TEST_F(PointEditing, KillOnAWaypointNotPlacedChangesNothing) {
    const ScenarioFiles files =
        Scenario(Line("[Waypoints]") + Line("1=70") + Line("0=-1") + Line(""));
    const std::string ini = Edit(files, "key w\nkey k\nsnap map\n");
    EXPECT_NE(ini.find(Line("1=70") + Line("0=-1")), std::string::npos);
    EXPECT_EQ(Mark(session.Snapshot("map"), 70 % 64, 70 / 64), 15);
}

TEST_F(PointEditing, OverlayStrokePaintsEveryCellSeenAsOneStep) {
    const ScenarioFiles files = Scenario(Line("[Overlay]") + Line("5=CONC") + Line(""));
    const std::string brick = "key o\nkey a\n" + PickSide(4, overlayColumns);
    // The stroke visits (11, 10) twice and ends at column 70, outside the 64 columns of the map.
    // The repeated cell must give one entry, and the outside point must add none and must not take
    // the highlight with it.
    const std::string stroke = Drag({{10, 10}, {11, 10}, {11, 10}, {12, 11}, {70, 3}});
    const std::string painted = Edit(files, brick + stroke + "snap stroke\n");
    // The cells are 10 * 64 + 10 = 650, 651 and 11 * 64 + 12 = 716. The entry that was there
    // before stays in front of them.
    EXPECT_NE(painted.find(Line("5=CONC") + Line("650=BRIK") + Line("651=BRIK") + Line("716=BRIK")),
              std::string::npos)
        << painted;
    const IndexedImage img = session.Snapshot("stroke");
    for (auto [column, row] : {std::pair{10, 10}, {11, 10}, {12, 11}})
        EXPECT_EQ(Mark(img, column, row), 100) << column << "," << row;
    EXPECT_EQ(img.at(12 * 7, 11 * 7 + 3), 15) << "the highlight ends on the last cell";

    // One Ctrl-Z takes the whole stroke back.
    const std::string undone = Edit(files, brick + stroke + "key Ctrl-Z\n");
    // This session starts again from the original files, so a BRIK entry here could come only from
    // its own stroke. Undoing one cell at a time would leave some of the three behind.
    EXPECT_NE(undone.find(Line("[OVERLAY]") + Line("5=CONC")), std::string::npos) << undone;
    EXPECT_EQ(undone.find("BRIK"), std::string::npos) << undone;
}

// Two ways of changing a cell are mixed here. A left click selects a cell and the mode's own key
// opens the chooser for its value; a right click paints the active value, which is still "None" in
// smudge mode and therefore removes the smudge on cell 70.
TEST_F(PointEditing, ChoosingACellsValueAndPaintingNone) {
    const ScenarioFiles files =
        Scenario(Line("[Overlay]") + Line("") + Line("[Smudge]") + Line("70=SC1,70,0") + Line(""));
    const std::string script =
        "key o\n" + ClickCell(3, 3) + "key o\n" + PickSide(27, overlayColumns) +  // WCRATE
        "snap overlay\nkey Esc\n" + "key m\n" + ClickCell(4, 4) + "key s\n" +
        PickSide(8) +                                             // CR2, not drawn yet
        "snap smudge\n" + ClickCell(70 % 64, 70 / 64, "right") +  // active "None": the smudge goes
        "snap removed\nkey r\nsnap redrawn\n";
    const std::string ini = Edit(files, script);
    // The old smudge on cell 70 is gone and the chosen one stands on cell 260 with its number
    // repeated inside the entry.
    EXPECT_NE(ini.find(Line("[OVERLAY]") + Line(CellText(3, 3) + "=WCRATE") + Line("") +
                       Line("[SMUDGE]") + Line("260=CR2,260,0")),
              std::string::npos)
        << ini;
    EXPECT_EQ(ini.find("SC1"), std::string::npos) << ini;
    EXPECT_EQ(Mark(session.Snapshot("overlay"), 3, 3), 2) << "o draws the overlay at once";
    // Offset (4, 4) is a pixel that a smudge colours with 3; rock colour 14 there means the new
    // smudge is saved but not drawn yet.
    EXPECT_EQ(Mark(session.Snapshot("smudge"), 4, 4, 4, 4), 14) << "s leaves the map as it was";
    EXPECT_EQ(Mark(session.Snapshot("removed"), 6, 1, 4, 4), 3) << "the mark stays until r";
    // After r both pixels have swapped: the removed smudge gives way to rock and the chosen one
    // appears.
    const IndexedImage redrawn = session.Snapshot("redrawn");
    EXPECT_EQ(Mark(redrawn, 6, 1, 4, 4), 14);
    EXPECT_EQ(Mark(redrawn, 4, 4, 4, 4), 3);
}

TEST_F(PointEditing, CellTriggersFromTheTriggerList) {
    const ScenarioFiles files =
        Scenario(Line("[CellTriggers]") + Line("") + Line("[Base]") + Line("Count=0") + Line(""));
    // In this mode a chooses the active trigger, which a right click then paints, while g sets the
    // trigger of the selected cell alone. Painting (8, 8) with trig2 and choosing trig1 for (9, 8)
    // keeps the two paths apart in the saved file: cells 520 and 521.
    const std::string script = "key c\nkey a\n" + PickFull(2) +  // trig2 active
                               ClickCell(8, 8, "right") + "snap painted\n" + ClickCell(9, 8) +
                               "key g\n" + PickFull(1) +  // trig1 on the cell
                               "snap panel\n";
    const std::string ini = Edit(files, script);
    EXPECT_NE(ini.find(Line("[CELLTRIGGERS]") + Line("520=trig2") + Line("521=trig1") + Line("")),
              std::string::npos)
        << ini;
    const IndexedImage painted = session.Snapshot("painted");
    // Two opposite ends of the cross are probed, since its middle alone would not show that it
    // spans the cell.
    EXPECT_EQ(Mark(painted, 8, 8, 1, 1), 132);
    EXPECT_EQ(Mark(painted, 8, 8, 6, 6), 132);
    // The panel: the cell's trigger at (600, 30), the active one at (600, 80).
    const IndexedImage panel = session.Snapshot("panel");
    // Counts white pixels in a 40 by 14 box at each of the two places. This shows that some text
    // is drawn there, not which trigger it names.
    int cellWord = 0, activeWord = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 40; ++x) {
            cellWord += panel.at(600 + x, 30 + y) == 15;
            activeWord += panel.at(600 + x, 80 + y) == 15;
        }
    EXPECT_GT(cellWord, 0);
    EXPECT_GT(activeWord, 0);
}

TEST_F(PointEditing, CtrlWBesideTheOverlaysGoesToTheCurrentSoldier) {
    const ScenarioFiles files = Scenario(
        Line("[Infantry]") + Line("000=GoodGuy,E1,256," + CellText(40, 30) + ",0,Guard,0,None") +
        Line("") + Line("[Overlay]") + Line(""));
    // The first Ctrl-W comes before any soldier has been picked. After the i and n keys make one
    // current, cell (5, 5) is clicked again, so the highlight is known to start there and its move
    // to (40, 30) must come from the second Ctrl-W.
    const std::string script = "key o\n" + ClickCell(5, 5) + "key Ctrl-W\nsnap none\nkey Esc\n" +
                               "key i\nkey n\nkey Esc\n" + ClickCell(5, 5) +
                               "key o\nkey Ctrl-W\nsnap went\n";
    Edit(files, script);
    EXPECT_EQ(session.Snapshot("none").at(5 * 7, 5 * 7 + 3), 15) << "no soldier current: stays";
    const IndexedImage went = session.Snapshot("went");
    EXPECT_EQ(went.at(40 * 7, 30 * 7 + 3), 15);
    // The left side of the old cell must be plain grid again, not a second highlight.
    EXPECT_EQ(went.at(5 * 7, 5 * 7 + 3), 0);
}

TEST_F(PointEditing, ChoosersPutBackWhatTheyCover) {
    // Esc in each chooser: the screen is as it was before it opened.
    const ScenarioFiles files = Scenario(Line("[Overlay]") + Line("70=BRIK") + Line(""));
    struct Opener {
        const char* mode;
        const char* chooser;
    };
    // The same letter means different things by mode, so each pair gives the key that enters the
    // mode and the key that opens a chooser within it.
    const Opener openers[] = {{"o", "a"}, {"m", "s"}, {"c", "g"}, {"e", "a"}, {"c", "a"}};
    for (const Opener& o : openers) {
        session.Write("scen", files);
        const std::string script = std::string("key ") + o.mode + "\nsnap before\nkey " +
                                   o.chooser + "\nsnap open\nkey Esc\nsnap after\nkey Esc\nkey q\n";
        // Stops at a failed run, because the snapshot names repeat and the previous pass's
        // pictures are still in the folder. The first Esc closes the chooser, the second leaves
        // the mode.
        ASSERT_EQ(session.Run("scen", script), 0) << session.Stderr();
        const IndexedImage before = session.Snapshot("before"), open = session.Snapshot("open"),
                           after = session.Snapshot("after");
        // Without this check a chooser that never opened would pass the comparison below.
        EXPECT_NE(open.pixels, before.pixels) << o.mode << o.chooser;
        EXPECT_EQ(after.pixels, before.pixels) << o.mode << o.chooser;
    }
}

TEST_F(PointEditing, ChoosersStandInTheirPlaces) {
    // Each list's tile at (500, 1) with its size, every column's first
    // entry drawn at y = 20.
    struct List {
        // Pasted after "key ", so each extra key brings its own line break and "key " with it.
        const char* keys;
        int width, height;
        std::vector<int> columns;
    };
    const List lists[] = {{"i\nkey n\nkey o", 160, 250, {520}},
                          {"i\nkey n\nkey t", 160, 455, {520}},
                          {"i\nkey n\nkey a", 160, 455, {520}},
                          {"u\nkey n\nkey t", 170, 305, {520, 580}},
                          {"b\nkey n\nkey t", 190, 485, {520, 580, 640}},
                          {"m\nkey a", 160, 285, {520}},
                          {"o\nkey a", 170, 325, {520, 580}},
                          {"t\nkey e", 160, 375, {520}},
                          {"t\nkey a", 180, 395, {520}}};
    // One unit, soldier and structure, so that n has something to select before the type choosers
    // are opened.
    const ScenarioFiles files =
        Scenario(Line("[Units]") + Line("000=GoodGuy,MTNK,256,100,0,Guard,None") + Line("") +
                 Line("[Infantry]") + Line("000=GoodGuy,E1,256,100,0,Guard,0,None") + Line("") +
                 Line("[Structures]") + Line("000=GoodGuy,FACT,256,100,0,None") + Line(""));
    for (const List& list : lists) {
        session.Write("scen", files);
        ASSERT_EQ(session.Run("scen", std::string("key ") + list.keys +
                                          "\nsnap list\nkey Esc\nkey Esc\nkey q\n"),
                  0)
            << list.keys << session.Stderr();
        const IndexedImage img = session.Snapshot("list");
        // The tile's rows start at y = 1, so the last one is y = height: a list 250 high ends at
        // row 250 and is probed on its sides at 1 + 125 = 126. Its right edge, for a width of 160,
        // is x = 659.
        const int middle = 1 + list.height / 2;
        EXPECT_EQ(img.at(501, middle), 15) << list.keys << ": the lit left edge";
        EXPECT_EQ(img.at(500 + list.width - 1, middle), 4) << list.keys << ": the shaded right";
        EXPECT_EQ(img.at(500 + list.width / 2, list.height), 4) << list.keys << ": the bottom";
        for (int x : list.columns) {
            // The box of 16 by 14 pixels covers the first two characters of the column's top
            // entry.
            int text = 0;
            for (int y = 20; y < 34; ++y)
                for (int dx = 0; dx < 16; ++dx) text += img.at(x + dx, y) == 15;
            EXPECT_GT(text, 0) << list.keys << ": the column at " << x;
        }
    }
}

}  // namespace
