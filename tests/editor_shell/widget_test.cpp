/*
 * Builds the editor's widgets one at a time on a real page, feeds them made-up mouse and key
 * events and checks the pixels, the return values and the variables they change. The page is
 * filled with colour 0 before each test, so a pixel with another colour was drawn by that test. A
 * raised frame has colour 15 at the top and left and 4 at the bottom and right, an engraved or
 * pressed one the reverse. Order matters: drawing a button is what binds its shortcut, and drawing
 * a buffered window is what saves the page under it.
 */
#include "windw.h"

#include <pc/kit.h>
#include <pc/machine.h>

#include <gtest/gtest.h>

#include <string>

using namespace editor;

namespace kit = pc::kit;

namespace {

int Pixel(int x, int y) { return kit::screen()[size_t(y) * kit::screenWidth + size_t(x)]; }

EventMsg MouseAt(int x, int y, int button = 1) {
    EventMsg e;
    e.type = mouseEventType;
    e.mx = x;
    e.my = y;
    e.button = button;
    return e;
}

EventMsg Key(unsigned int code) {
    EventMsg e;
    e.type = keyEventType;
    e.key = code;
    return e;
}

class Widgets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, as are argv and the font below: startup and setFont receive their addresses,
        // which stay valid after this function returns. The started flag keeps startup to one call
        // even when the suite is repeated in one process.
        static char name[] = "editor_shell_tests";
        static char* argv[] = {name, nullptr};
        static bool started = false;
        if (!started) pc::startup(1, argv);
        started = true;
        kit::enter800();
        static kit::Font font = [] {
            kit::Font f{};
            f.width = 8;
            f.height = 14;
            // Sixteen bytes per character, of which rows 2 to 11 hold the character's own code as
            // the pixel pattern: different characters look different and a space stays blank.
            for (int c = 0; c < 256; ++c)
                for (int r = 2; r < 12; ++r) f.data[16 * c + r] = c == ' ' ? 0 : uint8_t(c);
            return f;
        }();
        kit::setFont(&font);
    }
    void SetUp() override { kit::fillPage(0); }
};

TEST_F(Widgets, WindowHasRaisedFrameFaceAndEngravedBorder) {
    // The right and bottom edges lie at x + 60 and y + 40, so the window covers 61 by 41 pixels.
    // The engraved border runs 10 pixels in from the edges.
    Windw w(100, 100, 60, 40, 1, 0);
    w.DrawWindow();
    struct Expect {
        const char* what;
        int x, y, colour;
    };
    const Expect expects[] = {
        {"top edge", 130, 100, 15},
        {"inner top edge", 130, 101, 15},
        {"left edge", 100, 120, 15},
        {"top right corner", 160, 100, 15},
        {"bottom left corner", 100, 140, 15},
        {"bottom edge", 130, 140, 4},
        {"inner bottom edge", 130, 139, 4},
        {"right edge", 160, 120, 4},
        {"face", 105, 105, 14},
        {"face corner", 158, 138, 14},
        {"engraved top", 130, 110, 4},
        {"engraved left", 110, 120, 4},
        {"engraved right", 150, 120, 15},
        {"engraved bottom", 130, 130, 15},
        {"outside", 161, 120, 0},
        {"below", 130, 141, 0},
    };
    for (const Expect& e : expects) EXPECT_EQ(Pixel(e.x, e.y), e.colour) << e.what;
}

TEST_F(Widgets, BufferedWindowPutsBackWhatWasUnderIt) {
    // A pattern in which neighbours differ, so that a patch put back one pixel off would show.
    for (int y = 200; y <= 260; ++y)
        for (int x = 200; x <= 280; ++x) kit::drawPoint(kit::set, (x * 7 + y) & 0xFF, x, y);
    std::vector<uint8_t> before(kit::screen(),
                                kit::screen() + kit::screenWidth * kit::screenHeight);
    {
        // The first draw saves the page. If the second saved again it would store the window's own
        // picture, and the destructor would put that back.
        Windw w(210, 210, 50, 30, 0, 1);
        w.DrawWindow();
        w.DrawWindow();  // drawn twice: still the screen from before the first
        EXPECT_EQ(Pixel(230, 220), 14);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), kit::screen()));
    {
        Windw never(210, 210, 50, 30, 0, 1);  // destroyed undrawn: puts nothing back
        kit::fillBox(kit::set, 9, 210, 210, 260, 240);
    }
    EXPECT_EQ(Pixel(230, 220), 9);
}

TEST_F(Widgets, ClickTestsAreStrictlyInside) {
    // Strictly inside is x from 101 to 149 and y from 101 to 119. Button 3 counts as a click but
    // as neither left nor right.
    Tile t(100, 100, 50, 20, 3);
    struct Case {
        int x, y, button;
        int clicked, left, right;
    };
    const Case cases[] = {
        {100, 110, 1, 0, 0, 0}, {101, 110, 1, 1, 1, 0}, {149, 110, 2, 1, 0, 1},
        {150, 110, 1, 0, 0, 0}, {120, 100, 1, 0, 0, 0}, {120, 119, 1, 1, 1, 0},
        {120, 120, 2, 0, 0, 0}, {120, 110, 3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const EventMsg e = MouseAt(c.x, c.y, c.button);
        EXPECT_EQ(t.Clicked(e), c.clicked) << c.x << "," << c.y;
        EXPECT_EQ(t.LeftClicked(e), c.left) << c.x << "," << c.y;
        EXPECT_EQ(t.RightClicked(e), c.right) << c.x << "," << c.y;
    }
    EXPECT_EQ(t.Clicked(Key(0x1C0D)), 0);
}

TEST_F(Widgets, TileDrawsItsColourInsideTheEngravedFrame) {
    Tile t(300, 300, 100, 60, 42);
    t.DrawTile();
    EXPECT_EQ(Pixel(350, 301), 15);
    EXPECT_EQ(Pixel(301, 330), 15);
    EXPECT_EQ(Pixel(350, 359), 4);
    EXPECT_EQ(Pixel(399, 330), 4);
    EXPECT_EQ(Pixel(305, 305), 42);
    EXPECT_EQ(Pixel(350, 310), 4);
    EXPECT_EQ(Pixel(390, 330), 15);
    EXPECT_EQ(Pixel(350, 330), 42);
    EXPECT_EQ(Pixel(300, 300), 0) << "the tile has no outer frame line";
}

TEST_F(Widgets, ButtonLabelsBindTheirShortcutsWhenDrawn) {
    struct Case {
        const char* label;
        unsigned int key;
        bool isLong;
    };
    // The shortcut comes from the label: certain words take a fixed key, and a caret takes the
    // letter after it in lower case. The low byte of 0x2064 is 0x64, 'd', and that of 0x1F73 is
    // 0x73, 's'.
    const Case answering[] = {
        {"OK", 0x1C0D, false},     {"Yes", 0x1C0D, false},  {"No", 0x011B, false},
        {"CANCEL", 0x011B, false}, {"CLOSE", 0x011B, true}, {"^Delete", 0x2064, false},
        {"^Save", 0x1F73, true},   {"OK", 0x1C0D, true},
    };
    for (const Case& c : answering) {
        if (c.isLong) {
            LongButton b(100, 100, c.label);
            EXPECT_EQ(b.Clicked(Key(c.key)), 0) << c.label << " before drawing";
            b.DrawWindow();
            EXPECT_EQ(b.Clicked(Key(c.key)), 1) << c.label;
        } else {
            Button b(100, 100, c.label);
            EXPECT_EQ(b.Clicked(Key(c.key)), 0) << c.label << " before drawing";
            b.DrawWindow();
            EXPECT_EQ(b.Clicked(Key(c.key)), 1) << c.label;
        }
    }
    LongButton yes(100, 100, "Yes");
    yes.DrawWindow();
    EXPECT_EQ(yes.Clicked(Key(0x1C0D)), 0) << "a long Yes does not take Enter";
    Button plain(100, 100, "Go");
    plain.DrawWindow();
    EXPECT_EQ(plain.Clicked(Key(0x1C0D)), 0);
    EXPECT_EQ(plain.Clicked(MouseAt(120, 110)), 1);
    EXPECT_EQ(plain.Clicked(MouseAt(120, 110, 2)), 0);
}

TEST_F(Widgets, CaretIsNotShown) {
    Button marked(100, 100, "^Delete");
    Button bare(300, 100, "Delete");
    marked.DrawWindow();
    bare.DrawWindow();
    for (int y = 100; y <= 124; ++y)
        for (int x = 0; x <= 55; ++x)
            ASSERT_EQ(Pixel(100 + x, y), Pixel(300 + x, y)) << x << "," << y - 100;
    // Centred: "Delete" starts at x + 55 / 2 - 4 * 6.
    EXPECT_EQ(Pixel(100 + 27 - 24 - 1, 110), 14);
}

TEST_F(Widgets, HotWordEraseAndClickFollowTheLastText) {
    HotWord word(200, 200, 0, 15, "");
    word.DrawWord("Infantry");
    int lit = 0;
    // Characters are 8 wide: "Infantry" covers x from 200 to 263 and "Unit" 200 to 231, so 232 to
    // 263 belongs to the longer word alone.
    for (int x = 232; x < 264; ++x) lit += Pixel(x, 206) != 0;
    EXPECT_GT(lit, 0);
    word.DrawWord("Unit");
    for (int x = 232; x <= 264; ++x) ASSERT_EQ(Pixel(x, 206), 0) << "old text erased at " << x;
    // The click box has shrunk to the new word, 201 to 231 here; 240 lay inside the old one.
    EXPECT_EQ(word.LClicked(MouseAt(231, 207)), 1);
    EXPECT_EQ(word.LClicked(MouseAt(232, 207)), 0);
    EXPECT_EQ(word.LClicked(MouseAt(240, 207)), 0);
    EXPECT_EQ(word.RClicked(MouseAt(210, 207, 2)), 1);
    EXPECT_EQ(word.LClicked(MouseAt(210, 207, 2)), 0);
    EXPECT_EQ(word.LClicked(MouseAt(200, 207)), 0);
    EXPECT_EQ(word.LClicked(MouseAt(210, 214)), 0);
}

TEST_F(Widgets, TextFieldsKeepWhatFits) {
    const std::string longText(60, 'x');
    HotWord word(0, 0, 0, 15, longText.c_str());
    EXPECT_EQ(std::string(word.text), std::string(27, 'x'));
    Button b(0, 0, "TOOLONGLABEL");
    EXPECT_EQ(std::string(b.label), "TOOLONG");
}

TEST_F(Widgets, ListItemAnswersInItsFixedBox) {
    ListItem item(100, 300, 14, 15, "E1", 7);
    int var = -1;
    // The item answers before it was ever drawn, and writes its 7 to var only on a hit; after a
    // miss var keeps its -1.
    EXPECT_EQ(item.Clicked(MouseAt(110, 310), var), 1);
    EXPECT_EQ(var, 7);
    var = -1;
    EXPECT_EQ(item.Clicked(MouseAt(117, 310), var), 0) << "box is 16 wide";
    EXPECT_EQ(item.Clicked(MouseAt(110, 310, 2), var), 0);
    EXPECT_EQ(var, -1);
    item.DrawLItem();
    EXPECT_EQ(item.text_w, 16);
}

TEST_F(Widgets, SpinButtonsNeverReachTheirLimit) {
    struct Case {
        bool add;
        long num, value, step;
        int result;
        long after;
    };
    // A press is refused when its result would reach the limit: 7 - 1 = 6 stays above 5, 6 - 1 = 5
    // does not. In the last row, the lowest 32-bit value minus 1 would wrap to 2147483647, above
    // the limit 0, if it were subtracted in 32 bits first.
    const Case cases[] = {
        {false, 5, 5, 1, 0, 5},
        {false, 6, 5, 1, 0, 6},
        {false, 7, 5, 1, 1, 6},
        {true, 9, 10, 1, 0, 9},
        {true, 8, 10, 1, 1, 9},
        {true, 0, 100, 10, 1, 10},
        {false, -2147483647L - 1, 0, 1, 0, -2147483647L - 1},
    };
    for (const Case& c : cases) {
        long num = c.num;
        int result;
        if (c.add) {
            AddButton b(400, 400, 14, 0, 420, 400);
            result = b.Clicked(0, MouseAt(405, 405), num, c.value, c.step);
        } else {
            MinusButton b(400, 400, 14, 0, 420, 400);
            result = b.Clicked(0, MouseAt(405, 405), num, c.value, c.step);
        }
        EXPECT_EQ(result, c.result) << (c.add ? "add " : "minus ") << c.num;
        EXPECT_EQ(num, c.after) << (c.add ? "add " : "minus ") << c.num;
    }
    long num = 7;
    MinusButton outside(400, 400, 14, 0, 420, 400);
    // The limit 0 would allow 7 to become 6, so the refusal comes from x = 400, the edge itself.
    EXPECT_EQ(outside.Clicked(0, MouseAt(400, 405), num, 0, 1), 0);
    EXPECT_EQ(num, 7);
}

TEST_F(Widgets, SpinPressSinksTheFrameAndShiftsTheFace) {
    AddButton add(300, 300, 14, 0, 320, 300);
    MinusButton minus(350, 300, 14, 0, 370, 300);
    long num = 0;
    add.DrawButton(num);
    minus.DrawButton(num);
    kit::drawPoint(kit::set, 77, 302, 302);
    kit::drawPoint(kit::set, 77, 352, 302);
    add.ClickAddButton();
    minus.ClickMinusButton();
    for (int x : {300, 350}) {
        EXPECT_EQ(Pixel(x + 3, 303), 77) << x << ": face moved down and right";
        EXPECT_EQ(Pixel(x + 5, 300), 4) << x << ": top edge";
        EXPECT_EQ(Pixel(x, 305), 4) << x << ": left edge";
        EXPECT_EQ(Pixel(x + 5, 310), 15) << x << ": bottom edge";
        EXPECT_EQ(Pixel(x + 10, 305), 15) << x << ": right edge";
        EXPECT_EQ(Pixel(x + 9, 305), 15) << x << ": inner right edge";
    }
}

TEST_F(Widgets, RadioAndBinaryWordsFollowTheirVariable) {
    RadioButton radio(500, 500, 14, 140, 3);
    int var = 1;
    radio.DrawRadio(var);
    EXPECT_EQ(Pixel(502, 502), 14);
    // The click sets var to the button's own value, 3, and redraws at once, with no DrawRadio in
    // between.
    EXPECT_EQ(radio.Clicked(MouseAt(505, 505), var), 1);
    EXPECT_EQ(var, 3);
    EXPECT_EQ(Pixel(502, 502), 140);
    EXPECT_EQ(Pixel(502, 498), 0) << "outline";

    BinWord bin(600, 500, 0, 15, "Off", "On");
    long flag = 0;
    EXPECT_EQ(bin.LClicked(MouseAt(605, 505), flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(std::string(bin.text), "On");
    EXPECT_EQ(bin.RClicked(MouseAt(605, 505, 2), flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(std::string(bin.text), "Off");
    // "Off" is 3 * 8 = 24 pixels wide, so x = 625 is past it.
    EXPECT_EQ(bin.LClicked(MouseAt(625, 505), flag), 0) << "beyond the text";
}

}  // namespace
