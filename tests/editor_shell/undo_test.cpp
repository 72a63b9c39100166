// Undo and redo inside a running editor: the title's mark of unsaved
// changes, selections an undo takes away, the map and panel redrawn.
#include "defns.h"
#include "keys.h"
#include "modes.h"
#include "running_editor.h"
#include "shell.h"
#include "shell_save.h"

#include <pc/machine.h>

#include <gtest/gtest.h>

#include <string>

using namespace editor;

namespace {

EventMsg Key(unsigned int code) {
    EventMsg e;
    e.type = keyEventType;
    e.key = code;
    return e;
}

// Cells are 7 pixels across and the click lands on the middle one: column 20 is x = 20 * 7 + 3 =
// 143. Button 2 is the right one.
EventMsg ClickCell(int column, int row, int button = 1) {
    EventMsg e;
    e.type = mouseEventType;
    e.button = button;
    e.mx = column * 7 + 3;
    e.my = row * 7 + 3;
    return e;
}

const std::string ini =
    "[Basic]\r\nName=undo\r\n\r\n[Map]\r\nTheater=TEMPERATE\r\nX=1\r\nY=1\r\nWidth=62\r\n"
    "Height=62\r\n\r\n[Triggers]\r\nt1=Any,Win,0,GoodGuy,None,0\r\n\r\n"
    "[Infantry]\r\n000=GoodGuy,E1,256,650,0,Guard,0,None\r\n\r\n[Overlay]\r\n";

TEST(Undo, TheTitleMarksChangesNotSaved) {
    RunningEditor editor(ini, std::string(8192, '\xff'));
    const std::string clean = "talvenor \u2014 s", changed = clean + " *";
    EXPECT_EQ(pc::windowTitle(), clean);
    DispatchEvent(Key(keys::i));
    DispatchEvent(ClickCell(20, 20));
    DispatchEvent(Key(keys::f1));
    EXPECT_EQ(pc::windowTitle(), changed);
    // The mark follows the distance from the last save; it is not a flag that an edit sets for
    // good. Undoing to that point clears it, and after a save the same undo sets it.
    DispatchEvent(Key(keys::ctrlZ));
    EXPECT_EQ(pc::windowTitle(), clean) << "undone back to the file";
    DispatchEvent(Key(keys::ctrlY));
    EXPECT_EQ(pc::windowTitle(), changed);
    DispatchEvent(Key(keys::esc));
    DispatchEvent(Key(keys::s));
    EXPECT_EQ(pc::windowTitle(), clean);
    DispatchEvent(Key(keys::ctrlZ));  // undo after a save: the next save writes it
    EXPECT_EQ(pc::windowTitle(), changed);
    DispatchEvent(Key(keys::s));
    // 1300 is 20 * 64 + 20, the cell of the soldier placed above; the second save has to write the
    // file without him.
    EXPECT_EQ(editor.Read("s.ini").find("None,256,1300"), std::string::npos);
}

// "None" and a cell without a value are the same scenario: painting one
// over the other is no step.
TEST(Undo, NoneOverNothingIsNoStep) {
    RunningEditor editor(ini, std::string(8192, '\xff'));
    const std::string clean = "talvenor \u2014 s";
    DispatchEvent(Key(keys::i));
    DispatchEvent(ClickCell(20, 20));
    DispatchEvent(Key(keys::f1));
    DispatchEvent(Key(keys::esc));
    // A step recorded in any of the four panels would be what the one Ctrl-Z below takes back, and
    // the title would keep its mark.
    for (unsigned int panel : {keys::c, keys::m, keys::o, keys::e}) {
        DispatchEvent(Key(panel));
        DispatchEvent(ClickCell(40, 40, 2));  // every active value starts as "None"
        DispatchEvent(Key(keys::esc));
    }
    DispatchEvent(Key(keys::ctrlZ));
    EXPECT_EQ(pc::windowTitle(), clean) << "the one undo took back the soldier";
}

TEST(Undo, SelectionsItTakesAwayFallBackToNone) {
    RunningEditor editor(ini, std::string(8192, '\xff'));
    DispatchEvent(Key(keys::i));
    DispatchEvent(ClickCell(20, 20));
    DispatchEvent(Key(keys::f1));
    EXPECT_EQ(cur_infantry, 1);
    DispatchEvent(Key(keys::ctrlZ));
    EXPECT_EQ(cur_infantry, -1);
    EXPECT_EQ(ScreenAt(20 * 7 + 3, 20 * 7 + 3), 242) << "the map redrawn without it";
    int text = 0;
    // Counts pixels of colour 0 in the panel's text area; a single one is enough, so the wording
    // may change.
    for (int y = 25; y < 39; ++y)
        for (int x = 505; x < 681; ++x) text += ScreenAt(x, y) == 0;
    EXPECT_GT(text, 0) << "the panel filled again: Press 'n' ...";
    DispatchEvent(Key(keys::ctrlY));
    EXPECT_EQ(ScreenAt(20 * 7 + 3, 20 * 7 + 3), 129);
    EXPECT_EQ(cur_infantry, -1) << "a redo makes nothing current";
    DispatchEvent(Key(keys::esc));

    DispatchEvent(Key(keys::t));
    DispatchEvent(Key(keys::f1));
    // 0 is "None" and 1 the t1 of the file, so the new trigger is 2.
    EXPECT_EQ(cur_trigger, 2);
    DispatchEvent(Key(keys::ctrlZ));
    EXPECT_EQ(cur_trigger, 0);
    EXPECT_EQ(num_triggers, 2);
}

TEST(Undo, RemovedRecordsComeBackWhereTheyStood) {
    RunningEditor editor(ini, std::string(8192, '\xff'));
    // Taken from the program's own writer, so the comparison at the end does not depend on how ini
    // is laid out.
    const std::string before = BuildIni();
    DispatchEvent(Key(keys::i));
    DispatchEvent(Key(keys::n));
    DispatchEvent(ClickCell(30, 30, 2));  // moved
    DispatchEvent(Key(keys::del));        // removed
    // A cell of -1 marks record 0 as removed. The undo has to restore both sides: the cell in
    // infdata and the record number in infantry, where NOCODE stands for nobody.
    EXPECT_EQ(infdata[0].cell, -1);
    DispatchEvent(Key(keys::ctrlZ));
    EXPECT_EQ(infdata[0].cell, 30 * 64 + 30);
    EXPECT_EQ(infantry[InfIndex(30, 30, 0)], 0);
    DispatchEvent(Key(keys::ctrlZ));
    EXPECT_EQ(infantry[InfIndex(10, 10, 0)], 0);
    EXPECT_EQ(infantry[InfIndex(30, 30, 0)], NOCODE);
    EXPECT_EQ(BuildIni(), before);
}

}  // namespace
