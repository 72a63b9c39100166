// Whole editor sessions: the real program on generated scenarios, driven by
// input scripts, checked through its snapshots and the files it leaves.
#include "session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Cells are counted along the rows, 64 to a row: column 10 of row 5 is 330.
int CellNumber(int column, int row) { return row * 64 + column; }

// Saved files are compared byte for byte, so the CR LF ending matters.
std::string Line(const std::string& text) { return text + "\r\n"; }

// Cell centre and a cell's inner corner on screen.
int Px(int column, int offset = 3) { return column * 7 + offset; }

// Column comes first, as in {10, 5} for column 10 of row 5.
struct Placed {
    int column, row;
};

constexpr Placed waterCell{10, 5}, rockCell{11, 5}, roadCell{12, 5}, treeCell{13, 5};
// startView goes into waypoint 26, and the starting view's corner is expected at its cell: 20 * 7
// = 140 pixels across and down.
constexpr Placed waypoint0{1, 1}, startView{20, 20};
// The positions serve the circle test: the gun is close enough to the right edge for its circle to
// be cut, and the obelisk's circle just reaches the bottom of the map.
constexpr Placed guardTower{30, 30}, advancedTower{50, 40}, obelisk{10, 56}, gun{61, 5};
constexpr Placed unitCell{40, 10}, infantryCell{40, 12}, overlayCell{10, 50}, smudgeCell{20, 45},
    cellTriggerCell{20, 46}, baseCell{20, 47};

std::string CellText(Placed p) { return std::to_string(CellNumber(p.column, p.row)); }

// A scenario with every layer, on clear ground in the temperate theatre.
ScenarioFiles FullScenario() {
    ScenarioFiles s;
    // Terrain 255 shows as clear ground, colour 242, against which the four special cells and the
    // marks stand out.
    s.Fill(255);
    s.SetTerrain(waterCell.column, waterCell.row, 1);
    s.SetTerrain(rockCell.column, rockCell.row, 20);
    s.SetTerrain(roadCell.column, roadCell.row, 100);
    s.SetTerrain(treeCell.column, treeCell.row, 83);
    std::string ini;
    ini += Line("[Basic]") + Line("Name=session") + Line("");
    ini += Line("[Map]") + Line("Theater=TEMPERATE") + Line("X=1") + Line("Y=1") +
           Line("Width=62") + Line("Height=62") + Line("");
    ini += Line("[Waypoints]");
    // Of the 27 waypoints only 0 and 26 are placed; the others are written as -1 and must leave no
    // dot.
    for (int k = 0; k <= 26; ++k) {
        std::string cell = "-1";
        if (k == 0) cell = CellText(waypoint0);
        if (k == 26) cell = CellText(startView);
        ini += Line(std::to_string(k) + "=" + cell);
    }
    ini += Line("");
    ini += Line("[Triggers]") + Line("trig1=Destroyed,Win,0,GoodGuy,None,0") + Line("");
    ini += Line("[Structures]") + Line("000=GoodGuy,GTWR,256," + CellText(guardTower) + ",0,None") +
           Line("001=BadGuy,ATWR,256," + CellText(advancedTower) + ",0,None") +
           Line("002=BadGuy,OBLI,256," + CellText(obelisk) + ",0,None") +
           Line("003=GoodGuy,GUN,256," + CellText(gun) + ",0,None") + Line("");
    ini += Line("[Units]") + Line("000=GoodGuy,MTNK,256," + CellText(unitCell) + ",64,Guard,None") +
           Line("");
    ini += Line("[Infantry]") +
           Line("000=GoodGuy,E1,256," + CellText(infantryCell) + ",0,Guard,0,None") + Line("");
    ini += Line("[Overlay]") + Line(CellText(overlayCell) + "=TI1") + Line("");
    ini += Line("[Smudge]") + Line(CellText(smudgeCell) + "=CR1," + CellText(smudgeCell) + ",0") +
           Line("");
    ini += Line("[CellTriggers]") + Line(CellText(cellTriggerCell) + "=trig1") + Line("");
    // A base position packs the row into the top byte and the column into the second lowest: row
    // 47 and column 20 give 788529152 + 5120 = 788534272. Even row 63 stays below the limit of a
    // 32-bit long.
    const long baseCoordinate = long(baseCell.row) * 16777216L + long(baseCell.column) * 256L;
    ini += Line("[Base]") + Line("000=FACT," + std::to_string(baseCoordinate)) + Line("Count=1");
    s.ini = ini;
    return s;
}

// A stem longer than eight characters: names are not cut.
const std::string stem = "full_scenario_stem";

// SetUp writes the full scenario before each test, and RunAndSnap runs the given keys, takes one
// picture and quits. It does not write the scenario again, so keys that save would change what a
// second call in the same test starts from.
class EditorSession : public ::testing::Test {
protected:
    Session session;
    void SetUp() override { session.Write(stem, FullScenario()); }
    IndexedImage RunAndSnap(const std::string& keysBefore, const std::string& name) {
        EXPECT_EQ(session.Run(stem, keysBefore + "snap " + name + "\nkey q\n"), 0)
            << session.Stderr();
        return session.Snapshot(name);
    }
};

// Checks the untouched first screen pixel by pixel. Map cells are 7 pixels apart with grid lines
// on the multiples of 7 up to 448, and the overview has one pixel a cell from (5, 455), so its
// last cell is (68, 518).
TEST_F(EditorSession, FirstScreenShowsTerrainFrameGridAndLayers) {
    const IndexedImage img = RunAndSnap("", "first");
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 600);
    struct Expect {
        const char* what;
        int x, y, colour;
    };
    // Px serves for rows as well as columns. Its second argument picks a pixel within the cell,
    // needed for marks that do not cover the middle or whose edge is being tested.
    const Expect expects[] = {
        {"clear ground", Px(30), Px(20), 242},
        {"water", Px(waterCell.column), Px(waterCell.row), 158},
        {"rock", Px(rockCell.column), Px(rockCell.row), 14},
        {"road", Px(roadCell.column), Px(roadCell.row), 79},
        {"trees", Px(treeCell.column), Px(treeCell.row), 224},
        {"grid, vertical line", 14, Px(30), 0},
        {"grid, horizontal line", Px(30), 14, 0},
        {"grid, right edge", 448, Px(30), 0},
        {"grid, bottom edge", Px(30), 448, 0},
        {"frame, left", 5, Px(30), 15},
        {"frame, top", Px(30), 5, 15},
        {"frame, right", 443, Px(30), 15},
        {"frame, bottom", Px(30), 443, 15},
        {"inside the frame", 6, Px(30), 242},
        {"waypoint dot", Px(waypoint0.column, 2), Px(waypoint0.row, 2), 15},
        {"waypoint dot corner", Px(waypoint0.column, 5), Px(waypoint0.row, 5), 15},
        {"beside the waypoint dot", Px(waypoint0.column, 6), Px(waypoint0.row, 3), 242},
        {"no highlight before the first pick", 3, 0, 0},
        {"structure", Px(guardTower.column), Px(guardTower.row), 140},
        {"unit", Px(unitCell.column), Px(unitCell.row), 142},
        {"infantry", Px(infantryCell.column), Px(infantryCell.row), 129},
        {"overlay", Px(overlayCell.column, 1), Px(overlayCell.row, 6), 33},
        {"smudge", Px(smudgeCell.column, 4), Px(smudgeCell.row, 4), 3},
        {"cell trigger cross", Px(cellTriggerCell.column, 1), Px(cellTriggerCell.row, 1), 132},
        {"base cross", Px(baseCell.column, 6), Px(baseCell.row, 6), 15},
        {"overview: clear", 5 + 30, 455 + 20, 242},
        {"overview: water", 5 + waterCell.column, 455 + waterCell.row, 158},
        {"overview: structure", 5 + guardTower.column, 455 + guardTower.row, 140},
        {"overview: infantry", 5 + infantryCell.column, 455 + infantryCell.row, 129},
        {"overview: overlay", 5 + overlayCell.column, 455 + overlayCell.row, 33},
        {"overview: units not shown", 5 + unitCell.column, 455 + unitCell.row, 242},
        {"overview: last cell", 68, 518, 242},
        {"left of the overview", 4, 470, 0},
        {"below the overview", 30, 519, 0},
    };
    for (const Expect& e : expects)
        EXPECT_EQ(img.at(e.x, e.y), e.colour) << e.what << " at " << e.x << "," << e.y;

    // Every command word is drawn in white on black in its text box.
    struct Word {
        const char* text;
        int x, y;
    };
    const Word words[] = {
        {"SAVE", 5, 560},           {"OVERLAYS", 56, 560},   {"BASE", 130, 560},
        {"TRIGGERS", 180, 560},     {"QUIT", 5, 580},        {"VIEW START", 56, 580},
        {"REDRAW MAP", 150, 580},   {"WAYPOINTS", 245, 580}, {"INFANTRY", 330, 580},
        {"CELLTRIGGERS", 410, 580}, {"SMUDGE", 520, 580},    {"UNITS", 580, 580},
        {"BUILDINGS", 630, 580},
    };
    for (const Word& w : words) {
        int white = 0, other = 0;
        // Characters are 8 pixels wide, so SAVE is searched from x = 5 up to 36 and y = 560 to
        // 573.
        const int right = w.x + 8 * int(std::string(w.text).size());
        for (int y = w.y; y < w.y + 14; ++y)
            for (int x = w.x; x < right; ++x) {
                const int c = img.at(x, y);
                white += c == 15;
                // Any colour but white and black in the box means that something else was drawn
                // over the word or its background.
                other += c != 15 && c != 0;
            }
        EXPECT_GT(white, 0) << w.text;
        EXPECT_EQ(other, 0) << w.text;
    }
    EXPECT_EQ(session.ReadFile(stem + ".ini"), FullScenario().ini) << "QUIT writes nothing";
    // original.ini is the backup made at start-up, so it is there even though nothing was saved.
    EXPECT_EQ(session.ReadFile("original.ini"), FullScenario().ini);
}

TEST_F(EditorSession, StartingViewTintsAllButTheViewUntilRedraw) {
    // The point (59, 583) lies on the words VIEW START. The r before the clicks removes the tint
    // made by v, so the first click starts from a plain map.
    EXPECT_EQ(session.Run(stem,
                          "key v\nsnap tinted\nkey r\nsnap redrawn\n"
                          "click 59 583\nsnap clicked\nclick 59 583\nsnap twice\nkey q\n"),
              0)
        << session.Stderr();
    // The view is 92 by 57 pixels, which is 13 by 8 cells and the closing grid line: 13 * 7 + 1
    // and 8 * 7 + 1. Counted from 140 its last column is 231 and its last row 196, and the checks
    // below stand on both sides of these limits.
    const IndexedImage tinted = session.Snapshot("tinted");
    // The view covers (140, 140) to (231, 196); outside it every pixel of the
    // map is exclusive-ored with 2.
    EXPECT_EQ(tinted.at(Px(5), Px(40)), 242 ^ 2);
    // Black grid lines are tinted too: 0 becomes 2.
    EXPECT_EQ(tinted.at(14, Px(40)), 0 ^ 2) << "grid outside the view";
    EXPECT_EQ(tinted.at(Px(22), Px(22)), 242) << "inside the view";
    EXPECT_EQ(tinted.at(147, 147), 0) << "grid inside the view";
    EXPECT_EQ(tinted.at(139, 150), 242 ^ 2) << "just left of the view";
    // The view's last column and row of pixels are grid lines, untinted.
    EXPECT_EQ(tinted.at(231, 150), 0) << "right edge of the view";
    EXPECT_EQ(tinted.at(232, 150), 242 ^ 2);
    EXPECT_EQ(tinted.at(Px(21), 196), 0) << "bottom edge of the view";
    EXPECT_EQ(tinted.at(Px(21), 197), 242 ^ 2);
    EXPECT_EQ(tinted.at(450, 300), 0) << "right of the map";
    EXPECT_EQ(tinted.at(5 + 30, 455 + 20), 242) << "the overview is not tinted";

    const IndexedImage redrawn = session.Snapshot("redrawn");
    EXPECT_EQ(redrawn.at(Px(5), Px(40)), 242);
    EXPECT_EQ(redrawn.at(Px(guardTower.column), Px(guardTower.row)), 140) << "layers drawn again";

    // VIEW START clicked: the same tint; a second click takes it off again.
    EXPECT_EQ(session.Snapshot("clicked").at(Px(5), Px(40)), 242 ^ 2);
    // Applying exclusive-or with 2 twice gives the first value back: 242 becomes 240 and then 242
    // again.
    EXPECT_EQ(session.Snapshot("twice").at(Px(5), Px(40)), 242);
}

TEST_F(EditorSession, HoldingACommandWordActsOnce) {
    // The held button repeats mouse events; VIEW START must not toggle the
    // tint on each of them.
    for (int ms : {100, 300, 400, 500}) {
        // Each pass is a new process, so the tint starts off. An even number of toggles would
        // leave 242 and an odd number 240, so a single duration could pass by luck; four make that
        // unlikely.
        const IndexedImage img =
            RunAndSnap("press 59 583 left\nwait " + std::to_string(ms) + "\nrelease\n", "held");
        EXPECT_EQ(img.at(Px(5), Px(40)), 242 ^ 2) << "held for " << ms << " ms";
    }
}

TEST_F(EditorSession, BesideAPanelOnlyRedrawAndViewStartAreLive) {
    // The tint of the starting view, put on in mode 0, shows what each
    // panel lets through: REDRAW MAP takes it off in modes 1 to 8, VIEW
    // START puts it back in 1, 2, 5 and 7, d draws the circles beside the
    // map; SAVE, QUIT and the other command words do nothing; the close box
    // closes.
    struct Panel {
        // The keys are pasted after "key ", so further ones carry their own line break. The close
        // position is the corner of the close box, and the script clicks 5 pixels right and 3 down
        // from it.
        const char* keys;
        int closeX, closeY;
        bool viewStart, mapLive;
    };
    // viewStart says whether VIEW START works beside the panel, mapLive whether REDRAW MAP and d
    // do. Only the trigger panel, opened by t, has mapLive off.
    const Panel panels[] = {
        {"w", 730, 430, true, true},        {"i\nkey n", 730, 525, true, true},
        {"c", 730, 115, false, true},       {"m", 730, 115, false, true},
        {"u\nkey n", 730, 525, true, true}, {"o", 730, 115, false, true},
        {"b\nkey n", 730, 525, true, true}, {"e", 730, 115, false, true},
        {"t", 730, 525, false, false},
    };
    const int tinted = 242 ^ 2, clear = 242;
    for (const Panel& p : panels) {
        // Written again for each panel, so that the file check at the end of a pass speaks for
        // that panel alone.
        session.Write(stem, FullScenario());
        // After v and the panel's keys, the clicks hit SAVE, QUIT, TRIGGERS and UNITS in turn, and
        // none may act. Then come REDRAW MAP, VIEW START and d, each followed by a picture, and
        // last the close box. If QUIT worked here, the pictures after it would be missing.
        const std::string script =
            std::string("key v\nkey ") + p.keys +
            "\nclick 8 567\nclick 8 587\nclick 183 567\nclick 583 587\nsnap entered\n"
            "click 153 587\nsnap redrawn\nclick 59 587\nsnap view\nkey d\nsnap defences\n"
            "click " +
            std::to_string(p.closeX + 5) + " " + std::to_string(p.closeY + 3) +
            "\nsnap closed\nkey q\n";
        ASSERT_EQ(session.Run(stem, script), 0) << p.keys << session.Stderr();
        const int x = Px(5), y = Px(40);
        EXPECT_EQ(session.Snapshot("entered").at(x, y), tinted) << p.keys;
        EXPECT_EQ(session.Snapshot("redrawn").at(x, y), p.mapLive ? clear : tinted) << p.keys;
        // Tinted is expected in two cases: VIEW START put the tint back, or the panel lets nothing
        // through and the first tint never went away. That leaves modes c, m, o and e as the clear
        // ones.
        EXPECT_EQ(session.Snapshot("view").at(x, y), p.viewStart || !p.mapLive ? tinted : clear)
            << p.keys;
        // Twelve pixels above the tower's centre is inside its circle of radius 24 but off the
        // tower's own cell, so the pixel shows the circle's colour 74 or, with d ignored, the
        // tinted ground.
        EXPECT_EQ(session.Snapshot("defences").at(Px(guardTower.column), Px(guardTower.row) - 12),
                  p.mapLive ? 74 : tinted)
            << p.keys;
        const IndexedImage closed = session.Snapshot("closed");
        EXPECT_EQ(closed.at(600, 300), 0) << p.keys << ": the panel is gone";
        // Closing redraws the map without the tint, even for the trigger panel, where it was on
        // until then.
        EXPECT_EQ(closed.at(x, y), clear) << p.keys << ": the map redrawn";
        EXPECT_EQ(session.ReadFile(stem + ".ini"), FullScenario().ini) << p.keys << ": no SAVE";
    }
}

TEST_F(EditorSession, DefenceCirclesCoverTheirRangeAndStayInTheMap) {
    const IndexedImage img = RunAndSnap("key d\n", "defences");
    struct Circle {
        Placed at;
        int radius, colour;
    };
    // Radius in pixels and fill colour differ by structure type. The circles are measured from the
    // middle of the structure's cell.
    const Circle circles[] = {
        {guardTower, 24, 74}, {advancedTower, 45, 132}, {obelisk, 52, 135}, {gun, 38, 129}};
    for (const Circle& c : circles) {
        const int cx = Px(c.at.column), cy = Px(c.at.row);
        // Half the radius up is clear of the structure's own mark, which covers the centre.
        EXPECT_EQ(img.at(cx, cy - c.radius / 2), c.colour) << "inside, radius " << c.radius;
        EXPECT_EQ(img.at(cx, cy - c.radius), 0) << "outline, radius " << c.radius;
        // Skips the check where the point would fall below the map. For the obelisk it is 395 + 52
        // + 2 = 449, so nothing is tested there.
        if (cy + c.radius + 2 < 448) {
            EXPECT_NE(img.at(cx, cy + c.radius + 2), c.colour) << "beyond, radius " << c.radius;
        }
    }
    // The gun's circle reaches past the map's right edge and is cut there.
    EXPECT_EQ(img.at(448, Px(gun.row)), 129);
    // The gun's centre is at x = 430, so an uncut circle of radius 38 would run on to 468 and
    // colour both of these pixels.
    EXPECT_EQ(img.at(449, Px(gun.row)), 0);
    EXPECT_EQ(img.at(455, Px(gun.row)), 0);
}

TEST_F(EditorSession, ClickingTheMapMovesTheHighlight) {
    // The middle of cell (33, 22) is pixel (234, 157).
    const int x = Px(33), y = Px(22);
    // The clicks go to the middle of a cell, to the first pixel column of the map, to its last one
    // and then, with the right button, to another cell. A picture follows each, so a move can be
    // told from no move.
    const std::string script = "click " + std::to_string(x) + " " + std::to_string(y) +
                               "\nsnap one\nclick 0 100\nsnap edge\nclick 447 100\nsnap last\n"
                               "click 100 100 right\nsnap right\nkey q\n";
    ASSERT_EQ(session.Run(stem, script), 0) << session.Stderr();
    const IndexedImage one = session.Snapshot("one");
    // The highlight is a box on the four grid lines around the cell: x = 231 and 238, y = 154 and
    // 161.
    EXPECT_EQ(one.at(33 * 7, y), 15);
    EXPECT_EQ(one.at(34 * 7, y), 15);
    EXPECT_EQ(one.at(x, 22 * 7), 15);
    EXPECT_EQ(one.at(x, 23 * 7), 15);
    EXPECT_EQ(one.at(3, 0), 0) << "the old highlight is back to grid";
    EXPECT_EQ(one.at(7, 3), 0);

    const IndexedImage edge = session.Snapshot("edge");
    EXPECT_EQ(edge.at(33 * 7, y), 15) << "x = 0 selects nothing";
    // Row 14 begins at y = 98, so this is the top line of the cell in column 0 that the click at x
    // = 0 would have selected.
    EXPECT_EQ(edge.at(3, 98), 0);

    const IndexedImage last = session.Snapshot("last");
    // 447 / 7 is 63 in whole numbers, and the left side of column 63 is x = 441.
    EXPECT_EQ(last.at(63 * 7, 100), 15) << "x = 447 is column 63";
    EXPECT_EQ(last.at(33 * 7, y), 0);

    // The point (100, 100) lies in column 14, whose right side is x = 105. A highlight on that
    // cell would turn this pixel white.
    EXPECT_EQ(session.Snapshot("right").at(15 * 7, 100), 0)
        << "a right click selects nothing in mode 0";
}

TEST_F(EditorSession, KeysMatchOnlyLowerCase) {
    // Q and Shift-S do nothing; q quits at once.
    ASSERT_EQ(session.Run(stem, "key Q\nkey S\nkey V\nsnap same\nkey q\n"), 0) << session.Stderr();
    const IndexedImage img = session.Snapshot("same");
    // An untinted map shows that V did nothing; that the picture exists at all shows that Q did
    // not quit.
    EXPECT_EQ(img.at(Px(5), Px(40)), 242);
    EXPECT_EQ(session.ReadFile(stem + ".ini"), FullScenario().ini);
}

TEST_F(EditorSession, SaveRegeneratesTheModelledSections) {
    // Uses a Session of its own, because this scenario has entries out of order, which the shared
    // one lacks.
    Session s;
    ScenarioFiles files;
    files.Fill(255);
    // The entries are deliberately untidy: unit numbers with gaps and in the wrong order, a smudge
    // cell without its leading zero and with 3 as last value, and a base list counting upwards.
    const std::string ini = Line("[Basic]") + Line("Name=save test") + Line("") + Line("[Units]") +
                            Line("007=GoodGuy,MTNK,200,2080,64,Guard,None") +
                            Line("003=BadGuy,JEEP,256,100,0,Hunt,None") + Line("") + Line("[Map]") +
                            Line("Theater=TEMPERATE") + Line("X=1") + Line("Y=1") +
                            Line("Width=62") + Line("Height=62") + Line("") + Line("[Smudge]") +
                            Line("65=CR1,65,3") + Line("") + Line("[Base]") +
                            Line("000=PROC,33554944") + Line("001=FACT,16777472") + Line("Count=2");
    files.ini = ini;
    s.Write("saved", files);
    ASSERT_EQ(s.Run("saved", "key s\nsnap saved\nkey q\n"), 0) << s.Stderr();
    // Units are sorted by their old numbers and counted from 000, so 003 becomes 000 and 007
    // becomes 001. The smudge cell is padded to 065 and its last value becomes 0. The base list is
    // written from the highest number down, each entry keeping its number and position. The
    // headings after [Units] and [Smudge] come out in capitals, while those two keep their case.
    const std::string expected =
        Line("[Basic]") + Line("Name=save test") + Line("") + Line("[Units]") +
        Line("000=BadGuy,JEEP,256,100,0,Hunt,None") +
        Line("001=GoodGuy,MTNK,200,2080,64,Guard,None") + Line("") + Line("[MAP]") +
        Line("Theater=TEMPERATE") + Line("X=1") + Line("Y=1") + Line("Width=62") +
        Line("Height=62") + Line("") + Line("[Smudge]") + Line("065=CR1,065,0") + Line("") +
        Line("[BASE]") + Line("001=FACT,16777472") + Line("000=PROC,33554944") + Line("Count=2");
    EXPECT_EQ(s.ReadFile("saved.ini"), expected);
    EXPECT_EQ(s.ReadFile("original.ini"), ini) << "the backup is the file as it was";
    const IndexedImage img = s.Snapshot("saved");
    int notice = 0;
    // Looks along one pixel row, y = 535, at the place where a failed save writes its notice.
    for (int x = 0; x < 478; ++x) notice += img.at(x, 535) != 0;
    EXPECT_EQ(notice, 0) << "a successful save shows nothing";
}

TEST_F(EditorSession, SaveOfAScenarioInWrittenFormIsTheSameFile) {
    // A file the editor wrote reads back and writes again unchanged.
    ASSERT_EQ(session.Run(stem, "key s\nkey q\n"), 0) << session.Stderr();
    // The comparison is between two saved files, not with the generated text, because the first
    // save may change its form.
    const std::string once = session.ReadFile(stem + ".ini");
    ASSERT_EQ(session.Run(stem, "key s\nkey q\n"), 0) << session.Stderr();
    EXPECT_EQ(session.ReadFile(stem + ".ini"), once);
    // The second run made its backup before saving, so it holds the result of the first run.
    EXPECT_EQ(session.ReadFile("original.ini"), once);
}

// Starts without arguments, so the name has to come from the keyboard. The script first enters an
// empty line, then a line with leading blanks and extra words, and the editor must take the first
// word uncut.
TEST(EditorStartup, PromptsForTheStemWithoutAnArgument) {
    Session s;
    s.Write("a_long_prompted_stem", FullScenario());
    // The first word typed, however long; blank lines and later words do not count.
    ASSERT_EQ(
        s.Run("",
              "key Enter\ntype   a_long_prompted_stem other words\nkey Enter\nsnap shown\nkey q\n"),
        0)
        << s.Stderr();
    EXPECT_NE(s.Stdout().find("Enter filename: "), std::string::npos);
    // The water colour at its known cell proves that the right map was read, not merely that the
    // editor started.
    EXPECT_EQ(s.Snapshot("shown").at(Px(waterCell.column), Px(waterCell.row)), 158);
    EXPECT_EQ(s.ReadFile("original.ini"), FullScenario().ini);
}

// A typed name is tried whole first and cut to eight characters when that finds nothing:
// scen12345678 opens scen1234. When the cut name finds nothing either, the message shows the cut
// form and the exit code is 3.
TEST(EditorStartup, PromptTakesTheFirstEightCharactersWhenTheWholeWordNamesNoScenario) {
    Session s;
    s.Write("scen1234", FullScenario());
    ASSERT_EQ(s.Run("", "type scen12345678\nkey Enter\nsnap shown\nkey q\n"), 0) << s.Stdout();
    EXPECT_EQ(s.Snapshot("shown").at(Px(waterCell.column), Px(waterCell.row)), 158);

    // An empty folder, so neither form of the name can match.
    Session none;
    EXPECT_EQ(none.Run("", "type abcdefghij\nkey Enter\n"), 3);
    EXPECT_NE(none.Stdout().find("Couldn't open specified .bin file (abcdefgh.bin)\n"),
              std::string::npos)
        << none.Stdout();
}

TEST(EditorStartup, TheIniFileItselfNamesTheScenario) {
    // The extension is dropped whatever its case, and Scen1.Ini must still find the files named
    // scen1.
    for (const char* arg : {"scen1.ini", "scen1.INI", "Scen1.Ini", "scen1"}) {
        Session s;
        s.Write("scen1", FullScenario());
        ASSERT_EQ(s.Run(arg, "snap shown\nkey q\n"), 0) << arg << ": " << s.Stdout();
        EXPECT_EQ(s.Snapshot("shown").at(Px(waterCell.column), Px(waterCell.row)), 158) << arg;
        EXPECT_EQ(s.ReadFile("original.ini"), FullScenario().ini) << arg;
    }
    Session s;  // and so may the name typed at the prompt
    s.Write("scen1", FullScenario());
    ASSERT_EQ(s.Run("", "type scen1.ini\nkey Enter\nkey q\n"), 0) << s.Stdout();
    EXPECT_EQ(s.ReadFile("original.ini"), FullScenario().ini);
}

// The help options end the program before a scenario is looked for: none is written here, yet the
// exit code is 0. The script is empty because no key should be asked for.
TEST(EditorStartup, HelpPrintsTheUsageAndTouchesNothing) {
    for (const char* arg : {"-h", "-H", "-?", "--help", "--HELP"}) {
        Session s;
        EXPECT_EQ(s.Run(arg, ""), 0) << arg << ": " << s.Stderr();
        // rfind with start position 0 can match only at the beginning, so the usage must be the
        // first thing printed.
        EXPECT_EQ(s.Stdout().rfind("Usage : talvenor [scenario[.ini]]\n", 0), 0u) << s.Stdout();
        EXPECT_FALSE(s.Exists("original.ini")) << arg;
        EXPECT_FALSE(s.Exists("exhausted.png")) << "no screen was opened for " << arg;
    }
}

TEST(EditorStartup, MapThatVanishesBeforeItIsReadEndsWithTwo) {
    // The backup cannot be made (a folder has its name), so start-up waits
    // for a key; meanwhile the map file goes away.
    Session s;
    s.Write("scen1", FullScenario());
    // A folder cannot be opened as a file to write, so making the backup fails without touching
    // permissions.
    fs::create_directory(s.dir() / "original.ini");
    // Waits until the backup message shows in stdout.txt, for at most 400 rounds of 0.05 seconds,
    // or about 20 seconds. It deletes the map before echo sends the line that lets start-up go on;
    // the other way round the editor could read the map first.
    const std::string feeder =
        "n=0; until grep -q 'no backup' stdout.txt 2>/dev/null || [ $n -ge 400 ]; do sleep 0.05; "
        "n=$((n+1)); done; rm -f scen1.bin; echo";
    // Code 2 sets this case apart from a map missing from the start, which ends with 3 and prints
    // the same message.
    EXPECT_EQ(s.RunFed("scen1", feeder), 2) << s.Stderr();
    EXPECT_NE(
        s.Stdout().find("Couldn't create file 'original.ini'. There will be no backup of your ini "
                        "file.\n"),
        std::string::npos);
    EXPECT_NE(s.Stdout().find("Couldn't open specified .bin file (scen1.bin)\n"), std::string::npos)
        << s.Stdout();
    EXPECT_EQ(s.ReadFile("scen1.ini"), FullScenario().ini);
}

// The colours expected for terrain 81, 71 and 20 and for cells beyond the end of the map file,
// under one theatre line.
struct TheatreCase {
    const char* theaterLine;  // "" for none
    int colour81, colour71, colour20, colourUncovered;
};

class EditorTheatre : public ::testing::TestWithParam<TheatreCase> {};

TEST_P(EditorTheatre, PaintsTheTheatresColours) {
    const TheatreCase& t = GetParam();
    Session s;
    ScenarioFiles files;
    files.Fill(20);
    files.SetTerrain(1, 1, 81);
    files.SetTerrain(2, 1, 71);
    // A row takes 128 bytes, so 4096 bytes hold 32 rows. Row 40, probed below, is therefore not
    // covered.
    files.bin.resize(4096);  // rows 32 to 63 are not in the file
    // With an empty theatre line the key is left out altogether, rather than written without a
    // value.
    files.ini = Line("[Map]") + (*t.theaterLine ? Line(t.theaterLine) : "") + Line("X=1") +
                Line("Y=1") + Line("Width=62") + Line("Height=62");
    s.Write("theatre", files);
    ASSERT_EQ(s.Run("theatre", "snap map\nkey q\n"), 0) << s.Stderr();
    const IndexedImage img = s.Snapshot("map");
    EXPECT_EQ(img.at(Px(1), Px(1)), t.colour81);
    EXPECT_EQ(img.at(Px(2), Px(1)), t.colour71);
    EXPECT_EQ(img.at(Px(3), Px(1)), t.colour20);
    EXPECT_EQ(img.at(Px(3), Px(40)), t.colourUncovered);
    EXPECT_EQ(img.at(5 + 1, 455 + 1), t.colour81) << "overview";
}

// Winter changes terrain 81 to 102 and desert changes 71 to 245, while rock and uncovered cells
// look the same in all three. Lower case is accepted in the value, and without a theatre
// everything probed stays black.
INSTANTIATE_TEST_SUITE_P(Theatres, EditorTheatre,
                         ::testing::Values(TheatreCase{"Theater=TEMPERATE", 144, 144, 14, 242},
                                           TheatreCase{"Theater=winter", 102, 144, 14, 242},
                                           TheatreCase{"Theater=DESERT", 144, 245, 14, 242},
                                           TheatreCase{"", 0, 0, 0, 0}));

// One way for start-up to fail: which files exist, how the program is run, and the exit code and
// printed text expected.
struct StartupFailure {
    const char* name;
    const char* args;
    const char* writeIni;  // scenario files present under this stem ("" none)
    bool writeBin;
    const char* env;
    bool copyProgram;  // run a copy without the data files beside it
    bool withPalette;  // ... with only the palette in the folder
    int exitCode;
    const char* message;
};

class EditorStartupFailure : public ::testing::TestWithParam<StartupFailure> {};

TEST_P(EditorStartupFailure, EndsWithItsCode) {
    const StartupFailure& f = GetParam();
    Session s;
    ScenarioFiles files = FullScenario();
    if (*f.writeIni) s.WriteFile(std::string(f.writeIni) + ".ini", files.ini);
    if (f.writeBin) s.WriteFile("scen1.bin", std::string(files.bin.begin(), files.bin.end()));
    std::string program;
    // The copy runs from a bin folder that holds nothing else, so the data files that normally sit
    // beside the program are not found there. The palette, when wanted, goes into the working
    // folder instead, which lets start-up get as far as the font.
    if (f.copyProgram) {
        program = (s.dir() / "bin" / "talvenor").string();
        // copy_file does not create folders, so this has to come first.
        fs::create_directories(s.dir() / "bin");
        fs::copy_file(EditorPath(), program);
        if (f.withPalette)
            fs::copy_file(fs::path(TOOLSET_BIN_DIR) / "talvenor.pal", s.dir() / "talvenor.pal");
    }
    EXPECT_EQ(s.Run(f.args, "key q\n", f.env, program), f.exitCode) << s.Stderr();
    EXPECT_NE(s.Stdout().find(f.message), std::string::npos) << s.Stdout();
    // Searching for an empty text succeeds on any output, so the check above proves nothing in
    // this case and the error output is compared instead.
    if (std::string(f.message).empty()) {
        // The one failure without a line on the screen still says why.
        EXPECT_EQ(s.Stderr(), "talvenor: no mouse found; the editor needs one\n");
    }
    // A start that fails must leave the scenario's INI file as it was.
    if (*f.writeIni) {
        EXPECT_EQ(s.ReadFile(std::string(f.writeIni) + ".ini"), files.ini);
    }
}

// A missing mouse or palette ends with 1, a missing scenario file or font with 3. The last two
// cases remove the mouse as well, and the message that appears shows which check came first. The
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, EditorStartupFailure,
    ::testing::Values(StartupFailure{"NoMap", "scen1", "scen1", false, "", false, false, 3,
                                     "Couldn't open specified .bin file (scen1.bin)\n"},
                      StartupFailure{"NoIni", "scen1", "", true, "", false, false, 3,
                                     "Couldn't open specified .ini file (scen1.ini)\n"},
                      StartupFailure{"NoMouse", "scen1", "scen1", true, "PC_MOUSE=off", false,
                                     false, 1, ""},
                      StartupFailure{"NoPalette", "scen1", "scen1", true, "", true, false, 1,
                                     "Could not load palette information\n"},
                      StartupFailure{"NoFont", "scen1", "scen1", true, "", true, true, 3,
                                     "Could not open font file (talvenor.fon)\n"},
                      // The palette and the font are loaded before the mouse is started.
                      StartupFailure{"NoPaletteNorMouse", "scen1", "scen1", true, "PC_MOUSE=off",
                                     true, false, 1, "Could not load palette information\n"},
                      StartupFailure{"NoFontNorMouse", "scen1", "scen1", true, "PC_MOUSE=off", true,
                                     true, 3, "Could not open font file (talvenor.fon)\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
