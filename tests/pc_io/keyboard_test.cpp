/*
 * Checks how key names become 16-bit key codes and how the key queue hands codes back. A code has
 * the scan code in its high byte and the character in its low byte, which is 0 for keys such as F1
 * that have none. One table pins names to literal codes, a loop works out the letter codes from
 * their scan codes, and another test ties the named constants to the same lookup. Names that give
 * no code must return an empty optional, because 0 is itself a valid result. The queue test needs
 * no script: it pushes codes and reads them back.
 */
#include <gtest/gtest.h>

#include "pc/keyboard.h"

namespace kb = pc::keyboard;

// Upper and lower case differ for a plain letter ("a" is 0x1E61, "A" is 0x1E41) but not with Ctrl
// or Alt, nor in longer names such as "ENTER". In "Alt--" the last dash is the key itself. A name
// starting with 0x is taken as the code, so "0x0" succeeds with 0.
TEST(KeyNames, GiveTheCodesOfAUsKeyboard) {
    const struct {
        const char* name;
        uint16_t code;
    } cases[] = {
        {"Esc", 0x011B},
        {"Enter", 0x1C0D},
        {"Backspace", 0x0E08},
        {"Tab", 0x0F09},
        {"Shift-Tab", 0x0F00},
        {"Space", 0x3920},
        {"Up", 0x4800},
        {"Down", 0x5000},
        {"Left", 0x4B00},
        {"Right", 0x4D00},
        {"Home", 0x4700},
        {"End", 0x4F00},
        {"PgUp", 0x4900},
        {"PgDn", 0x5100},
        {"Ins", 0x5200},
        {"Del", 0x5300},
        {"F1", 0x3B00},
        {"F2", 0x3C00},
        {"F10", 0x4400},
        {"F11", 0x8500},
        {"F12", 0x8600},
        {"Shift-F1", 0x5400},
        {"Ctrl-F1", 0x5E00},
        {"Alt-F1", 0x6800},
        {"Shift-F10", 0x5D00},
        {"Ctrl-F10", 0x6700},
        {"Alt-F10", 0x7100},
        {"Shift-F12", 0x8800},
        {"Ctrl-F12", 0x8A00},
        {"Alt-F12", 0x8C00},
        {"Ctrl-Home", 0x7700},
        {"Ctrl-End", 0x7500},
        {"Ctrl-PgUp", 0x8400},
        {"Ctrl-PgDn", 0x7600},
        {"Ctrl-Left", 0x7300},
        {"Ctrl-Right", 0x7400},
        {"a", 0x1E61},
        {"A", 0x1E41},
        {"Shift-a", 0x1E41},
        {"z", 0x2C7A},
        {"q", 0x1071},
        {"m", 0x326D},
        {"7", 0x0837},
        {"0", 0x0B30},
        {"=", 0x0D3D},
        {"+", 0x0D2B},
        {"-", 0x0C2D},
        {"_", 0x0C5F},
        {"!", 0x0221},
        {"@", 0x0340},
        {"Shift-1", 0x0221},
        {"/", 0x352F},
        {"?", 0x353F},
        {".", 0x342E},
        {",", 0x332C},
        {";", 0x273B},
        {"'", 0x2827},
        {"\"", 0x2822},
        {"\\", 0x2B5C},
        {"[", 0x1A5B},
        {"]", 0x1B5D},
        {"`", 0x2960},
        {"~", 0x297E},
        {"#", 0x0423},
        {"Alt-0", 0x8100},
        {"Alt-1", 0x7800},
        {"Alt-9", 0x8000},
        {"Alt--", 0x8200},
        {"Alt-=", 0x8300},
        {"Alt-A", 0x1E00},
        {"Alt-a", 0x1E00},
        {"Alt-X", 0x2D00},
        {"Ctrl-W", 0x1117},
        {"Ctrl-w", 0x1117},
        {"Ctrl-A", 0x1E01},
        {"Ctrl-Z", 0x2C1A},
        {"Ctrl-Enter", 0x1C0A},
        {"Ctrl-Backspace", 0x0E7F},
        {"Ctrl-2", 0x0300},
        {"Ctrl-Shift-S", 0x1F13},
        {"Alt-Ctrl-Del", 0xA300},
        {"0x1E61", 0x1E61},
        {"0X011b", 0x011B},
        {"0x0", 0x0000},
        {"esc", 0x011B},
        {"ENTER", 0x1C0D},
        {"pgdn", 0x5100},
        {"Delete", 0x5300},
        {"Escape", 0x011B},
        {"shift-tab", 0x0F00},
        {"F3", 0x3D00},
        {"F4", 0x3E00},
        {"F5", 0x3F00},
        {"F6", 0x4000},
        {"F7", 0x4100},
        {"F8", 0x4200},
        {"F9", 0x4300},
        {"Alt-2", 0x7900},
        {"Alt-5", 0x7C00},
        {"Alt-8", 0x7F00},
        {"Alt-E", 0x1200},
        {"Alt-F", 0x2100},
        {"Alt-I", 0x1700},
        {"Alt-Backspace", 0x0E00},
        {"Alt-Enter", 0x1C00},
        {"Alt-Esc", 0x0100},
        {"Ctrl-[", 0x1A1B},
        {"Ctrl-\\", 0x2B1C},
        {"Ctrl-Tab", 0x9400},
        {"Ctrl-Up", 0x8D00},
        {"Ctrl-Down", 0x9100},
        {"Ctrl-Del", 0x9300},
        {"Shift-Enter", 0x1C0D},
        {"Shift-Backspace", 0x0E08},
    };
    for (const auto& c : cases) {
        auto code = kb::codeForName(c.name);
        // Stops the test at a name without a code, since the next line dereferences the optional.
        ASSERT_TRUE(code.has_value()) << c.name;
        EXPECT_EQ(*code, c.code) << c.name << std::hex << " gave 0x" << *code;
    }
}

TEST(KeyNames, EveryLetterWithCtrlAndShift) {
    // Scan codes of a to z.
    const int scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) {
        std::string lower(1, char('a' + i)), upper(1, char('A' + i));
        EXPECT_EQ(kb::codeForName(lower), scans[i] << 8 | ('a' + i)) << lower;
        EXPECT_EQ(kb::codeForName(upper), scans[i] << 8 | ('A' + i)) << upper;
        // Ctrl gives the letter's place in the alphabet as the character: for C, i is 2, so the
        // code is 0x2E03, against 0x2E63 for c, 0x2E43 for C and 0x2E00 with Alt.
        EXPECT_EQ(kb::codeForName("Ctrl-" + upper), scans[i] << 8 | (i + 1)) << upper;
        EXPECT_EQ(kb::codeForName("Alt-" + lower), scans[i] << 8) << lower;
    }
}

TEST(KeyNames, UnknownNamesAndMissingCombinations) {
    // Covers a modifier with no key, digits that have no Ctrl code (Ctrl-2 does have one), hex
    // that is empty, malformed or wider than 16 bits, and a byte outside ASCII.
    for (const char* name : {"", "Shift-", "Ctrl-1", "Ctrl-7", "F13", "Enterr", "0x", "0x12345",
                             "0xZZ", "Hyper-a", "ab", "\xE9"})
        EXPECT_FALSE(kb::codeForName(name).has_value()) << name;
}

TEST(KeyNames, ModifiersForAWindowBackEnd) {
    EXPECT_EQ(kb::codeForKey("a", kb::shift), 0x1E41);
    // When modifiers are combined, Ctrl wins over Shift and Alt wins over Ctrl: the low byte is
    // 0x01 here and 0 on the next line.
    EXPECT_EQ(kb::codeForKey("a", kb::shift | kb::ctrl), 0x1E01);
    EXPECT_EQ(kb::codeForKey("a", kb::ctrl | kb::alt), 0x1E00);
    EXPECT_EQ(kb::codeForKey("F5", 0), 0x3F00);
    EXPECT_EQ(kb::codeForKey("1", kb::shift), 0x0221);
    EXPECT_FALSE(kb::codeForKey("1", kb::ctrl).has_value());
}

TEST(KeyNames, NamedConstantsAgreeWithTheTable) {
    const struct {
        const char* name;
        uint16_t code;
    } cases[] = {
        {"Esc", kb::key::Esc},
        {"Enter", kb::key::Enter},
        {"Backspace", kb::key::Backspace},
        {"Tab", kb::key::Tab},
        {"Shift-Tab", kb::key::ShiftTab},
        {"Space", kb::key::Space},
        {"Up", kb::key::Up},
        {"Down", kb::key::Down},
        {"Left", kb::key::Left},
        {"Right", kb::key::Right},
        {"Home", kb::key::Home},
        {"End", kb::key::End},
        {"PgUp", kb::key::PgUp},
        {"PgDn", kb::key::PgDn},
        {"Ins", kb::key::Ins},
        {"Del", kb::key::Del},
        {"Ctrl-Home", kb::key::CtrlHome},
        {"Ctrl-End", kb::key::CtrlEnd},
        {"Ctrl-PgUp", kb::key::CtrlPgUp},
        {"Ctrl-PgDn", kb::key::CtrlPgDn},
        {"Ctrl-Left", kb::key::CtrlLeft},
        {"Ctrl-Right", kb::key::CtrlRight},
        {"F1", kb::key::F1},
        {"F11", kb::key::F11},
        {"F12", kb::key::F12},
    };
    for (const auto& c : cases) EXPECT_EQ(kb::codeForName(c.name), c.code) << c.name;
    // F1 to F10 have consecutive scan codes, so each is 0x100 above the one before: F10 is 0x3B00
    // + 9 x 0x100 = 0x4400. F11 and F12 lie outside that run and are checked in the table.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(kb::codeForName("F" + std::to_string(i + 1)), kb::key::F1 + i * 0x100) << i;
}

TEST(KeyQueue, KeepsOrderAndFlushes) {
    // The queue is shared by the whole process, so keys left from an earlier test must go first.
    kb::flush();
    kb::push(0x1E61);
    kb::push(kb::key::Esc);
    EXPECT_TRUE(kb::keyWaiting());
    EXPECT_EQ(kb::readKey(), 0x1E61);
    EXPECT_EQ(kb::scanCode(kb::readKey()), 0x01);
    kb::push(kb::key::Enter);
    // Enter must be gone after this, while Up, pushed later, is read as usual.
    kb::flush();
    kb::push(kb::key::Up);
    EXPECT_EQ(kb::readKey(), kb::key::Up);
}
