/*
 * Exercises the text-mode toolkit on the pc layer: string and number helpers are checked by value,
 * while the screen tests call the drawing functions and read characters and attributes back from
 * pc::video::textMemory(). The layer is started once, before the first test, and the Screen
 * fixture then brings the keyboard queue, video mode, write path and screen to a known state ahead
 * of each screen test. Keys have to be pushed before the call that reads them, because message
 * boxes and the line editor take their input while the call runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "text.h"
#include "textkit.h"
#include "viewers.h"

namespace {

namespace key = pc::keyboard::key;

class Machine : public ::testing::Environment {
public:
    void SetUp() override {
        // argv needs writable strings, so the name is an array and not a literal. Static storage
        // keeps both pointers valid after SetUp returns, and the null ends the list as it does in
        // main's argv.
        static char name[] = "braxel_unit_tests";
        static char* argv[] = {name, nullptr};
        pc::startup(1, argv);
    }
};
// The initialiser registers the environment before main runs. gtest takes ownership of the object
// and deletes it.
const auto* machine = ::testing::AddGlobalTestEnvironment(new Machine);

// Columns and rows count from 1. A cell is two bytes, the character and then its attribute, in
// rows of 80: column 12 of row 7 is cell 6 * 80 + 11 = 491, so its character is byte 982 and its
// attribute byte 983.
char charAt(int column, int row) {
    return char(pc::video::textMemory()[((row - 1) * 80 + column - 1) * 2]);
}
uint8_t attrAt(int column, int row) {
    return pc::video::textMemory()[((row - 1) * 80 + column - 1) * 2 + 1];
}
// Both ends are included: columns 12 to 16 give five characters.
std::string rowText(int row, int from = 1, int to = 80) {
    std::string s;
    for (int c = from; c <= to; ++c) s.push_back(charAt(c, row));
    return s;
}

class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        // A key left over from an earlier test would answer the next box or field that waits for
        // one.
        pc::keyboard::flush();
        pc::video::setMode(pc::video::modeText);
        textMode();
        // Some tests end with direct writing off, so it has to be switched on again here.
        setDirectWrite(true);
        clearScreen();
    }
};

// ---------------------------------------------------------------- utilities

TEST(TextUtilities, PaddingAndCentring) {
    struct Case {
        std::string got, want;
    };
    // Padding leaves a text that is already too long as it is; cut is the one that shortens. With
    // an odd number of blanks centre puts the extra one on the right: "ab" in 7 has 5 to share,
    // two before and three after. padMarked counts visible characters only, here A and b, so two
    // blanks fill the width of 4. withBackslash reduces a run of trailing separators to one and
    // leaves an empty path empty.
    const Case cases[] = {
        {padRight("ab", 5), "ab   "},
        {padRight("abcdef", 3), "abcdef"},
        {padLeft("ab", 5), "   ab"},
        {centre("ab", 7), "  ab   "},
        {centre("abc", 7), "  abc  "},
        {centre("Press any key...", 16), "Press any key..."},
        {centre("x", 0), "x"},
        {padMarked("\x1b\x01"
                   "A"
                   "\x1b@"
                   "b",
                   4),
         "\x1b\x01"
         "A"
         "\x1b@"
         "b  "},
        {repeatChar('-', 3), "---"},
        {cut("abcdef", 4), "abcd"},
        {decimal(-42), "-42"},
        {decimalZeros(7, 3), "007"},
        {decimalZeros(1234, 3), "1234"},
        {hexByte(0x0A), "0A"},
        {hexWord(0xBEEF), "BEEF"},
        {hexLong(0x0012ABCD), "0012ABCD"},
        {upperCase("mix.inf 1a"), "MIX.INF 1A"},
        {trimRight("  a b  "), "  a b"},
        {trimLeft("  a b  "), "a b  "},
        {trim("\t a \t"), "\t a \t"},  // only spaces are trimmed
        {stripComment("Key=1 ; note"), "Key=1 "},
        {withBackslash("C:\\GAMES\\\\"), "C:\\GAMES\\"},
        {withBackslash("/tmp/x//"), "/tmp/x/"},
        {withBackslash("/"), "/"},
        {withBackslash(""), ""},
        {letterLabel('A'), "(A)scii"},
        {letterLabel('P'), "(P)alette"},
        {letterLabel('Q'), "(Q)"},
        {markedLetterLabel('H'),
         "\x1b\x01"
         "H"
         "\x1b@"
         "ex"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // Four bytes here are not ESC pairs of the first two kinds plus one last pair: the three pairs
    // take six of the nine bytes, which leaves A, b and c.
    EXPECT_EQ(visibleLength("\x1b\x01"
                            "A"
                            "\x1b@"
                            "bc\x1b\x1b"),
              3u);  // ESC's code byte is never an ESC
}

TEST(TextUtilities, ParseHex) {
    struct Case {
        const char* text;
        int error;
        uint32_t value;
    };
    // The error is 0 or the position, from 1, of the first character that cannot be taken: the G
    // of "12G4" gives 3, the ninth digit of "100000000" gives 9, and an empty text gives 1. A
    // final H is accepted in either case but needs a digit before it. Leading zeros do not count
    // towards the 32 bits, so the ten digits of "00000000FF" pass.
    const Case cases[] = {
        {"1a2bH", 0, 0x1A2B},
        {"1A2Bh", 0, 0x1A2B},
        {"0", 0, 0},
        {"FFFFFFFF", 0, 0xFFFFFFFF},
        {"00000000FF", 0, 0xFF},
        {"", 1, 0},
        {"H", 1, 0},
        {"12G4", 3, 0},
        {"1 2", 2, 0},
        {"-1", 1, 0},
        {"100000000", 9, 0},  // more than 32 bits
    };
    for (const Case& c : cases) {
        uint32_t v = 0;
        EXPECT_EQ(parseHex(c.text, v), c.error) << c.text;
        // The value is compared only on success; what a refused text leaves in v is not part of
        // the rule.
        if (c.error == 0) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(TextUtilities, ParseDecimal) {
    int64_t v = 0;
    EXPECT_TRUE(parseDecimal("110", v));
    EXPECT_EQ(v, 110);
    // 99999999999 would fit in an int64_t, so its refusal shows that the accepted range is
    // narrower than the type of v.
    for (const char* bad : {"", "-", "1x", "x1", " 1", "99999999999"})
        EXPECT_FALSE(parseDecimal(bad, v)) << bad;
}

TEST(BoxGeometry, MessageBoxes) {
    struct Case {
        size_t longest;
        int lines;
        TextWindow frame;
    };
    // The frame is 6 columns wider than the longest line and centred in 80. The 16 characters of
    // the key prompt set the least width, 16 + 6 = 22, and 74 is the longest line that still fits,
    // since 74 + 6 = 80. The top stays at row 9 and a second line moves the bottom from 14 to 15.
    const Case cases[] = {
        {5, 1, {29, 9, 50, 14}},   // shorter than "Press any key...": 22 wide
        {30, 1, {22, 9, 57, 14}},  // 36 wide from column 22
        {16, 2, {29, 9, 50, 15}},
        {74, 2, {1, 9, 80, 15}},
    };
    for (const Case& c : cases) {
        const TextWindow f = messageBoxFrame(c.longest, c.lines);
        EXPECT_EQ(f.x1, c.frame.x1) << c.longest;
        EXPECT_EQ(f.x2, c.frame.x2) << c.longest;
        EXPECT_EQ(f.y1, c.frame.y1);
        EXPECT_EQ(f.y2, c.frame.y2);
    }
}

// ---------------------------------------------------------------- screen

TEST_F(Screen, PutTextGoesThroughTheWindowInBothWays) {
    for (bool direct : {true, false}) {
        clearScreen();
        setDirectWrite(direct);
        // Positions are relative to the window: (2, 2) in a window whose corner is (11, 6) is
        // screen column 12, row 7. The five letters end at column 16, so column 17 must keep its
        // old attribute.
        setWindow(11, 6, 20, 8);
        setTextAttribute(0x1E);
        putText(2, 2, "hello");
        EXPECT_EQ(rowText(7, 12, 16), "hello") << direct;
        EXPECT_EQ(attrAt(12, 7), 0x1E);
        EXPECT_EQ(attrAt(17, 7), colour::normal);
        // The next pass begins with clearScreen and expects the normal attribute at column 17, so
        // window and colour go back first.
        fullWindow();
        setTextAttribute(colour::normal);
    }
}

TEST_F(Screen, CursorOutputWrapsAtTheWindowEdge) {
    setDirectWrite(false);
    setWindow(1, 1, 5, 2);
    // From column 4 of a window 5 wide only two cells are left, and the rest continues at the left
    // edge of its next row.
    putText(4, 1, "abcd");
    EXPECT_EQ(rowText(1, 4, 5), "ab");
    EXPECT_EQ(rowText(2, 1, 2), "cd");
    fullWindow();
}

TEST_F(Screen, DirectWritesStopAtTheLastCell) {
    // The last two cells of the screen take "ab"; the other four letters would land beyond the 80
    // * 25 * 2 = 4000 bytes of the page.
    putText(79, 25, "abcdef");
    EXPECT_EQ(rowText(25, 79, 80), "ab");
}

TEST_F(Screen, MarkedTextSwitchesAndRestoresAttributes) {
    struct Case {
        std::string text;
        uint8_t start;
        std::vector<uint8_t> attrs;  // one per visible character
    };
    // The codes 0x01, 0x02 and 0x0E change the low four bits only: 0x01 over 0x70 gives 0x71, and
    // 0x0E over 0x4F gives 0x4E. 0xCF sets the whole attribute, less its top bit, to 0x4F. The
    // code @ returns to the attribute in force when the call began.
    const Case cases[] = {
        {"a\x1b\x01"
         "b\x1b@"
         "c",
         0x70,
         {0x70, 0x71, 0x70}},
        {"\x1b\xCF"
         "x\x1b\x0E"
         "y",
         0x07,
         {0x4F, 0x4E}},  // attribute, then foreground only
        {"\x1b\x02"
         "never reset",
         0x70, std::vector<uint8_t>(11, 0x72)},
    };
    for (const Case& c : cases) {
        clearScreen();
        setTextAttribute(c.start);
        putMarkedText(3, 4, c.text);
        // Text that never resets its colour must not change the colour of later output.
        EXPECT_EQ(textAttribute(), c.start);
        for (size_t i = 0; i < c.attrs.size(); ++i)
            EXPECT_EQ(attrAt(3 + int(i), 4), c.attrs[i]) << i;
        EXPECT_EQ(int(visibleLength(c.text)), int(c.attrs.size()));
    }
}

TEST_F(Screen, BoxesFrameAndRestore) {
    setTextAttribute(0x1F);
    // Row 10 runs through the middle of the box, so it shows whether the cells under the frame and
    // its inside come back.
    putText(1, 10, std::string(80, 'z'));
    setTextAttribute(colour::normal);
    SavedBox box = openBox(5, 9, 12, 11);
    // The frame uses the single-line characters of code page 437. They lie above 127, where a
    // plain char may be negative, hence the casts.
    EXPECT_EQ(uint8_t(charAt(5, 9)), 218);
    EXPECT_EQ(uint8_t(charAt(12, 9)), 191);
    EXPECT_EQ(uint8_t(charAt(5, 11)), 192);
    EXPECT_EQ(uint8_t(charAt(12, 11)), 217);
    EXPECT_EQ(uint8_t(charAt(8, 9)), 196);
    EXPECT_EQ(uint8_t(charAt(5, 10)), 179);
    EXPECT_EQ(rowText(10, 6, 11), "      ");
    putText(1, 1, "in");  // window is the inside of the frame
    EXPECT_EQ(rowText(10, 6, 7), "in");
    closeBox(box);
    EXPECT_EQ(rowText(10), std::string(80, 'z'));
    EXPECT_EQ(attrAt(6, 10), 0x1F);
    // Closing also widens the window from the inside of the frame again.
    EXPECT_EQ(currentWindow().x1, 1);
    closeBox(box);  // a second close does nothing
}

TEST_F(Screen, MessageBoxWaitsForOneKeyAndRestores) {
    // The box starts at row 9 and reaches at least to row 14, so it covers part of this row while
    // it is open.
    putText(1, 12, std::string(80, 'q'));
    pc::keyboard::push(key::Down);  // an extended key counts as one
    pc::keyboard::push(uint16_t('x'));
    messageBox("Empty File !", "Nothing to view.");
    EXPECT_EQ(rowText(12), std::string(80, 'q'));
    EXPECT_TRUE(pc::keyboard::keyWaiting());
    EXPECT_EQ(pc::keyboard::readKey(), uint16_t('x'));
}

TEST_F(Screen, LongTextsStayInsideTheirBox) {
    for (int row = 1; row <= 25; ++row) putText(1, row, std::string(80, 'q'));
    pc::keyboard::push(key::Enter);
    // The first line has 150 characters, far more than the 74 a box can hold. Each row is compared
    // because an overrun could wrap into rows that closing the box does not restore.
    messageBox("Error reading file : /" + std::string(120, 'x') + "/end.mix", "Disk read error");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(row), std::string(80, 'q')) << row;

    setWindow(1, 1, 10, 1);
    // Three cells are left from column 8, so direct writing cuts the text after "abc"; it does not
    // wrap as cursor output does.
    putText(8, 1, "abcdef");
    fullWindow();
    EXPECT_EQ(rowText(1, 7, 11), "qabcq");
    EXPECT_EQ(rowText(2, 1, 3), "qqq");
}

// ---------------------------------------------------------------- editLine

uint16_t code(char c) { return *pc::keyboard::codeForName(std::string(1, c)); }

struct EditCase {
    // It also becomes the end of the gtest name, so it must be unique and consist of letters and
    // digits.
    const char* name;
    std::string start;
    int width;
    std::vector<uint16_t> keys;
    std::string result;
    // What editLine returns: true after Esc, false after Enter or when the text was too long to
    // edit.
    bool cancelled;
};

// gtest finds this by argument-dependent lookup and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditLine : public Screen, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditLine, Behaviour) {
    const EditCase& c = GetParam();
    // The whole sequence is queued up front, so a case that gets as far as editing must end in
    // Enter or Esc.
    for (uint16_t k : c.keys) pc::keyboard::push(k);
    gotoXY(10, 5);
    std::string text = c.start;
    EXPECT_EQ(editLine(text, c.width), c.cancelled);
    EXPECT_EQ(text, c.result);
    EXPECT_FALSE(pc::keyboard::keyWaiting()) << "keys left over";
    if (c.start.size() > size_t(c.width)) return;  // nothing drawn
    // The field shows the text in the highlight colour (the input colour
    // only while untouched), padded to the width.
    EXPECT_EQ(rowText(5, 10, 10 + c.width - 1), padRight(text, size_t(c.width)));
    // After Esc the start text is back in the input colour, and an empty field has no character to
    // compare.
    if (!text.empty() && !c.cancelled) {
        EXPECT_EQ(attrAt(10, 5), colour::highlight);
    }
    EXPECT_EQ(attrAt(10 + c.width - 1, 5), colour::highlight);
    EXPECT_EQ(textAttribute(), colour::normal);
}

// A character typed first replaces the prefilled text, while a cursor key keeps it. The cursor
// starts at the end, so Left on "OLD" stops before the D and x gives "OLxD". Ins switches from
// inserting to overwriting. In DelAndBackspace, Home, Right and Del take the b out of "abcd", then
// End and Backspace the d, which leaves "ac".
INSTANTIATE_TEST_SUITE_P(
    TextKit, EditLine,
    ::testing::Values(
        EditCase{"TypingReplacesPrefilledText",
                 "OLD.TXT",
                 12,
                 {code('n'), code('e'), code('w'), key::Enter},
                 "new",
                 false},
        EditCase{
            "LeftFirstKeepsTheText", "OLD", 12, {key::Left, code('x'), key::Enter}, "OLxD", false},
        EditCase{"HomeThenType", "abc", 12, {key::Home, code('1'), key::Enter}, "1abc", false},
        EditCase{"OverwriteReplacesUnderCursor",
                 "abc",
                 12,
                 {key::Home, key::Ins, code('X'), code('Y'), key::Enter},
                 "XYc",
                 false},
        EditCase{"OverwriteAtEndAppends",
                 "ab",
                 12,
                 {key::End, key::Ins, code('c'), key::Enter},
                 "abc",
                 false},
        EditCase{"DelAndBackspace",
                 "abcd",
                 12,
                 {key::Home, key::Right, key::Del, key::End, key::Backspace, key::Enter},
                 "ac",
                 false},
        EditCase{"BackspaceAtStartDoesNothing",
                 "",
                 12,
                 {key::Backspace, code('a'), key::Enter},
                 "a",
                 false},
        EditCase{"FullFieldBeepsAndKeepsText",
                 "",
                 3,
                 {code('a'), code('b'), code('c'), code('d'), key::Enter},
                 "abc",
                 false},
        EditCase{"BracesAndTildeAreRefused",
                 "",
                 8,
                 {code('{'), code('|'), code('}'), code('~'), code('z'), key::Enter},
                 "z",
                 false},
        EditCase{
            "EscRestoresTheOriginal", "KEEP", 12, {code('x'), code('y'), key::Esc}, "KEEP", true},
        EditCase{"RightStopsAtTheEnd",
                 "ab",
                 12,
                 {key::Right, key::Right, code('c'), key::Enter},
                 "abc",
                 false},
        EditCase{"TooLongReturnsAtOnce", "abcdef", 3, {}, "abcdef", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Screen, EditLineFieldColours) {
    // Before any key the prefilled text is in the input colour over a field
    // in the highlight colour; Esc draws it back that way.
    pc::keyboard::push(key::Esc);
    gotoXY(20, 3);
    std::string text = "AB";
    EXPECT_TRUE(editLine(text, 5));
    EXPECT_EQ(attrAt(20, 3), colour::input);
    EXPECT_EQ(attrAt(21, 3), colour::input);
    EXPECT_EQ(attrAt(22, 3), colour::highlight);
    EXPECT_EQ(attrAt(24, 3), colour::highlight);
    // The field covers columns 20 to 24, so this is the first cell it must leave alone.
    EXPECT_EQ(attrAt(25, 3), colour::normal);
}

TEST_F(Screen, EditLineBeepsOnAFullField) {
    // The counter is not reset between tests, so only the difference counts.
    const unsigned before = beepCount();
    pc::keyboard::push(code('a'));
    pc::keyboard::push(code('b'));
    pc::keyboard::push(key::Enter);
    gotoXY(1, 1);
    std::string text;
    editLine(text, 1);
    EXPECT_EQ(text, "a");
    EXPECT_EQ(beepCount(), before + 1);
}

}  // namespace
