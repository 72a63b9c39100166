/*
 * Runs extraction, replacement, addition, header update and MIX.INF writing on real files and
 * checks the outcome from two sides. contentsOf decodes the file independently of the archive
 * code, and a fresh open is compared with the record in memory, which must stay usable after a
 * rewrite. A rewrite builds a new file and puts it in the place of the old one, so the old file's
 * bytes are never altered. Messages are collected in seen.shown and compared in order. The last
 * test repeats replacements and additions on random archives against a simple model.
 */
#include <algorithm>
#include <functional>
#include <random>

#include "rewrite.h"
#include "support.h"

namespace {

using mixwrite::rawMix;
using mixwrite::Record;

// Four entries; the body holds them in the order C A D B (by ID order
// A=10, B=20, C=30, D=40), so index and position differ.
const Bytes dataA = filled(100, 1), dataB = filled(37, 50), dataC = filled(64, 90),
            dataD = filled(5, 200);

// The offsets follow from the body order: C at 0, A at 64, D at 164, B at 169, and the body ends
// at 206. A tail is counted in the header's body size but belongs to no entry.
Bytes fourEntries(const Bytes& tail = {}) {
    Bytes body;
    for (const Bytes* d : {&dataC, &dataA, &dataD, &dataB})
        body.insert(body.end(), d->begin(), d->end());
    body.insert(body.end(), tail.begin(), tail.end());
    return rawMix(4, uint32_t(body.size()),
                  {{10, 64, 100}, {20, 169, 37}, {30, 0, 64}, {40, 164, 5}}, body);
}

// The archive as the reader of any program would see it: every entry's data
// by index, and the header's body size checked against the file.
struct Contents {
    std::vector<int32_t> ids;
    std::vector<Bytes> data;
    // Lets a whole archive be compared in one check. A difference in the IDs, their order or any
    // entry's bytes makes it fail.
    bool operator==(const Contents&) const = default;
};

// Takes the offsets as unsigned and expects the entries to lie inside the file. For an archive
// with an entry outside it, compare the raw bytes, as EntriesOutsideTheBodyAreNotRewritten does.
Contents contentsOf(const Bytes& file) {
    auto le = [&](size_t at) {
        return uint32_t(file.at(at)) | uint32_t(file.at(at + 1)) << 8 |
               uint32_t(file.at(at + 2)) << 16 | uint32_t(file.at(at + 3)) << 24;
    };
    const size_t count = file.at(0) | file.at(1) << 8;
    const size_t bodyStart = 6 + 12 * count;
    // This is an EXPECT, so a wrong body size is reported and the entries are still compared.
    EXPECT_EQ(bodyStart + le(2), file.size()) << "header body size";
    Contents c;
    for (size_t i = 0; i < count; ++i) {
        const size_t r = 6 + 12 * i;
        c.ids.push_back(int32_t(le(r)));
        const size_t at = bodyStart + le(r + 4);
        c.data.emplace_back(file.begin() + long(at), file.begin() + long(at + le(r + 8)));
    }
    return c;
}

class Rewrite : public CoreTest {
protected:
    // The helpers below read the file at this path, so a test that does not use openFour must set
    // it before calling them.
    std::string archivePath;
    OpenedArchive archive;

    // The ASSERT in here leaves this helper and not the test that called it.
    void openFour(const Bytes& tail = {}) {
        archivePath = put("game.mix", fourEntries(tail));
        ASSERT_TRUE(open(archive, archivePath));
    }
    Contents onDisk() { return contentsOf(readBytes(archivePath)); }
    // The in-memory record agrees with a fresh open of the file.
    void expectInMemoryMatchesDisk() {
        OpenedArchive fresh;
        ASSERT_TRUE(openArchive(fresh, archivePath));
        EXPECT_EQ(fresh.count, archive.count);
        EXPECT_EQ(fresh.bodyStart, archive.bodyStart);
        EXPECT_EQ(fresh.bodySize, archive.bodySize);
        EXPECT_EQ(fresh.fileSize, archive.fileSize);
        // Runs over the fresh entries from 1. Positions are not compared, since a fresh sort may
        // rank equal offsets differently from a rewrite that keeps the old ranks.
        for (int i = 1; i <= fresh.count; ++i) {
            EXPECT_EQ(fresh.entries[size_t(i)].id, archive.entries[size_t(i)].id) << i;
            EXPECT_EQ(fresh.entries[size_t(i)].offset, archive.entries[size_t(i)].offset) << i;
            EXPECT_EQ(fresh.entries[size_t(i)].size, archive.entries[size_t(i)].size) << i;
        }
        closeArchive(fresh);
    }
    // Whatever is not on this list counts as left over. A test that creates other files in the
    // directory, such as old.mix or data.dat, cannot use this check.
    bool noTemporaryLeft() const {
        for (const auto& f : std::filesystem::directory_iterator(dir))
            if (f.path().filename() != "game.mix" && f.path().extension() != ".bin" &&
                f.path().filename() != "MIX.INF" && f.path().filename() != "input")
                return false;
        return true;
    }
};

TEST_F(Rewrite, ExtractsEntriesByIndex) {
    openFour();
    struct Case {
        int index;
        const Bytes* data;
    } cases[] = {{1, &dataA}, {2, &dataB}, {3, &dataC}, {4, &dataD}};
    for (const Case& c : cases) {
        const std::string out = path("out" + std::to_string(c.index) + ".bin");
        ASSERT_TRUE(extractEntry(archive, c.index, out));
        EXPECT_EQ(readBytes(out), *c.data);
    }
    EXPECT_TRUE(seen.shown.empty());
    EXPECT_TRUE(noTemporaryLeft());
}

TEST_F(Rewrite, ExtractingAnEmptyEntryMakesAnEmptyFile) {
    archivePath = put("game.mix", rawMix(1, 0, {{1, 0, 0}}, {}));
    // The archive is 18 bytes long and the entry starts exactly at its end, which must not count
    // as being outside.
    ASSERT_TRUE(open(archive, archivePath));
    ASSERT_TRUE(extractEntry(archive, 1, path("empty.bin")));
    EXPECT_TRUE(std::filesystem::exists(path("empty.bin")));
    EXPECT_EQ(std::filesystem::file_size(path("empty.bin")), 0u);
}

TEST_F(Rewrite, ExtractRefusals) {
    // Entry 2 would end at 52 in a body of 4 bytes. The header matches the file size, so the
    // archive still opens.
    archivePath = put("game.mix", rawMix(2, 4, {{1, 0, 4}, {2, 2, 50}}, {1, 2, 3, 4}));
    ASSERT_TRUE(open(archive, archivePath));
    EXPECT_FALSE(extractEntry(archive, 1, ""));
    EXPECT_FALSE(extractEntry(archive, 2, path("outside.bin")));
    EXPECT_FALSE(std::filesystem::exists(path("outside.bin")));
    EXPECT_FALSE(extractEntry(archive, 1, path("no/such/dir.bin")));
    // Repeats the second refusal without the user interface: the same error now comes as two lines
    // instead of one box, which makes five messages from four calls.
    interactive = false;
    EXPECT_FALSE(extractEntry(archive, 2, path("outside.bin")));
    ASSERT_EQ(seen.shown.size(), 5u);
    EXPECT_EQ(seen.shown[0], "box: Invalid File name !");
    EXPECT_EQ(seen.shown[1], "box: Error reading file : " + archivePath + " | Disk read error");
    // Only the start is compared, as the reason at the end depends on what the system reports for
    // the missing directory.
    EXPECT_EQ(
        seen.shown[2].rfind("box: Error rewriting file : " + path("no/such/dir.bin") + " | ", 0),
        0u);
    EXPECT_EQ(seen.shown[3], "line: Error reading file : " + archivePath);
    EXPECT_EQ(seen.shown[4], "line:   Disk read error");
}

// Data of the same size is not written over the old data: the archive is
// rebuilt beside it like any other, so the old file is never changed.
TEST_F(Rewrite, ReplacingWithTheSameSizeRebuildsTheArchive) {
    openFour();
    // The link keeps the old file reachable after its name has gone to the new one. Writing in
    // place would show up as a change in old.mix.
    std::filesystem::create_hard_link(archivePath, path("old.mix"));
    const Bytes fresh = filled(37, 9);
    ASSERT_TRUE(replaceEntry(archive, 2, put("input", fresh)));
    // Index order, not body order: entry 2 is B, the last one in the body.
    Contents expected{{10, 20, 30, 40}, {dataA, fresh, dataC, dataD}};
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(readBytes(archivePath).size(), fourEntries().size());
    EXPECT_EQ(readBytes(path("old.mix")), fourEntries());
    EXPECT_EQ(seen.shown,
              (std::vector<std::string>{"progress: Updating, please wait....", "progress closed"}));
    expectInMemoryMatchesDisk();
}

TEST_F(Rewrite, ReplacingWithAnotherSizeMovesWhatFollows) {
    struct Case {
        const char* what;
        int index;
        size_t newSize;
    } cases[] = {
        {"first in the body grows", 3, 114},  {"middle shrinks", 1, 1},
        {"last in the body grows", 2, 400},   {"last in the body shrinks", 2, 3},
        {"a small one grows a lot", 4, 5000},
    };
    for (const Case& c : cases) {
        openFour();
        const Bytes fresh = filled(c.newSize, 77);
        Contents expected{{10, 20, 30, 40}, {dataA, dataB, dataC, dataD}};
        expected.data[size_t(c.index) - 1] = fresh;
        // Taken before the rewrite, because replacing data may change the offsets but never the
        // order in the body.
        const std::vector<int> positions = {
            archive.entries[1].position, archive.entries[2].position, archive.entries[3].position,
            archive.entries[4].position};
        ASSERT_TRUE(replaceEntry(archive, c.index, put("input", fresh))) << c.what;
        EXPECT_EQ(onDisk(), expected) << c.what;
        // Listed by index, A to D. The whole body is 206 bytes, so C growing from 64 to 114 gives
        // 256.
        const size_t oldSizes[] = {100, 37, 64, 5};
        EXPECT_EQ(archive.bodySize, 206 - oldSizes[c.index - 1] + c.newSize) << c.what;
        expectInMemoryMatchesDisk();
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(archive.entries[size_t(i)].position, positions[size_t(i) - 1]);
        EXPECT_TRUE(noTemporaryLeft()) << c.what;
        // The same record is opened again in the next round, so it must let go of its file first.
        closeArchive(archive);
    }
}

TEST_F(Rewrite, GrowingAnEntryShiftsLaterOnesByTheDifference) {
    openFour();
    ASSERT_TRUE(replaceEntry(archive, 1, put("input", filled(150, 3))));
    // A (100 bytes, second in the body) became 150: D and B move by 50.
    EXPECT_EQ(archive.entries[3].offset, 0);
    // The replaced entry keeps its own offset; the shift applies to the positions after it.
    EXPECT_EQ(archive.entries[1].offset, 64);
    EXPECT_EQ(archive.entries[4].offset, 214);
    EXPECT_EQ(archive.entries[2].offset, 219);
    EXPECT_EQ(archive.bodySize, 256u);
    EXPECT_EQ(seen.shown,
              (std::vector<std::string>{"progress: Updating, please wait....", "progress closed"}));
}

TEST_F(Rewrite, BytesBehindTheLastEntryAreKept) {
    const Bytes tail = {0xEE, 0xEF, 0xF0};
    openFour(tail);
    // B shrinks from 37 to 10 bytes and the three bytes behind it move forward by 27, still
    // counted in the body size.
    ASSERT_TRUE(replaceEntry(archive, 2, put("input", filled(10, 1))));
    const Bytes file = readBytes(archivePath);
    EXPECT_EQ(Bytes(file.end() - 3, file.end()), tail);
    EXPECT_EQ(onDisk().data[1], filled(10, 1));
    expectInMemoryMatchesDisk();
}

TEST_F(Rewrite, EmptyEntriesSharingTheOffsetShiftByPosition) {
    // Z (size 0) shares X's offset and comes after it by position.
    archivePath =
        put("game.mix", rawMix(3, 8, {{1, 0, 4}, {2, 0, 0}, {3, 4, 4}}, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(open(archive, archivePath));
    // Both start at 0, so the rest depends on the sort leaving them in index order.
    ASSERT_EQ(archive.entries[2].position, 2);
    ASSERT_TRUE(replaceEntry(archive, 1, put("input", {9, 9, 9, 9, 9, 9})));
    // X grows from 4 to 6 bytes and everything after it by position moves by 2. Comparing offsets
    // instead would leave Z at 0, as it starts no later than X. Z now points into X's data, which
    // does no harm while it is empty.
    EXPECT_EQ(archive.entries[2].offset, 2);
    EXPECT_EQ(archive.entries[3].offset, 6);
    expectInMemoryMatchesDisk();
}

// Empty entries follow their positions, so they drift into the data of the
// entry before them; data cut in at one of them goes behind that entry.
TEST_F(Rewrite, EmptyEntriesNeverSplitAnother) {
    const Bytes r = filled(10, 1), y = filled(5, 100), grown = filled(14, 50), three = {7, 8, 9};
    struct Case {
        const char* what;
        std::vector<Record> records;
        Bytes body;
        // The steps write their input when they run, not when the table is built. They share the
        // one file name, so each must have its input consumed before the next is written, which
        // the && chain ensures.
        std::function<bool(MixArchive&)> steps;
        Contents expected;
    } cases[] = {
        {"replace the empty entry after its neighbour grew",
         {{1, 0, 10}, {2, 0, 0}, {3, 10, 5}},
         {},
         [&](MixArchive& a) {
             // Growing from 10 to 14 moves the empty entry from 0 to 4, inside its neighbour.
             // Cutting the new data in at 4 would split that entry in two; it has to go in at 14.
             return replaceEntry(a, 1, put("input", grown)) && a.entries[2].offset == 4 &&
                    replaceEntry(a, 2, put("input", three));
         },
         {{1, 2, 3}, {grown, three, y}}},
        {"add behind the empty entry after its neighbour grew",
         {{1, 0, 10}, {2, 0, 0}, {3, 10, 5}},
         {},
         [&](MixArchive& a) {
             // The selected entry is empty and sits at 4, so "behind the selection" must again
             // mean behind the 14 bytes around it.
             return replaceEntry(a, 1, put("input", grown)) &&
                    addEntry(a, 2, 9, "???", put("input", three));
         },
         {{1, 2, 3, 9}, {grown, {}, y, three}}},
        {"replace an empty entry that shares an offset and comes later",
         {{1, 0, 10}, {2, 0, 0}, {3, 10, 5}},
         {},
         [&](MixArchive& a) { return replaceEntry(a, 2, put("input", three)); },
         {{1, 2, 3}, {r, three, y}}},
        {"shrinking keeps a later empty entry inside the body",
         {{1, 0, 10}, {2, 0, 0}, {3, 10, 5}},
         {},
         [&](MixArchive& a) {
             // Shrinking from 10 to 3 shifts what follows by -7, which would take the empty entry
             // from 0 to -7. It has to stop at 0, or it would count as outside the body.
             return replaceEntry(a, 1, put("input", three)) && a.entries[2].offset == 0 &&
                    checkEntryInFile(a, 2) == 0;
         },
         {{1, 2, 3}, {three, {}, y}}},
    };
    for (Case& c : cases) {
        // 10 bytes of r followed by 5 of y, to match the offsets 0 and 10 in the records.
        Bytes body = r;
        body.insert(body.end(), y.begin(), y.end());
        archivePath = put(
            "game.mix", rawMix(uint16_t(c.records.size()), uint32_t(body.size()), c.records, body));
        ASSERT_TRUE(open(archive, archivePath)) << c.what;
        EXPECT_TRUE(c.steps(archive)) << c.what;
        EXPECT_EQ(onDisk(), c.expected) << c.what;
        expectInMemoryMatchesDisk();
        closeArchive(archive);
    }
}

TEST_F(Rewrite, AReplacedMapLosesItsType) {
    archivePath =
        put("game.mix", mixwrite::buildMix({{1, Bytes(8192, 0xF3)}, {2, Bytes(8192, 0xF3)}}));
    ASSERT_TRUE(open(archive, archivePath, true));
    ASSERT_EQ(archive.entries[1].type, "BIN");
    ASSERT_TRUE(replaceEntry(archive, 1, put("input", Bytes(8192, 1))));
    EXPECT_EQ(archive.entries[1].type, "BIN");
    ASSERT_TRUE(replaceEntry(archive, 2, put("input", Bytes(100, 1))));
    EXPECT_EQ(archive.entries[2].type, "???");
}

TEST_F(Rewrite, ReplaceRefusals) {
    openFour();
    const Bytes before = readBytes(archivePath);
    // Without the user interface the errors come as plain lines, which seen.lines() returns
    // without their prefix.
    interactive = false;
    EXPECT_FALSE(replaceEntry(archive, 1, path("absent")));
    EXPECT_FALSE(replaceEntry(archive, 1, put("input", {})));
    EXPECT_EQ(seen.lines(), (std::vector<std::string>{"Error opening file : " + path("absent"),
                                                      "  File not found",
                                                      "Cannot replace with zero-length file !"}));
    // Both refusals must come before the archive is touched.
    EXPECT_EQ(readBytes(archivePath), before);
}

TEST_F(Rewrite, EntriesOutsideTheBodyAreNotRewritten) {
    archivePath = put("game.mix", rawMix(2, 4, {{1, 0, 4}, {2, 2, 50}}, {1, 2, 3, 4}));
    ASSERT_TRUE(open(archive, archivePath));
    const Bytes before = readBytes(archivePath);
    // Tried with the size the index gives and with a different one, so that an equal size is no
    // way round the range check.
    EXPECT_FALSE(replaceEntry(archive, 2, put("input", filled(50, 1))));
    EXPECT_FALSE(replaceEntry(archive, 2, put("input", filled(51, 1))));
    EXPECT_EQ(readBytes(archivePath), before);
    EXPECT_TRUE(noTemporaryLeft());
}

// The index is ordered by ID while the data goes behind the selected entry: after A, 64 + 100
// gives 164. The exception is the first entry in the body, here C: with several entries present,
// selecting it puts the new data in front, at 0. An equal ID is inserted before the existing one,
// so 20 becomes entry 2 and the old B entry 3.
TEST_F(Rewrite, AddsInIdOrderAndPlacesDataAfterTheSelection) {
    struct Case {
        const char* what;
        int selected;
        int32_t id;
        int expectedIndex;
        int64_t expectedOffset;
    } cases[] = {
        {"smallest ID, first in body selected", 3, -5, 1, 0},
        {"largest ID after A", 1, 99, 5, 164},
        {"between, after the last in the body", 2, 25, 3, 206},
        {"equal IDs go in front", 4, 20, 2, 169},
    };
    for (const Case& c : cases) {
        openFour();
        const Bytes fresh = filled(11, 4);
        ASSERT_TRUE(addEntry(archive, c.selected, c.id, "TXT", put("input", fresh))) << c.what;
        EXPECT_EQ(archive.count, 5);
        EXPECT_EQ(archive.entries[size_t(c.expectedIndex)].id, c.id) << c.what;
        EXPECT_EQ(archive.entries[size_t(c.expectedIndex)].offset, c.expectedOffset) << c.what;
        EXPECT_EQ(archive.entries[size_t(c.expectedIndex)].type, "TXT");
        EXPECT_EQ(archive.knownArchive, 0);
        const Contents disk = onDisk();
        EXPECT_EQ(disk.data[size_t(c.expectedIndex) - 1], fresh) << c.what;
        // Every old entry keeps its data.
        size_t old = 0;
        // The old entries keep their order by ID, so stepping over the new index and taking these
        // in turn pairs each with its data.
        const Bytes* olds[] = {&dataA, &dataB, &dataC, &dataD};
        for (size_t i = 0; i < 5; ++i)
            if (int(i) + 1 != c.expectedIndex) {
                EXPECT_EQ(disk.data[i], *olds[old++]) << c.what << i;
            }
        expectInMemoryMatchesDisk();
        // Positions follow the new offsets.
        for (int p = 1; p < archive.count; ++p)
            EXPECT_LE(archive.entries[size_t(archive.positionTable[size_t(p)])].offset,
                      archive.entries[size_t(archive.positionTable[size_t(p) + 1])].offset);
        closeArchive(archive);
    }
}

TEST_F(Rewrite, AddingToOneAndToNoEntries) {
    archivePath = put("game.mix", mixwrite::buildMix({{5, {1, 2, 3}}}));
    ASSERT_TRUE(open(archive, archivePath));
    ASSERT_TRUE(addEntry(archive, 1, 6, "???", put("input", {7, 8})));
    // With a single entry the data goes behind it, although that entry is also the first in the
    // body.
    EXPECT_EQ(archive.entries[2].offset, 3);  // after the only entry
    closeArchive(archive);

    archivePath = put("game.mix", rawMix(0, 0, {}, {}));
    ASSERT_TRUE(open(archive, archivePath));
    // An empty archive has nothing to select, so the selection is 0.
    ASSERT_TRUE(addEntry(archive, 0, 1, "???", put("input", {7, 8})));
    EXPECT_EQ(onDisk(), (Contents{{1}, {{7, 8}}}));
}

TEST_F(Rewrite, AddingKeepsBytesBehindTheLastEntry) {
    openFour({0xAB, 0xCD});
    // B is the last entry in the body, so the new data must go between B and the two extra bytes.
    // ID 50 is the largest, which makes it the fifth entry.
    ASSERT_TRUE(addEntry(archive, 2, 50, "???", put("input", {1, 2, 3})));
    const Bytes file = readBytes(archivePath);
    EXPECT_EQ(onDisk().data[4], (Bytes{1, 2, 3}));
    expectInMemoryMatchesDisk();
    EXPECT_EQ(file.back(), 0xCD);
}

TEST_F(Rewrite, NoFiveHundredAndFirstEntry) {
    std::vector<mixwrite::Entry> list;
    for (int i = 0; i < 500; ++i) list.push_back({i, {}});
    archivePath = put("game.mix", mixwrite::buildMix(list));
    ASSERT_TRUE(open(archive, archivePath));
    // The input path does not exist. Getting just the message about the count shows that the limit
    // is checked before the file is opened.
    EXPECT_FALSE(addEntry(archive, 1, 1000, "???", path("never opened")));
    EXPECT_EQ(seen.shown, std::vector<std::string>{"box: Too many files in mix !"});
}

TEST_F(Rewrite, MixInfListsEntriesByPosition) {
    openFour();
    // Set by hand, since the archive was opened without working out types or names.
    archive.entries[3].type = "SHP";
    archive.entries[3].name = "A.SHP";
    archive.entries[3].description = "Shapes";
    writeMixInf(archive);
    const Bytes text = readBytes(path("MIX.INF"));
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "003,SHP,A.SHP,Shapes\r\n001,???,,\r\n004,???,,\r\n002,???,,\r\n");
    EXPECT_EQ(seen.shown, std::vector<std::string>{"box: 'MIX.INF' Written."});
    // The file reads back as a known-entry list.
    std::vector<KnownEntry> table;
    // The leading number decides the slot, not the order of the lines: entry 3 is written first
    // but is read back at table[3].
    EXPECT_EQ(parseKnownList(std::string(text.begin(), text.end()), "X", 4, table), 4);
    EXPECT_EQ(table[3].name, "A.SHP");
}

// MIX.INF leading to a file the program reads (by a link) is not written.
TEST_F(Rewrite, MixInfNeverReplacesTheProgramsOwnFiles) {
    openFour();
    // dataPath names a file the program itself reads. The link makes MIX.INF lead to it under
    // another name, so comparing the names alone would not notice.
    dataPath = put("data.dat", {1, 2, 3});
    std::filesystem::create_symlink("data.dat", dir / "MIX.INF");
    writeMixInf(archive);
    // This is a global, so it is reset before the checks to keep it from reaching later tests.
    dataPath.clear();
    EXPECT_EQ(readBytes(path("data.dat")), (Bytes{1, 2, 3}));
    EXPECT_EQ(seen.shown,
              std::vector<std::string>{"box: Could not rewrite 'MIX.INF' ! | Invalid File name !"});
}

// The header too is written into a new file renamed over the old one, which
// stays as it was; the bytes are the old ones but for the body size.
TEST_F(Rewrite, HeaderUpdateStoresTheComputedBodySize) {
    Bytes bytes = fourEntries();
    // The header still says 206 while the body now has 207 bytes, so the archive opens only with
    // the size check off.
    bytes.push_back(0x11);
    archivePath = put("game.mix", bytes);
    std::filesystem::create_hard_link(archivePath, path("old.mix"));
    checkFileSize = false;
    ASSERT_TRUE(open(archive, archivePath));
    updateHeader(archive);
    EXPECT_EQ(seen.shown, (std::vector<std::string>{"progress: Updating, please wait....",
                                                    "progress closed", "box: Header Updated"}));
    // With the check on again, the fresh open succeeds only if the stored size now matches the
    // file.
    checkFileSize = true;
    expectInMemoryMatchesDisk();
    Bytes updated = bytes;
    // Offset 2 is the low byte of the body size. 206 becomes 207, so nothing carries into the next
    // byte.
    updated[2] += 1;  // the body size counts the byte behind the last entry
    EXPECT_EQ(readBytes(archivePath), updated);
    EXPECT_EQ(readBytes(path("old.mix")), bytes);

    // Sets just the flag; the file stays writable, so the refusal must come from the flag. The
    // earlier messages are cleared to leave this one alone.
    archive.readOnly = true;
    seen.shown.clear();
    updateHeader(archive);
    EXPECT_EQ(seen.shown, std::vector<std::string>{"box: File open as read-only"});
}

// Random archives (any body order, gaps, empty entries, bytes behind the
// last entry) through a run of random replacements and additions: every
// entry must keep its data, and memory must agree with the file.
TEST_F(Rewrite, RandomRewritesKeepEveryEntry) {
    // The fixed seed makes a failure repeatable with the same standard library; the round and step
    // in the message tell where it happened.
    std::mt19937 random(20261220);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 6; ++round) {
        const int count = pick(1, 12);
        std::vector<int32_t> ids;
        // Ascending by index, as additions look for their place by ID order. The shuffled `order`
        // below decides where the data lies in the body.
        for (int i = 0; i < count; ++i) ids.push_back(int32_t(i * 100 - 300));
        std::vector<int> order(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<Record> records(static_cast<size_t>(count));
        Contents model{ids, std::vector<Bytes>(size_t(count))};
        Bytes body;
        for (int i : order) {
            body.resize(body.size() + size_t(pick(0, 3)), 0x5A);  // a gap
            // About one entry in three is empty, so that shared offsets and drifting empty entries
            // turn up often.
            model.data[size_t(i)] = filled(size_t(pick(0, 2) == 0 ? 0 : pick(1, 300)), uint8_t(i));
            // The offset is the body's length after the gap and before the data goes in.
            records[size_t(i)] = {ids[size_t(i)], int32_t(body.size()),
                                  uint32_t(model.data[size_t(i)].size())};
            body.insert(body.end(), model.data[size_t(i)].begin(), model.data[size_t(i)].end());
        }
        body.resize(body.size() + size_t(pick(0, 5)), 0xA5);
        archivePath =
            put("game.mix", rawMix(uint16_t(count), uint32_t(body.size()), records, body));
        ASSERT_TRUE(open(archive, archivePath));
        for (int step = 0; step < 12; ++step) {
            const Bytes fresh = filled(size_t(pick(1, 400)), uint8_t(step * 13 + round));
            const std::string what =
                "round " + std::to_string(round) + " step " + std::to_string(step);
            // Two steps in three replace, the rest add. At most 12 additions to 12 entries stay
            // far below the limit of 500.
            if (pick(0, 2) > 0) {
                const int index = pick(1, archive.count);
                ASSERT_TRUE(replaceEntry(archive, index, put("input", fresh))) << what;
                model.data[size_t(index) - 1] = fresh;
            } else {
                // Moves up to the next free ID, so that the IDs in the model stay unique.
                int32_t id = int32_t(pick(-400, 1400));
                while (idInUse(archive, id)) ++id;
                ASSERT_TRUE(
                    addEntry(archive, pick(1, archive.count), id, "???", put("input", fresh)))
                    << what;
                // The same place the archive must choose by ID. The data is inserted first because
                // `at` points into the ID list and is no longer valid once that list has grown.
                const auto at = std::lower_bound(model.ids.begin(), model.ids.end(), id);
                model.data.insert(model.data.begin() + (at - model.ids.begin()), fresh);
                model.ids.insert(at, id);
            }
            // Compared after each step, as a later rewrite would copy an error along and hide
            // which step made it.
            ASSERT_EQ(onDisk(), model) << what;
            expectInMemoryMatchesDisk();
        }
        closeArchive(archive);
    }
}

}  // namespace
