/*
 * Checks which entry names can serve as file names, and that entryFileNames gives the entries of
 * an archive names that do not collide.
 */
#include "entry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(EntryNames, PlainNamesOnly) {
    for (const char* name : {"A.SHP", "with space.txt", "~!@#$%^&()", "...x"})
        EXPECT_TRUE(isPlainEntryName(name)) << name;
    // Path separators, the drive colon, control characters, DEL and bytes above it are refused, as
    // are the empty name and the two directory names. A name may still begin with dots if
    // something else follows.
    for (const char* name : {"", ".", "..", "A/B", "A\\B", "C:X", "tab\tx", "caf\x82", "del\x7f"})
        EXPECT_FALSE(isPlainEntryName(name)) << name;
}

// Fallback names are the ID as eight hex digits, so -2 gives FFFFFFFE, plus the type in small
// letters, or "bin" when the type is unknown or no plain extension. Names differing only in case
// count as different: "same" stays beside "SAME".
TEST(EntryNames, EveryEntryGetsADifferentName) {
    struct Case {
        const char* what;
        std::vector<EntryNameParts> entries;
        Names names;
    };
    const Case cases[] = {
        {"known names kept, the others by ID and type",
         {{1, 0x10, "SHP", "UNIT.SHP"},
          {2, -2, "???", ""},
          {3, 0xABC, "CPS", "A/B.CPS"},
          {4, 5, "", ""},
          {5, 6, "X.Y", ""},
          {6, 7, "PAL", "index.tsv"}},
         {"UNIT.SHP", "FFFFFFFE.bin", "00000ABC.cps", "00000005.bin", "00000006.bin",
          "00000007.pal"}},
        {"a known name two entries share gives way in both",
         {{1, 1, "SHP", "SAME"}, {2, 2, "TMP", "SAME"}, {3, 3, "TMP", "same"}},
         {"00000001.shp", "00000002.tmp", "same"}},
        // Entry 1 gives way to entry 2's ID name; its own ID name then takes
        // the name entry 3 knows.
        {"a known name that is another entry's ID name gives way, and so on",
         {{1, 1, "???", "00000002.bin"}, {2, 2, "???", ""}, {3, 3, "TXT", "00000001.bin"}},
         {"00000001.bin", "00000002.bin", "00000003.txt"}},
        {"one ID twice: the index follows",
         {{9, 0x900, "AUD", ""}, {10, 0x900, "VQA", "V.VQA"}, {11, 0x901, "AUD", ""}},
         {"00000900_009.aud", "V.VQA", "00000901.aud"}},
    };
    for (const Case& c : cases) EXPECT_EQ(entryFileNames(c.entries), c.names) << c.what;
}

}  // namespace
