/*
 * Opens archives written by mixwrite and checks what openArchive accepts, which error code it
 * leaves in lastArchiveError, and what it fills into the record. Entries are numbered from 1, in
 * index order, and each also has a position, its rank by offset in the body; positionTable maps
 * back from position to entry. An archive can open even though some entries point outside the
 * file, so reading an entry has its own check. The file ends with read-only files, CD detection
 * and identifying files on disk.
 */
#include <cstdlib>

#include "errors.h"
#include "pc/machine.h"
#include "support.h"

using mixwrite::rawMix;
using mixwrite::Record;

namespace {

class OpenArchive : public CoreTest {};

// IDs rise by 3 from -700 and sizes run through 0 to 4, so the archives include empty entries. The
// ID order is already ascending.
Bytes entries(int count) {
    std::vector<mixwrite::Entry> list;
    for (int i = 0; i < count; ++i)
        list.push_back({i * 3 - 700, filled(size_t(i % 5), uint8_t(i))});
    return mixwrite::buildMix(list);
}

TEST_F(OpenArchive, RefusesWhatIsNotAnArchive) {
    Bytes trailing = entries(3);
    trailing.push_back(0);
    // Promises 4 records, 48 bytes of index, but supplies one of 12.
    Bytes shortIndex = rawMix(4, 0, {{1, 0, 0}}, {});
    struct Case {
        const char* what;
        Bytes bytes;
        int code;
    } cases[] = {
        {"no bytes", {}, 100},
        {"count only", {1, 0}, 100},
        {"five bytes", {0, 0, 0, 0, 0}, 100},
        {"501 entries", rawMix(501, 0, {}, {}), 1001},
        {"count 0xFFFF", rawMix(0xFFFF, 0, {}, {}), 1001},
        {"one byte after the body", trailing, 1000},
        {"body size short of the file", rawMix(0, 5, {}, {1, 2}), 1000},
        {"index shorter than its count", shortIndex, 1000},
    };
    // The code depends on which check fails first: 100 when the 6 header bytes cannot be read,
    // then 1001 for a count above 500, then 1000 when header, index and body do not add up to the
    // file size. The 501 cases have no index records at all, yet they still report the count.
    for (const Case& c : cases) {
        OpenedArchive archive;
        EXPECT_FALSE(openArchive(archive, put("bad.mix", c.bytes))) << c.what;
        EXPECT_EQ(lastArchiveError, c.code) << c.what;
        EXPECT_EQ(archive.file, pc::dos::noHandle) << c.what << ": left open";
    }
    OpenedArchive archive;
    EXPECT_FALSE(openArchive(archive, path("absent.mix")));
    EXPECT_EQ(lastArchiveError, 2);
    EXPECT_FALSE(openArchive(archive, ""));
}

TEST_F(OpenArchive, WithoutTheSizeCheckTheBodyReachesTheEnd) {
    checkFileSize = false;
    Bytes bytes = entries(3);
    // The sizes 0, 1 and 2 make a body of 3 bytes behind a 6-byte header and 36 bytes of index.
    // With the extra byte the body is taken to be 4, whatever the header says.
    const uint32_t body = uint32_t(bytes.size() - 6 - 36);
    bytes.push_back(0xAA);
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, put("extra.mix", bytes)));
    EXPECT_EQ(archive.bodySize, body + 1);
    // An index that runs past the end still fails as a short read.
    OpenedArchive broken;
    // With the size check on, the same bytes fail with 1000; now the failure is found when the
    // index is read.
    EXPECT_FALSE(openArchive(broken, put("short.mix", rawMix(4, 0, {{1, 0, 0}}, {}))));
    EXPECT_EQ(lastArchiveError, 100);
}

TEST_F(OpenArchive, LoadsHeaderAndIndex) {
    const Bytes bytes =
        rawMix(3, 10, {{-5, 4, 6}, {7, 0, 4}, {int32_t(0x80000000), 10, 0}}, filled(10, 1));
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, put("Lower Case Long Name.mix", bytes)));
    EXPECT_EQ(archive.count, 3);
    // 6 header bytes and 3 records of 12. Entry 1 has offset 4 in the body, so it lies at 46 in
    // the file.
    EXPECT_EQ(archive.bodyStart, 42u);
    EXPECT_EQ(archive.bodySize, 10u);
    EXPECT_EQ(archive.entries[1].id, -5);
    EXPECT_EQ(archive.entries[2].offset, 0);
    EXPECT_EQ(archive.entries[3].id, INT32_MIN);
    // Types are not worked out in this way of opening, so they keep their default.
    EXPECT_EQ(archive.entries[1].type, "???");
    EXPECT_EQ(archive.knownArchive, 0);
    EXPECT_FALSE(archive.readOnly);
    EXPECT_EQ(entryFileOffset(archive, 1), 46);
    EXPECT_EQ(archive.name, path("Lower Case Long Name.mix"));
    EXPECT_TRUE(idInUse(archive, 7));
    EXPECT_FALSE(idInUse(archive, 8));
}

TEST_F(OpenArchive, EmptyAndFullArchivesOpen) {
    OpenedArchive empty;
    ASSERT_TRUE(open(empty, put("empty.mix", rawMix(0, 0, {}, {}))));
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.bodyStart, 6u);
    OpenedArchive full;
    // 500 is the largest count accepted; 501 is refused above.
    ASSERT_TRUE(open(full, put("full.mix", entries(500))));
    EXPECT_EQ(full.count, 500);
    EXPECT_EQ(full.bodyStart, 6u + 12 * 500);
}

TEST_F(OpenArchive, RelativeNamesBecomeAbsolute) {
    put("rel.mix", entries(2));
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, "rel.mix"));
    EXPECT_EQ(archive.name, path("rel.mix"));
}

// The order by position is a selection sort with swaps, so equal offsets
// keep index order only until a smaller offset is swapped past them.
TEST_F(OpenArchive, OrdersByPositionWithTheSelectionSort) {
    // For offsets 5, 5, 0 the first pass swaps entry 1 with entry 3, giving the order 3, 2, 1: the
    // two equal offsets end up reversed. A stable sort would give 3, 1, 2 and fail here. Offsets
    // compare as signed numbers, so 0x80000000 comes before 0.
    struct Case {
        std::vector<int32_t> offsets;
        std::vector<int> positions;
    } cases[] = {
        {{5, 5, 0}, {3, 2, 1}},
        {{0, 0}, {1, 2}},
        {{7, 3, 3, 0}, {4, 2, 3, 1}},
        {{2, -1, 1}, {3, 1, 2}},
        {{int32_t(0x80000000), 0}, {1, 2}},
        {{9, 8, 7, 6, 5}, {5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<Record> records;
        for (size_t i = 0; i < c.offsets.size(); ++i)
            records.push_back({int32_t(i), c.offsets[i], 0});
        OpenedArchive archive;
        ASSERT_TRUE(
            open(archive, put("order.mix", rawMix(uint16_t(records.size()), 0, records, {}))));
        for (size_t i = 0; i < c.positions.size(); ++i) {
            // positions[i] is the rank of entry i + 1, and the table must be the exact inverse.
            EXPECT_EQ(archive.entries[i + 1].position, c.positions[i]) << "entry " << i + 1;
            EXPECT_EQ(archive.positionTable[size_t(c.positions[i])], int(i) + 1);
        }
    }
}

TEST_F(OpenArchive, ReadOnlyFilesOpenForReading) {
    const std::string name = put("ro.mix", entries(2));
    std::filesystem::permissions(name, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, name));
    EXPECT_TRUE(archive.readOnly);
    const uint8_t b = 0;
    // The handle itself must refuse the write, which shows that the file was opened for reading
    // and not just flagged.
    EXPECT_NE(pc::dos::write(archive.file, &b, 1), 0);
    // Write permission is given back so that the file does not stay protected after the test.
    std::filesystem::permissions(name, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST_F(OpenArchive, ArchivesOnACdAreMarked) {
    std::filesystem::create_directories(dir / "cd");
    const std::string onCd = put("cd/game.mix", entries(1));
    const std::string onDisk = put("game.mix", entries(1));
    // The environment must be set before startup, which reads it. The variable is removed straight
    // after, while the CD directory stays in force for the opens below.
    pc::testing::setEnvironment("PC_CDROM", (dir / "cd").string());
    pc::testing::setEnvironment("PC_VIDEO", "headless");
    char name[] = "archive_core_tests";
    char* argv[] = {name, nullptr};
    pc::startup(1, argv);
    pc::testing::unsetEnvironment("PC_CDROM");
    OpenedArchive cd, disk;
    ASSERT_TRUE(open(cd, onCd));
    ASSERT_TRUE(open(disk, onDisk));
    EXPECT_TRUE(cd.onCd);
    EXPECT_FALSE(disk.onCd);
}

TEST_F(OpenArchive, FilesAreIdentifiedFromTheirFirstBytes) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* type;
    } cases[] = {
        {"empty.txt", {}, "???"},
        {"words.txt", mixwrite::bytesOf("some words\r\n"), "TXT"},
        {"Mixed Case.Mix", entries(2), "MIX"},
        {"map.bin", Bytes(8192, 0xF3), "BIN"},
    };
    for (const Case& c : cases) EXPECT_EQ(identifyFile(put(c.name, c.bytes)), c.type) << c.name;
    EXPECT_EQ(identifyFile(path("absent")), "???");
    EXPECT_EQ(identifyFile(dir.string()), "???");
}

TEST_F(OpenArchive, EntriesBeyondTheEndAreListedButNotReadable) {
    // One entry inside, one reaching past the end, one before the body.
    const Bytes bytes = rawMix(3, 8, {{1, 0, 8}, {2, 4, 100}, {3, -1000, 4}}, filled(8, 0));
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, put("outside.mix", bytes), true));
    EXPECT_EQ(checkEntryInFile(archive, 1), 0);
    EXPECT_EQ(checkEntryInFile(archive, 2), 100);
    EXPECT_EQ(checkEntryInFile(archive, 3), 100);
    EXPECT_EQ(archive.entries[2].type, "???");
    EXPECT_NE(seekEntry(archive, 3), 0);
}

}  // namespace
