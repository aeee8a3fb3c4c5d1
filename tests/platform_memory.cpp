// Global blocks: zeroed when made, freed once.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"

namespace {

TEST(GlobalBlockTest, BlocksAreZeroedAndFreedOnce) {
    // Counts are compared with this starting value rather than zero, so only this test's block is
    // measured.
    const int before = plat::liveBlockCount();
    EXPECT_EQ(plat::globalAllocLocked(0), nullptr);
    std::uint8_t* block = plat::globalAllocLocked(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::count(block, block + 1000, 0), 1000);
    EXPECT_EQ(plat::liveBlockCount(), before + 1);
    std::uint8_t local = 0;
    // Only the exact start of a live block is freed: a local byte, an interior pointer and null
    // are all refused.
    EXPECT_FALSE(plat::globalFree(&local));
    EXPECT_FALSE(plat::globalFree(block + 1));
    EXPECT_FALSE(plat::globalFree(nullptr));
    EXPECT_TRUE(plat::globalFree(block));
    // A second free of the same block fails and leaves the live count at its starting value.
    EXPECT_FALSE(plat::globalFree(block));
    EXPECT_EQ(plat::liveBlockCount(), before);
}

}  // namespace
