// The full redraw: the clean map back, then every layer with the current
// mode's on top; closing a panel clears it and redraws in mode 0's order.
#include "defns.h"
#include "mapper.h"
#include "modes.h"
#include "running_editor.h"
#include "shell.h"

#include <pc/kit.h>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// Every layer on cell (10, 10), number 650.
const std::string crowdedIni =
    "[Basic]\r\nName=crowd\r\n\r\n"
    "[Map]\r\nTheater=TEMPERATE\r\nX=1\r\nY=1\r\nWidth=62\r\nHeight=62\r\n\r\n"
    "[Waypoints]\r\n0=650\r\n\r\n"
    "[Triggers]\r\nt1=Destroyed,Win,0,GoodGuy,None,0\r\n\r\n"
    "[Units]\r\n000=GoodGuy,MTNK,256,650,0,Guard,None\r\n\r\n"
    "[Infantry]\r\n000=GoodGuy,E1,256,650,0,Guard,0,None\r\n\r\n"
    "[Structures]\r\n000=GoodGuy,FACT,256,650,0,None\r\n\r\n"
    "[Overlay]\r\n650=BRIK\r\n\r\n"
    "[Smudge]\r\n650=CR1,650,0\r\n\r\n"
    "[CellTriggers]\r\n650=t1\r\n\r\n"
    "[Base]\r\n000=FACT,167774720\r\nCount=1\r\n";

// The middle of cell (10, 10) is pixel (73, 73), where the layers of the crowded cell compete and
// the last one drawn shows.
constexpr int cx = 10 * 7 + 3, cy = 10 * 7 + 3;

int Px(int cell) { return cell * 7 + 3; }

// One cell carries all the layers, so the colour at its middle tells which was drawn last. The
// layers are handed straight to FullRedraw without changing editmode, and modes 0 and 2 expect the
// same winner.
TEST(FullRedraw, PutsTheCurrentModesLayerOnTop) {
    RunningEditor editor(crowdedIni, std::string(8192, '\xff'));
    const struct {
        int mode;
        int colour;
        const char* top;
    } cases[] = {
        {0, 129, "infantry"},      {1, 15, "waypoints"},   {2, 129, "infantry"},
        {3, 132, "cell triggers"}, {4, 3, "smudges"},      {5, 142, "units"},
        {6, 100, "overlays"},      {7, 140, "structures"}, {8, 15, "base list"},
    };
    for (const auto& c : cases) {
        // Something the redraw must wipe: a stray tint over the map.
        pc::kit::fillBox(pc::kit::set, 77, 0, 0, 448, 448);
        FullRedraw(ModeOf(c.mode).layers);
        EXPECT_EQ(ScreenAt(cx, cy), c.colour) << "mode " << c.mode << ": " << c.top;
        EXPECT_EQ(ScreenAt(Px(30), Px(30)), 242) << "terrain back in mode " << c.mode;
    }
}

TEST(FullRedraw, ClosingAPanelClearsItAndRedrawsInMapOrder) {
    RunningEditor editor(crowdedIni, std::string(8192, '\xff'));
    // The highlight is set away from the crowded cell, so its white cannot be mistaken for a
    // waypoint there.
    currX = 20;
    currY = 21;
    for (int mode : {1, 5}) {
        // Paints the right side in colour 14 first, so that a pixel ClosePanel does not clear
        // keeps that colour.
        pc::kit::fillBox(pc::kit::set, 14, 470, 0, 790, 560);
        editmode = mode;
        ClosePanel();
        EXPECT_EQ(editmode, 0);
        EXPECT_EQ(ScreenAt(cx, cy), 129) << "infantry on top after closing mode " << mode;
        EXPECT_EQ(ScreenAt(20 * 7, 21 * 7 + 3), 15) << "the highlight is drawn again";
        const int panelPixel = ScreenAt(600, 300);
        // The cleared area depends on the mode being closed. Mode 1 clears its own box and leaves
        // x = 500 alone, while mode 5 clears from further left, x = 479 included, but stops before
        // x = 782.
        if (mode == 1) {
            EXPECT_EQ(panelPixel, 0) << "the waypoint panel's box is cleared";
            EXPECT_EQ(ScreenAt(500, 300), 14) << "left of the waypoint panel's box";
        } else {
            EXPECT_EQ(panelPixel, 0);
            EXPECT_EQ(ScreenAt(479, 552), 0);
            EXPECT_EQ(ScreenAt(782, 300), 14) << "right of the panel area";
        }
    }
}

TEST(FullRedraw, OverviewShowsStructuresOverInfantryOverOverlays) {
    RunningEditor editor(crowdedIni, std::string(8192, '\xff'));
    // The overview draws one pixel a cell from (5, 455), so cell (10, 10) is pixel (15, 465). The
    // constructor has already drawn the first screen, so no redraw is needed.
    EXPECT_EQ(ScreenAt(5 + 10, 455 + 10), 140);
}

}  // namespace
