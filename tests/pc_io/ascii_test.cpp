/*
 * Checks case folding, case-blind comparison and number parsing on single bytes, where only A to Z
 * and a to z have case. Bytes from 0x80 up stay as they are and match only themselves.
 */
#include "pc/ascii.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ascii = pc::ascii;

TEST(Ascii, FoldsOnlyTheTwentySixLetters) {
    for (int c = 0; c < 256; ++c) {
        const char ch = char(c);
        const bool upperLetter = c >= 'A' && c <= 'Z', lowerLetter = c >= 'a' && c <= 'z';
        EXPECT_EQ(ascii::lower(ch), upperLetter ? char(c + 32) : ch) << c;
        EXPECT_EQ(ascii::upper(ch), lowerLetter ? char(c - 32) : ch) << c;
    }
    EXPECT_EQ(ascii::upperCase("Mix_1.dat\x84"), "MIX_1.DAT\x84");
    EXPECT_EQ(ascii::lowerCase("Mix_1.DAT\x8E"), "mix_1.dat\x8E");
}

TEST(Ascii, ComparesCaseBlind) {
    EXPECT_TRUE(ascii::sameIgnoringCase("Basic", "bASIC"));
    EXPECT_FALSE(ascii::sameIgnoringCase("Basic", "Basics"));
    EXPECT_FALSE(ascii::sameIgnoringCase("\xE4", "\xC4"));  // no letters beyond ASCII
    EXPECT_TRUE(ascii::startsWithIgnoringCase("CountX", "count"));
    EXPECT_FALSE(ascii::startsWithIgnoringCase("Cou", "count"));
    EXPECT_TRUE(ascii::endsWithIgnoringCase("picture.PnG", ".png"));
    EXPECT_FALSE(ascii::endsWithIgnoringCase("png", ".png"));

    // Both texts count as upper case and compare as unsigned bytes: 'Z' (0x5A) is below '_'
    // (0x5F), where 'z' (0x7A) would be above it, and 0x80 sorts after 'A', although a signed char
    // would make it negative.
    const struct {
        const char *a, *b;
        int order;
    } cases[] = {
        {"abc", "ABC", 0}, {"abc", "ABD", -1}, {"ab", "abc", -1},
        {"", "", 0},       {"Z", "_", -1},  // upper-case forms: '_' sorts after the letters
        {"a", "\x80", -1}, {"[", "b", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ascii::compareIgnoringCase(c.a, c.b), c.order) << c.a << " " << c.b;
        EXPECT_EQ(ascii::compareIgnoringCase(c.b, c.a), -c.order) << c.b << " " << c.a;
    }

    std::map<std::string, int, ascii::LessIgnoringCase> byName{{"Basic", 1}};
    EXPECT_EQ(byName.count("BASIC"), 1u);
    // Finding by string_view, without building a std::string, needs a comparator that declares
    // is_transparent.
    EXPECT_EQ(byName.find(std::string_view("basic"))->second, 1);
}

TEST(Ascii, ParsesSmallPositiveWholeNumbers) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"1", true, 1},  {"9999999", true, 9999999}, {"0007", true, 7}, {"0", false, 0},
                 {"", false, 0},  {"10000000", false, 0},     {"-1", false, 0},  {"1x", false, 0},
                 {" 1", false, 0}};
    for (const auto& c : cases) {
        // A value no accepted text yields, so that a refused one is seen to leave the variable
        // untouched.
        int v = -5;
        EXPECT_EQ(ascii::parsePositive(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -5) << c.text;
    }
}
