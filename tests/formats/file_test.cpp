/*
 * Tests saving whole files, loading them whole or up to a limit, and reading a part through an
 * open handle. Every test works in a folder of its own, and results are DOS-style codes where 0
 * means success. Loads into a buffer that already holds bytes check that nothing old stays in it.
 */
#include "formats/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/folder.h"

namespace formats {
namespace {

using Bytes = std::vector<uint8_t>;

// The folder sits in an optional because its name comes from the running test: SetUp creates it
// and TearDown destroys it. dir_ is set from it, so path() may be used only between the two.
class FileTest : public testing::Test {
protected:
    void SetUp() override {
        temp_.emplace(std::string("formats_file_") +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        dir_ = temp_->path();
    }
    void TearDown() override { temp_.reset(); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::optional<test_support::Folder> temp_;
    std::filesystem::path dir_;
};

TEST_F(FileTest, SaveThenLoadAndReadPart) {
    const Bytes data{1, 2, 3, 4, 5, 0, 255};
    ASSERT_EQ(SaveFile(path("a.bin"), data), 0);
    Bytes back;
    ASSERT_EQ(LoadFile(path("a.bin"), back), 0);
    EXPECT_EQ(back, data);

    pc::dos::Handle h = pc::dos::noHandle;
    ASSERT_EQ(pc::dos::open(path("a.bin"), pc::dos::Access::read, h), 0);
    ASSERT_EQ(pc::dos::seek(h, 2, pc::dos::Origin::start), 0);
    Bytes part;
    // Reading starts where the handle stands: after the seek to 2 it takes bytes 2 to 4 and leaves
    // the handle at 5 of 7, so the next request for five must fail rather than return a short
    // part.
    EXPECT_EQ(ReadBytes(h, 3, part), 0);
    EXPECT_EQ(part, (Bytes{3, 4, 5}));
    EXPECT_NE(ReadBytes(h, 5, part), 0);  // only two bytes left
    pc::dos::close(h);
}

TEST_F(FileTest, LoadFileStartCutsALongerFile) {
    const Bytes data{1, 2, 3, 4, 5};
    ASSERT_EQ(SaveFile(path("a.bin"), data), 0);
    Bytes back;
    ASSERT_EQ(LoadFileStart(path("a.bin"), 3, back), 0);
    EXPECT_EQ(back, (Bytes{1, 2, 3}));
    // The limit is a maximum, not a demand: 50 against a five-byte file gives all five bytes and
    // no error.
    ASSERT_EQ(LoadFileStart(path("a.bin"), 50, back), 0);
    EXPECT_EQ(back, data);
    EXPECT_EQ(LoadFileStart(path("missing"), 50, back), pc::dos::fileNotFound);
    // A failed load empties the buffer, so the bytes of the load before it can't pass for a
    // result.
    EXPECT_TRUE(back.empty());
}

TEST_F(FileTest, EmptyFilesAndMissingFiles) {
    ASSERT_EQ(SaveFile(path("empty"), {}), 0);
    Bytes back{9};
    EXPECT_EQ(LoadFile(path("empty"), back), 0);
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(LoadFile(path("missing"), back), pc::dos::fileNotFound);

    // Callers word a file they cannot open apart from one they cannot read.
    bool opened = true;
    // opened starts out as the opposite of the expected value in both calls, so LoadFile has to
    // set it on failure as well as on success.
    EXPECT_NE(LoadFile(path("missing"), back, &opened), 0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(LoadFile(path("empty"), back, &opened), 0);
    EXPECT_TRUE(opened);
}

TEST_F(FileTest, FailedSaveLeavesNoFileBehind) {
    EXPECT_NE(SaveFile(path("no/such/dir/x"), Bytes{1}), 0);
    ASSERT_EQ(SaveFile(path("keep"), Bytes{7, 7}), 0);
    // Saving over a longer file must cut it: one byte is left, not the new 8 followed by an old 7.
    ASSERT_EQ(SaveFile(path("keep"), Bytes{8}), 0);
    Bytes back;
    ASSERT_EQ(LoadFile(path("keep"), back), 0);
    EXPECT_EQ(back, Bytes{8});
    // Only "keep" may be in the folder: neither the failed save nor the overwrite leaves a partial
    // or extra file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

}  // namespace
}  // namespace formats
