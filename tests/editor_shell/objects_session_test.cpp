// Editing infantry, units, structures and the base list in the real editor:
// every field through its chooser or box, walking, moving, adding and
// removing, and what SAVE then writes.
#include "editing.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace editing;

namespace {

// The body of a section as saved: the lines after its header (in any case)
// up to an empty line or the end.
std::string Body(const std::string& ini, const std::string& header) {
    // The search runs on upper-case copies. Changing case keeps the length, so a position found in
    // the copy also holds in the original, from which the result is cut with its case intact.
    std::string upper = ini, wanted = header + "\r\n";
    for (std::string* s : {&upper, &wanted})
        for (char& c : *s) c = char(std::toupper(static_cast<unsigned char>(c)));
    const size_t at = upper.find(wanted);
    // Returned as text so that a failed comparison names the missing section.
    if (at == std::string::npos) return "(no " + header + ")";
    const size_t start = at + header.size() + 2;
    size_t end = ini.find("\r\n\r\n", start);
    // Adding 2 keeps the line end of the last record, so the result compares directly with a chain
    // of Line calls.
    end = end == std::string::npos ? ini.size() : end + 2;
    return ini.substr(start, end - start);
}

// The cell as a scenario file writes it, row * 64 + column: (40, 12) gives "808".
std::string CellText(int column, int row) { return std::to_string(CellNumber(column, row)); }

// A minimal scenario with the given sections placed last. Its two triggers follow None in the
// trigger chooser, so entry 2 there is trig2, which in turn names the team type alpha.
ScenarioFiles Scenario(const std::string& sections) {
    ScenarioFiles s;
    s.Fill(255);
    s.ini = Line("[Basic]") + Line("Name=objects") + Line("") + Line("[Map]") +
            Line("Theater=TEMPERATE") + Line("X=1") + Line("Y=1") + Line("Width=62") +
            Line("Height=62") + Line("") + Line("[TeamTypes]") + Line("alpha=x") + Line("") +
            Line("[Triggers]") + Line("trig1=Destroyed,Win,0,GoodGuy,None,0") +
            Line("trig2=Any,Lose,0,BadGuy,alpha,0") + Line("") + sections;
    return s;
}

// Pixels of colour in a box of the snapshot.
int Count(const IndexedImage& img, int x, int y, int w, int h, int colour) {
    // Each comparison adds 0 or 1. The box must lie inside the picture, as at() does not check its
    // arguments.
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) n += img.at(xx, yy) == colour;
    return n;
}

class ObjectEditing : public ::testing::Test {
protected:
    Session session;
    // Runs the editor on the scenario with the script, then SAVE and QUIT;
    // returns the saved INI.
    std::string Edit(const ScenarioFiles& files, const std::string& script) {
        // The files are written afresh under the same name on each call, so a test can call Edit
        // in a loop and each run starts from its own scenario.
        session.Write("scen", files);
        // A non-fatal check: after a bad exit the INI is still read, and the test's own comparison
        // shows what was saved.
        EXPECT_EQ(session.Run("scen", script + "key Esc\nkey s\nkey q\n"), 0) << session.Stderr();
        return session.ReadFile("scen.ini");
    }
};

TEST_F(ObjectEditing, NewInfantryTakesEveryField) {
    const ScenarioFiles files =
        Scenario(Line("[Infantry]") +
                 Line("000=GoodGuy,E1,256," + CellText(40, 12) + ",0,Guard,0,None") + Line(""));
    // Each field of record 1 is given a value other than the one a new soldier starts with.
    // Choosing None for type or side afterwards must leave E2 and BadGuy in place.
    const std::string script = "key i\n" + ClickCell(20, 20) + "key F1\n" +  // record 1
                               "key t\n" + PickSide(2) +                     // E2
                               "key o\n" + PickSide(1) +                     // BadGuy
                               "key h\n" + TypeNumber("0") +                 // held at 1
                               "key a\n" + PickSide(6) +                     // Hunt
                               "key g\n" + PickFull(2) +                     // trig2
                               "key f\n" + TypeNumber("20") +                // 16
                               "key t\n" + PickSide(0) +                     // None: no change
                               "key o\n" + PickSide(10) +                    // None: no change
                               "key Alt-3\n" +                               // sub-position 3
                               ClickCell(21, 20) + "key F1\n";  // record 2, as it starts
    const std::string ini = Edit(files, script);
    // Record 2 shows the starting values, so nothing chosen for record 1 may carry over to the
    // next soldier. In record 1 the typed health 0 is saved as 1 and the facing 20 as 16.
    EXPECT_EQ(Body(ini, "[Infantry]"),
              Line("000=GoodGuy,E1,256," + CellText(40, 12) + ",0,Guard,0,None") +
                  Line("001=BadGuy,E2,1," + CellText(20, 20) + ",3,Hunt,16,trig2") +
                  Line("002=GoodGuy,None,256," + CellText(21, 20) + ",0,Guard,0,None"));
}

TEST_F(ObjectEditing, NumberBoxBoundsAndFacings) {
    struct Case {
        const char* key;
        std::string typed;
        int health, facing;
    };
    // Health stops at 256. Facings are saved as multiples of 16, rounded down: 15 gives 0 and 255
    // gives 240, which is also where 300 ends. The field that is not typed into must keep its 200
    // or 64.
    const Case cases[] = {{"h", "999", 256, 64},
                          {"f", "300", 200, 240},
                          {"f", "0", 200, 0},
                          {"f", "15", 200, 0},
                          {"f", "255", 200, 240}};
    for (const Case& c : cases) {
        const ScenarioFiles files =
            Scenario(Line("[Units]") +
                     Line("000=GoodGuy,MTNK,200," + CellText(5, 5) + ",64,Guard,None") + Line(""));
        const std::string ini =
            Edit(files, std::string("key u\nkey n\nkey ") + c.key + "\n" + TypeNumber(c.typed));
        EXPECT_EQ(Body(ini, "[Units]"),
                  Line("000=GoodGuy,MTNK," + std::to_string(c.health) + "," + CellText(5, 5) + "," +
                       std::to_string(c.facing) + ",Guard,None"))
            << c.key << " " << c.typed;
    }
}

TEST_F(ObjectEditing, NumberBoxOpensAValueItCannotShowWithinItsBounds) {
    // -20000 does not fit the five-character field: it opens as 1, the
    // lower bound; a cancelled box changes nothing.
    const ScenarioFiles files = Scenario(
        Line("[Units]") + Line("000=GoodGuy,MTNK,-20000," + CellText(5, 5) + ",-20000,Guard,None") +
        Line(""));
    // Enter accepts the health box as it opened, which stores the 1. Esc leaves the facing box, so
    // the odd facing must survive in the file.
    const std::string ini = Edit(files, "key u\nkey n\nkey h\nkey Enter\nkey f\nkey Esc\n");
    EXPECT_EQ(Body(ini, "[Units]"),
              Line("000=GoodGuy,MTNK,1," + CellText(5, 5) + ",-20000,Guard,None"));
}

TEST_F(ObjectEditing, WalkingSubPositionsAndTheirColours) {
    const std::string cell = CellText(30, 30);
    const ScenarioFiles files =
        Scenario(Line("[Infantry]") + Line("000=GoodGuy,E1,256," + cell + ",0,Guard,0,None") +
                 Line("001=GoodGuy,E2,256," + cell + ",1,Guard,0,None") +
                 Line("002=GoodGuy,E3,256," + cell + ",2,Guard,0,None") +
                 Line("003=BadGuy,E4,256," + CellText(50, 50) + ",0,Guard,0,None") + Line(""));
    // The first n makes record 0 current, which stands at sub-position 0. Keys 2 and p then step
    // through the soldiers, and Alt with a digit moves the current one to that sub-position unless
    // another soldier holds it.
    const std::string script =
        "key i\nsnap fresh\nkey n\nsnap first\n"
        "key 2\nkey p\nkey p\nkey p\n"  // 2, 1, 0, and no further
        "key Alt-4\nkey Alt-1\n"        // to 4; 1 is taken
        "snap moved\n"
        "key n\nkey n\nkey n\nkey n\n"  // 1, 2, 3, and no further
        "key Ctrl-W\nsnap last\n"
        "key Alt-0\n";  // record 3 to its own free sub-position 0: taken
    const std::string ini = Edit(files, script);
    // Lines are renumbered on saving: E1, now at sub-position 4, comes after E2 and E3, which
    // stand at 1 and 2 in the same cell.
    EXPECT_EQ(Body(ini, "[Infantry]"),
              Line("000=GoodGuy,E2,256," + cell + ",1,Guard,0,None") +
                  Line("001=GoodGuy,E3,256," + cell + ",2,Guard,0,None") +
                  Line("002=GoodGuy,E1,256," + cell + ",4,Guard,0,None") +
                  Line("003=BadGuy,E4,256," + CellText(50, 50) + ",0,Guard,0,None"));

    const IndexedImage fresh = session.Snapshot("fresh");
    EXPECT_GT(Count(fresh, 505, 25, 176, 14, 0), 0) << "Press 'n' to go to the";
    EXPECT_GT(Count(fresh, 505, 50, 160, 14, 0), 0) << "first infantry unit.";
    // The same area holds the current unit's details, so white text here would mean that a unit
    // had been selected before n was pressed.
    EXPECT_EQ(Count(fresh, 660, 20, 60, 14, 15), 0) << "no words without a current unit";

    // Sub-position words: 129 the current unit's, 0 another unit's, 15 free.
    struct Pos {
        int x, y;
    };
    // Indexed by sub-position: 0 is the middle of the cell, 1 and 2 the upper corners, 3 and 4 the
    // lower ones.
    const Pos pos[] = {{530, 455}, {510, 425}, {540, 425}, {510, 485}, {540, 485}};
    const IndexedImage first = session.Snapshot("first");
    // E1 is current at 0, E2 and E3 hold 1 and 2, and the last two are free.
    const int firstColours[] = {129, 0, 0, 15, 15};
    for (int k = 0; k < 5; ++k)
        EXPECT_GT(Count(first, pos[k].x, pos[k].y, 8, 14, firstColours[k]), 0) << "position " << k;
    EXPECT_EQ(Count(first, 500, 420, 61, 1, 0), 61) << "the outline of the cell";
    const IndexedImage moved = session.Snapshot("moved");
    // After Alt-4 the current colour has gone from 0 to 4, and 0 counts as free again. The refused
    // Alt-1 leaves no trace.
    const int movedColours[] = {15, 0, 0, 15, 129};
    for (int k = 0; k < 5; ++k)
        EXPECT_GT(Count(moved, pos[k].x, pos[k].y, 8, 14, movedColours[k]), 0) << "position " << k;
    // Ctrl-W goes to record 3's cell.
    EXPECT_EQ(session.Snapshot("last").at(50 * 7 + 3, 50 * 7), 15);
}

TEST_F(ObjectEditing, FacingPointer) {
    struct Case {
        int facing;
        int x, y;  // a pixel on the pointer
    };
    // The dial's centre is (680, 400). Facing 0 points up and the values run clockwise, so 64
    // points right and 32 to the upper right. Facing 17 must still show the upward pointer,
    // although it is nearer to 32 than to 0.
    const Case cases[] = {{0, 680, 360},   {64, 720, 400}, {128, 680, 440},
                          {192, 640, 400}, {32, 710, 370}, {17, 680, 360}};
    for (const Case& c : cases) {
        const ScenarioFiles files = Scenario(Line("[Units]") +
                                             Line("000=GoodGuy,MTNK,256," + CellText(5, 5) + "," +
                                                  std::to_string(c.facing) + ",Guard,None") +
                                             Line(""));
        Edit(files, "key u\nkey n\nsnap dial\n");
        const IndexedImage img = session.Snapshot("dial");
        EXPECT_EQ(img.at(c.x, c.y), 0) << "facing " << c.facing;
        // The point opposite, mirrored through the centre, must keep the background: for facing 64
        // that is (640, 400). This tells a pointer from a line drawn right across the dial.
        EXPECT_EQ(img.at(680 + (680 - c.x), 400 + (400 - c.y)), 14) << "facing " << c.facing;
    }
}

TEST_F(ObjectEditing, MovingLeavesAPlaceToTheRecordSharingIt) {
    // Two units on one cell: the later one shows; moving it leaves the
    // other in view and in the file.
    const ScenarioFiles files = Scenario(
        Line("[Units]") + Line("000=GoodGuy,MTNK,256," + CellText(10, 10) + ",0,Guard,None") +
        Line("001=BadGuy,LTNK,256," + CellText(10, 10) + ",0,Hunt,None") +
        Line("002=BadGuy,JEEP,256," + CellText(30, 10) + ",0,Hunt,None") + Line(""));
    // The left click selects the unit on show, record 1, and each right click tries to move it.
    // The second target is taken, so the unit has to stay at (20, 10).
    const std::string script = "key u\n" + ClickCell(10, 10) + ClickCell(20, 10, "right") +
                               ClickCell(30, 10, "right") +  // onto the jeep: refused
                               "snap moved\n";
    const std::string ini = Edit(files, script);
    EXPECT_EQ(Body(ini, "[Units]"),
              Line("000=GoodGuy,MTNK,256," + CellText(10, 10) + ",0,Guard,None") +
                  Line("001=BadGuy,LTNK,256," + CellText(20, 10) + ",0,Hunt,None") +
                  Line("002=BadGuy,JEEP,256," + CellText(30, 10) + ",0,Hunt,None"));
    const IndexedImage img = session.Snapshot("moved");
    // Moving a unit must redraw the one that was hidden beneath it, not just clear the cell.
    EXPECT_EQ(img.at(10 * 7 + 3, 10 * 7 + 3), 142) << "the unit left behind";
    EXPECT_EQ(img.at(20 * 7 + 3, 10 * 7 + 3), 142) << "the unit moved";
    EXPECT_EQ(img.at(20 * 7, 10 * 7 + 3), 15) << "the highlight follows the move";
}

TEST_F(ObjectEditing, HeldRightButtonMovesOnce) {
    // On its own cell a soldier moves to the first free sub-position: once
    // per press, however long the button is held.
    const ScenarioFiles files =
        Scenario(Line("[Infantry]") +
                 Line("000=GoodGuy,E1,256," + CellText(8, 8) + ",0,Guard,0,None") + Line(""));
    // Once the soldier leaves 0, that is the first free place again, so repeated moves would swap
    // him between 1 and 0. An odd number of moves would also end at 1, so a single hold time could
    // not tell one move from three.
    for (int ms : {300, 301, 302}) {
        // Pixel 59 is 8 * 7 + 3, the middle of cell 8 in both directions. The press is written out
        // because Click has no hold time, so the caller has to put inOrder on both sides of it.
        const std::string held = "press 59 59 right\nwait " + std::to_string(ms) + "\nrelease\n";
        const std::string ini = Edit(files, "key i\nkey n\n" + inOrder + held + inOrder);
        EXPECT_EQ(Body(ini, "[Infantry]"),
                  Line("000=GoodGuy,E1,256," + CellText(8, 8) + ",1,Guard,0,None"))
            << "held " << ms << " ms";
    }
}

TEST_F(ObjectEditing, HeldPickActsOnce) {
    // V19 in the structure list lies over the panel's type word: a pick
    // held down does not go on to open the list again.
    const ScenarioFiles files =
        Scenario(Line("[Structures]") + Line("000=GoodGuy,FACT,256," + CellText(5, 5) + ",0,None") +
                 Line(""));
    // V19 is entry 41, the top of the third column, and its text starts at x = 640. With letters 8
    // pixels wide, 662 falls in the last one, where the list and the type word overlap.
    const std::string held = "press 662 27 left\nwait 300\nrelease\n";
    const std::string ini = Edit(files, "key b\nkey n\nkey t\n" + inOrder + held + inOrder);
    EXPECT_EQ(Body(ini, "[Structures]"), Line("000=GoodGuy,V19,256," + CellText(5, 5) + ",0,None"));
}

TEST_F(ObjectEditing, AddingAndRemovingUnitsAndStructures) {
    const ScenarioFiles files = Scenario(
        Line("[Units]") + Line("000=GoodGuy,MTNK,256," + CellText(10, 10) + ",0,Guard,None") +
        Line("005=BadGuy,JEEP,256," + CellText(11, 10) + ",0,Hunt,None") + Line("") +
        Line("[Structures]") + Line("000=GoodGuy,FACT,256," + CellText(12, 10) + ",0,None") +
        Line(""));
    const std::string script =
        "key u\n" + ClickCell(10, 10) + "key F1\n" +  // the cell holds a unit: nothing
        ClickCell(13, 10) + "key F1\n" + "key t\n" + PickSide(23, unitColumns) +  // A10
        ClickCell(11, 10) + "key Del\nkey n\nkey Esc\n" +  // the jeep goes; n: the first
        "key b\n" + ClickCell(12, 10) + "key F1\n" + ClickCell(14, 10) + "key F1\n" + "key t\n" +
        PickSide(41, structureColumns) +  // V19
        "key a\n" + PickSide(6);          // structures have no action: nothing
    const std::string ini = Edit(files, script);
    // The records are numbered without gaps on saving: with the jeep of key 005 gone, the new A10
    // is written as 001. The F1 on the tank's own cell must add no line.
    EXPECT_EQ(Body(ini, "[Units]"),
              Line("000=GoodGuy,MTNK,256," + CellText(10, 10) + ",0,Guard,None") +
                  Line("001=GoodGuy,A10,256," + CellText(13, 10) + ",0,Guard,None"));
    // The F1 on the FACT's cell adds nothing, and the action keys at the end must leave both
    // structures as they were.
    EXPECT_EQ(Body(ini, "[Structures]"),
              Line("000=GoodGuy,FACT,256," + CellText(12, 10) + ",0,None") +
                  Line("001=GoodGuy,V19,256," + CellText(14, 10) + ",0,None"));
}

TEST_F(ObjectEditing, NewInfantryNeverTakesARecordInUse) {
    // Keys 000 and 005: records 1 to 4 are free, 5 holds a soldier.
    const ScenarioFiles files = Scenario(
        Line("[Infantry]") + Line("000=GoodGuy,E1,256," + CellText(1, 1) + ",0,Guard,0,None") +
        Line("005=GoodGuy,E2,256," + CellText(2, 1) + ",0,Guard,0,None") + Line(""));
    std::string script = "key i\n";
    // Six soldiers are added with only four free records before the used one, so the last two have
    // to go past record 5.
    for (int k = 0; k < 6; ++k) script += ClickCell(3 + k, 1) + "key F1\n";
    const std::string ini = Edit(files, script);
    const std::string body = Body(ini, "[Infantry]");
    // The searches leave out the record key, so they hold whatever order the soldiers are saved
    // in. E2 would be missing here if a new soldier had been written over it.
    EXPECT_NE(body.find("GoodGuy,E2,256," + CellText(2, 1)), std::string::npos) << body;
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(body.find("GoodGuy,None,256," + CellText(3 + k, 1)), std::string::npos) << k;
}

TEST_F(ObjectEditing, AFullCellTakesNoNewSoldier) {
    std::string lines;
    // The five soldiers fill sub-positions 0 to 4, which is all a cell has, so F1 must leave the
    // section exactly as it was.
    for (int k = 0; k < 5; ++k)
        lines += Line("00" + std::to_string(k) + "=GoodGuy,E1,256," + CellText(4, 4) + "," +
                      std::to_string(k) + ",Guard,0,None");
    const ScenarioFiles files = Scenario(Line("[Infantry]") + lines + Line(""));
    const std::string ini = Edit(files, "key i\n" + ClickCell(4, 4) + "key F1\n");
    EXPECT_EQ(Body(ini, "[Infantry]"), lines);
}

TEST_F(ObjectEditing, KeptTextsStayUnlessTheFieldChanges) {
    // The reader keeps names it does not know; editing another field keeps them.
    const ScenarioFiles files =
        Scenario(Line("[Units]") + Line("000=Nobody,MTNK,256," + CellText(5, 5) + ",0,Fly,ghost") +
                 Line(""));
    // Two start-up warnings wait for a key each.
    const std::string ini =
        Edit(files, "key Enter\nkey Enter\nkey u\nkey n\nkey h\n" + TypeNumber("100"));
    // Only the health goes from 256 to 100; the unknown side, action and trigger names are written
    // back as they were read.
    EXPECT_EQ(Body(ini, "[Units]"), Line("000=Nobody,MTNK,100," + CellText(5, 5) + ",0,Fly,ghost"));
}

TEST_F(ObjectEditing, BaseListPaintedAndChosen) {
    ScenarioFiles files =
        Scenario(Line("[Structures]") + Line("000=GoodGuy,PROC,256," + CellText(9, 9) + ",0,None") +
                 Line("") + Line("[Base]") + Line("Count=0") + Line(""));
    // Replaces the clear ground that Scenario filled in, so this file object cannot be const.
    files.Fill(20);  // rock, colour 14: the crosses show against it
    // In the base list, a sets the active type, which a right click then puts on a cell. The b
    // chooser instead sets the entry for the cell last clicked, here (3, 9).
    const std::string script = "key e\nkey a\n" + PickSide(8, structureColumns) +  // FACT
                               ClickCell(9, 9, "right") + "snap painted\n" +       // at once
                               ClickCell(3, 9) + "key b\n" + PickSide(19, structureColumns) +
                               "snap chosen\nkey r\nsnap redrawn\n";  // PYLE, seen after r
    const std::string ini = Edit(files, script);
    // A base entry packs its cell as row * 16777216 + column * 256, so column 3, row 9 is
    // 150995712. The entries are written from the highest number down, with Count after them:
    // PYLE, added second, comes first.
    EXPECT_EQ(Body(ini, "[Base]"), Line("001=PYLE," + std::to_string(9 * 16777216L + 3 * 256)) +
                                       Line("000=FACT," + std::to_string(9 * 16777216L + 9 * 256)) +
                                       Line("Count=2"));
    // Pixel (2, 2) of a cell lies on the cross's diagonal but off the centre, where a structure's
    // own mark is looked for in the other tests.
    auto cross = [&](const char* snap, int column, int row) {
        return session.Snapshot(snap).at(column * 7 + 2, row * 7 + 2);
    };
    EXPECT_EQ(cross("painted", 9, 9), 15);
    // The entry already exists at this point, but the map still shows the rock colour; key r
    // brings the cross out.
    EXPECT_EQ(cross("chosen", 3, 9), 14) << "b leaves the map until a redraw";
    EXPECT_EQ(cross("redrawn", 3, 9), 15);
    const IndexedImage painted = session.Snapshot("painted");
    // The panel shows three names one below the other, and each check only asks for some white
    // text in its row.
    EXPECT_GT(Count(painted, 660, 30, 32, 14, 15), 0) << "the cell's entry";
    EXPECT_GT(Count(painted, 660, 50, 32, 14, 15), 0) << "the structure standing there";
    EXPECT_GT(Count(painted, 660, 80, 32, 14, 15), 0) << "the active type";
}

}  // namespace
