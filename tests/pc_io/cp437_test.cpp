/*
 * Checks the ways between Unicode, UTF-8 and the one-byte codes of the screen's character set.
 * decodeUtf8 gives the first character of a text with its length in bytes, appendUtf8 writes one
 * back, and fromHostName turns a whole file name into screen codes.
 */
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/fonts.h"

namespace cp437 = pc::cp437;

TEST(Cp437, EveryCodeButZeroIsFoundFromItsCharacter) {
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(cp437::codeFor(pc::fonts::cp437ToUnicode(uint8_t(code))), code) << code;
    EXPECT_EQ(cp437::codeFor(U'é'), 0x82);
    EXPECT_EQ(cp437::codeFor(U'€'), std::nullopt);
    EXPECT_EQ(cp437::codeFor(0x1F600), std::nullopt);
}

TEST(Cp437, DecodesOnlyWellFormedUtf8) {
    const struct {
        const char* text;
        char32_t character;  // 0: not well formed
        size_t length;
    } cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9x", U'é', 2},
        {"\xE2\x94\x82", U'│', 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC3", 0, 0},              // cut short
        {"\xC3(", 0, 0},             // not a continuation byte
        {"\x80", 0, 0},              // a continuation byte first
        {"\xC0\xAF", 0, 0},          // overlong '/'
        {"\xE0\x80\xAF", 0, 0},      // overlong '/'
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xE9t\xE9", 0, 0},         // Latin-1
    };
    for (const auto& c : cases) {
        const auto decoded = cp437::decodeUtf8(c.text);
        if (c.character == 0) {
            EXPECT_FALSE(decoded) << c.text;
            continue;
        }
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(decoded->character, c.character) << c.text;
        EXPECT_EQ(decoded->length, c.length) << c.text;
        // Only the shortest encoding is accepted, so writing the character again gives the same
        // bytes: C3 A9 is 3 * 64 + 0x29 = 0xE9, which encodes as C3 A9.
        std::string again;
        cp437::appendUtf8(again, c.character);
        EXPECT_EQ(again, std::string(c.text).substr(0, c.length));
    }
}

TEST(Cp437, HostNamesShowInScreenCharacters) {
    // A character with no screen code becomes one question mark however many bytes it took, so the
    // six bytes of two characters give two. One malformed byte anywhere leaves the whole name as
    // it was: in the last but one case even the valid C3 A9 stays two bytes.
    const struct {
        const char* host;
        const char* shown;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"caf\xC3\xA9.txt", "caf\x82.txt"},
        {"\xC3\x84rger \xC3\x9F\xCE\xA9", "\x8Erger \xE1\xEA"},
        {"\xE2\x82\xAC and \xE6\x97\xA5\xE6\x9C\xAC.mix", "? and ??.mix"},
        {"\xF0\x9F\x98\x80", "?"},
        // Not UTF-8: the bytes as they stand, taken as the screen's own.
        {"caf\x82.txt", "caf\x82.txt"},
        {"\xC3\xA9 then \xE9", "\xC3\xA9 then \xE9"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437::fromHostName(c.host), c.shown) << c.host;
}
