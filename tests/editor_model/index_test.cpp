/*
 * Checks how section headers are found in INI text and how their positions are sorted.
 * ParseOffsets goes through the text by lines and stores, in the slot of a known section, the
 * offset just after its header line; absent sections hold -1. OrderOffsets then copies these
 * offsets in rising order into a second array, so it has to run after ParseOffsets.
 */
#include "model_test.h"

using namespace editor;

namespace {

class IndexTest : public ModelTest {};

TEST_F(IndexTest, HeadersAreMatchedCaseBlindOverTheirOwnLength) {
    struct Case {
        const char* line;
        int slot;  // -1: not recognised
    };
    const Case cases[] = {
        {"[Units]", SEC_UNITS},
        {"[units]", SEC_UNITS},
        {"[UNITS] ; comment", SEC_UNITS},
        {" [Units]", -1},
        {"[Unts]", -1},
        {"[WAYPOINTS]", SEC_WAYPOINTS},
        {"[Waypoints]", SEC_WAYPOINTS},
        {"[Multi4]", 9},
        {"[TeamTypes]", SEC_TEAMTYPES},
        {"[Teams]", SEC_TEAMS},
        {"[CellTriggers]", SEC_CELLTRIGGERS},
        {"[Triggers]", SEC_TRIGGERS},
        {"[Reinforcements]", SEC_REINFORCEMENTS},
        {"[Briefing]", SEC_BRIEFING},
        {"[Base]", SEC_BASE},
        {"[Map]", SEC_MAP},
        {"[Mapx]", -1},
        {"Units", -1},
    };
    for (const Case& c : cases) {
        // Starts at -1, the value expected in slots whose header is not found.
        long index[NUMSECTIONS];
        for (long& o : index) o = -1;
        std::string ini = std::string("x=1\r\n") + c.line + "\r\nbody\r\n";
        ParseOffsets(Text(ini), index);
        for (int slot = 0; slot < NUMSECTIONS; ++slot) {
            // "x=1\r\n" takes 5 bytes and the header's own line end 2, so "[Units]" gives 5 + 7 +
            // 2 = 14. The other slots must stay -1: one line may not count for two sections.
            long expected = slot == c.slot ? long(5 + std::string(c.line).size() + 2) : -1;
            EXPECT_EQ(index[slot], expected) << c.line << " slot " << slot;
        }
    }
}

TEST_F(IndexTest, LastOccurrenceWinsAndHeaderAtEndOfFileGivesFileLength) {
    std::string ini = "[Units]\r\n000=a\r\n[Units]\r\n001=b\r\n[Base]";
    ParseOffsets(Text(ini), offsets);
    // 9 bytes of header, 7 of "000=a" and 9 of the second header make 25.
    EXPECT_EQ(offsets[SEC_UNITS], 25);
    EXPECT_EQ(offsets[SEC_BASE], long(ini.size()));
}

TEST_F(IndexTest, UnixLineEndsAndLongLines) {
    std::string ini = "[Map]\nTheater=DESERT\n" + std::string(400, 'x') + "[Units]\n[Smudge]\n";
    ParseOffsets(Text(ini), offsets);
    EXPECT_EQ(offsets[SEC_MAP], 6);
    // The long line is one line: the header inside it is not at a line start.
    EXPECT_EQ(offsets[SEC_UNITS], -1);
    EXPECT_EQ(offsets[SEC_SMUDGE], long(ini.size()));
}

TEST_F(IndexTest, OrderedOffsetsPutAbsentSectionsFirstThenFileOrder) {
    std::string ini = "[Basic]\r\n\r\n[Triggers]\r\n\r\n[Units]\r\n\r\n[Map]\r\n\r\n[Base]\r\n";
    ParseOffsets(Text(ini), offsets);
    OrderOffsets(offsets, ordered_ofs);
    // -1 sorts below a real offset, so the 22 absent sections come first and the five present ones
    // fill places 22 to 26.
    for (int k = 0; k < 22; ++k) EXPECT_EQ(ordered_ofs[k], -1) << k;
    const long expected[] = {offsets[SEC_BASIC], offsets[SEC_TRIGGERS], offsets[SEC_UNITS],
                             offsets[SEC_MAP], offsets[SEC_BASE]};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(ordered_ofs[22 + k], expected[k]) << k;
    EXPECT_LT(ordered_ofs[23], ordered_ofs[24]);  // Triggers before Units, as in the file
}

}  // namespace
