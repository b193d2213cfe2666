/*
 * Checks the pool that keeps buffers handed back with give for the next take of the same size, and
 * the limits on which buffers it keeps. The pool is static and shared, so each test clears it
 * before and after it runs.
 */
#include <gtest/gtest.h>

#include "../src/StagingPool.h"

using kelmd3d9::StagingPool;

namespace {

class StagingPoolTest : public ::testing::Test {
protected:
    void SetUp() override { StagingPool::clear(); }
    void TearDown() override { StagingPool::clear(); }
};

TEST_F(StagingPoolTest, ABufferGoneIsTakenByTheNextOfItsSize)
{
    // 1280 x 720 x 4 is 3,686,400 bytes; a newly made buffer starts zeroed.
    std::vector<uint8_t> frame = StagingPool::take(1280 * 720 * 4);
    ASSERT_EQ(frame.size(), 1280u * 720u * 4u);
    EXPECT_EQ(frame[12345], 0) << "a new buffer starts cleared";
    frame[12345] = 7;
    const uint8_t* memory = frame.data();
    StagingPool::give(std::move(frame));
    EXPECT_EQ(StagingPool::keptBytes(), 1280u * 720u * 4u);

    // A take of another size leaves the kept buffer alone; the later take of the same size gets
    // that very memory, with the 7 still in it, and leaves the pool empty.
    std::vector<uint8_t> other = StagingPool::take(640 * 360 * 4);
    EXPECT_NE(other.data(), memory) << "another size gets a buffer of its own";
    std::vector<uint8_t> again = StagingPool::take(1280 * 720 * 4);
    EXPECT_EQ(again.data(), memory);
    EXPECT_EQ(again[12345], 7) << "a kept buffer is not cleared again";
    EXPECT_EQ(StagingPool::keptBytes(), 0u);
}

TEST_F(StagingPoolTest, OnlyAFewLargeBuffersAreKept)
{
    // 1024 bytes is below the size the pool keeps.
    StagingPool::give(std::vector<uint8_t>(1024));
    EXPECT_EQ(StagingPool::keptBytes(), 0u) << "small buffers are cheap to make";
    for (int i = 0; i < 6; ++i)
        StagingPool::give(std::vector<uint8_t>(static_cast<size_t>(1 + i) << 20));
    // After buffers of 1 to 6 MiB only the newest four stay: 3 + 4 + 5 + 6 = 18 MiB.
    EXPECT_EQ(StagingPool::keptBytes(), static_cast<size_t>(3 + 4 + 5 + 6) << 20) << "the newest four";
    // 18 MiB plus 60 MiB is over 64 MiB, so older buffers go until the total is at most 64 MiB; at
    // least 60 MiB remaining means the new one stayed.
    StagingPool::give(std::vector<uint8_t>(static_cast<size_t>(60) << 20));
    EXPECT_LE(StagingPool::keptBytes(), static_cast<size_t>(64) << 20);
    EXPECT_GE(StagingPool::keptBytes(), static_cast<size_t>(60) << 20);
    // 65 MiB alone is over the 64 MiB total, so it is dropped and what was kept before remains.
    StagingPool::give(std::vector<uint8_t>(static_cast<size_t>(65) << 20));
    EXPECT_GE(StagingPool::keptBytes(), static_cast<size_t>(60) << 20) << "a buffer beyond the whole budget is not kept";
}

} // namespace
