/*
 * Checks that extended memory blocks keep their bytes, refuse access past their end and return
 * their space when released. Free memory is shared by the whole process, so each test releases
 * what it took and compares the count with the one at its start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/xms.h"

namespace xms = pc::xms;

TEST(Xms, BlocksKeepTheirBytesWithinBounds) {
    ASSERT_TRUE(xms::present());
    uint32_t freeBefore = xms::freeKilobytes();
    int a = xms::allocate(800 * 600);
    int b = xms::allocate(10);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(xms::blockSize(a), 800u * 600u);
    // Sizes round up to whole kilobytes: 480000 bytes are 468.75, so 469, and 10 bytes take 1.
    EXPECT_EQ(xms::freeKilobytes(), freeBefore - 469 - 1);

    std::vector<uint8_t> line(800);
    for (size_t i = 0; i < line.size(); ++i) line[i] = uint8_t(i * 7);
    ASSERT_TRUE(xms::store(a, 599 * 800, line.data(), line.size()));
    std::vector<uint8_t> back(800);
    ASSERT_TRUE(xms::fetch(a, 599 * 800, back.data(), back.size()));
    EXPECT_EQ(back, line);

    uint8_t byte = 1;
    EXPECT_FALSE(xms::store(b, 10, &byte, 1));
    EXPECT_FALSE(xms::store(b, 5, line.data(), 6));
    // SIZE_MAX + 2 wraps round to 1, which would pass a plain check of the sum against the size.
    EXPECT_FALSE(xms::fetch(b, SIZE_MAX, &byte, 2));
    EXPECT_TRUE(xms::store(b, 10, &byte, 0));
    EXPECT_FALSE(xms::fetch(12345, 0, &byte, 1));

    xms::release(a);
    xms::release(b);
    // Releasing twice must not add the kilobyte to the free count again.
    xms::release(b);
    EXPECT_EQ(xms::freeKilobytes(), freeBefore);
    EXPECT_EQ(xms::blockSize(a), 0u);
    EXPECT_FALSE(xms::fetch(a, 0, &byte, 1));
}

TEST(Xms, MoreThanThereIsFails) {
    uint32_t freeKb = xms::freeKilobytes();
    EXPECT_EQ(xms::allocate(size_t(freeKb) * 1024 + 1), 0);
    EXPECT_EQ(xms::allocate(SIZE_MAX), 0);
    int all = xms::allocate(size_t(freeKb) * 1024);
    ASSERT_GT(all, 0);
    EXPECT_EQ(xms::freeKilobytes(), 0u);
    EXPECT_EQ(xms::allocate(1), 0);
    xms::release(all);
    EXPECT_EQ(xms::freeKilobytes(), freeKb);
}
