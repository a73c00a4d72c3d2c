/*
 * Feeds readings one by one to update_statistics and checks the figures it keeps in an entry. Each
 * test hands the same entry and sums to its whole series, numbered from block 1, because the
 * running figures build on what the earlier calls left there.
 */
#include "BlockEvaluation.h"

#include <cmath>
#include <gtest/gtest.h>

namespace harlo {
namespace {

harlo_stats_entry freshEntry()
{
    harlo_stats_entry entry{};
    // Starts far above the readings, so the first one replaces it; a zero would already be the
    // smallest magnitude.
    entry.min_value = 1000000.0f;
    return entry;
}

TEST(UpdateStatistics, FirstValueGivesItsMeanAndNoSpread)
{
    harlo_stats_entry entry = freshEntry();
    statistics_sums sums;
    EXPECT_TRUE(update_statistics(entry, sums, 4.0f, 1, {10, 20, 30}));
    EXPECT_FLOAT_EQ(entry.mean, 4.0f);
    EXPECT_FLOAT_EQ(entry.std_dev, 0.0f);
    EXPECT_FLOAT_EQ(entry.max_value, 4.0f);
    EXPECT_FLOAT_EQ(entry.min_value, 4.0f);
    EXPECT_EQ(entry.max_time.minute, 20);
}

TEST(UpdateStatistics, LargestAndSmallestGoByMagnitude)
{
    harlo_stats_entry entry = freshEntry();
    statistics_sums sums;
    update_statistics(entry, sums, 4.0f, 1, {});
    EXPECT_TRUE(update_statistics(entry, sums, -5.0f, 2, {0, 0, 2}));
    // True tells of a new largest value only: 4.5 is below the 5 of block 2, and -1 is merely a
    // new smallest.
    EXPECT_FALSE(update_statistics(entry, sums, 4.5f, 3, {}));
    EXPECT_FALSE(update_statistics(entry, sums, -1.0f, 4, {}));
    EXPECT_FLOAT_EQ(entry.max_value, -5.0f);
    EXPECT_EQ(entry.max_block, 2);
    EXPECT_FLOAT_EQ(entry.min_value, -1.0f);
    EXPECT_EQ(entry.min_block, 4);
    // The mean keeps the signs: 4 - 5 + 4.5 - 1 = 2.5 over 4 blocks.
    EXPECT_FLOAT_EQ(entry.mean, 2.5f / 4.0f);
}

// 9000 windows of a voltage of 230 V that swings by 0.05 V: in single
// precision the spread would drown in the cancellation of the sums.
TEST(UpdateStatistics, SpreadOfALongTestKeepsItsDigits)
{
    harlo_stats_entry entry = freshEntry();
    statistics_sums sums;
    for (int32_t block = 1; block <= 9000; ++block)
        update_statistics(entry, sums, block % 2 == 0 ? 230.05f : 229.95f, block, {});
    EXPECT_NEAR(entry.mean, 230.0f, 1e-4);
    EXPECT_NEAR(entry.std_dev, 0.05f, 1e-4);
}

} // namespace
} // namespace harlo
