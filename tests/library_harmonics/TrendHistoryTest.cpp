#include "TrendQuery.h"
#include "harlo_zarnl_api.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace harlo {
namespace {

// An entry whose values tell its window: frequency = window, current of
// slot s = window + s / 100, limits and second limits 1000 and 2000 above.
history_struct entryOf(int32_t window)
{
    history_struct entry{};
    entry.window = window;
    entry.time = {static_cast<int16_t>(window), 0, 0};
    for (int p = 0; p < 3; ++p) {
        entry.phase[p].values[0] = static_cast<float>(window + 10 * p);
        for (int s = 0; s < 50; ++s) {
            entry.phase[p].current[s] = window + s / 100.0f;
            entry.phase[p].limits[s] = 1000.0f + window;
            entry.phase[p].second_limits[s] = 2000.0f + window;
        }
    }
    return entry;
}

// A replay that has appended `records` entries to a history of `size`.
class TrendHistoryTest : public ::testing::Test {
protected:
    void replayed(int32_t size, int32_t records)
    {
        session->histSize = size;
        state->history.reserve(size);
        for (int32_t w = 1; w <= records; ++w) {
            state->history.store(session->histCount, entryOf(w));
            session->histCount += 1;
        }
        session->waves.history = entryOf(records);
    }

    int32_t query(index_group group, int16_t label = 1)
    {
        series.assign(3 * 10, -1.0f);
        times.assign(10, time_hms{});
        return query_history(*session, *state, group, series.data(), times.data(), label, points, stop);
    }

    std::unique_ptr<SessionState> session = std::make_unique<SessionState>();
    std::unique_ptr<HarmonicsState> state = std::make_unique<HarmonicsState>();
    std::vector<float> series;
    std::vector<time_hms> times;
    int32_t points = 0;
    int16_t stop = 0;
};

TEST_F(TrendHistoryTest, AFullHistoryKeepsTheNewestEntriesOldestFirst)
{
    replayed(3, 5);
    // Kind 5: measured value 0 (the frequency) of phases A, B, C.
    ASSERT_EQ(query({0, 5, 0}), HARLO_OK);
    ASSERT_EQ(points, 3);
    EXPECT_EQ(stop, 99);
    EXPECT_EQ(session->histCount, 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(series[i], 3.0f + i);             // phase A
        EXPECT_FLOAT_EQ(series[3 + i], 13.0f + i);        // phase B
        EXPECT_FLOAT_EQ(series[6 + i], 23.0f + i);        // phase C
        EXPECT_EQ(times[i].hour, 3 + i);
    }
}

TEST_F(TrendHistoryTest, SeriesByKindAndPointLabels)
{
    replayed(10, 4);
    // Kind 4, index 2: slot 3 of phase B: second limit, limit, value.
    ASSERT_EQ(query({1, 4, 2}, 0), HARLO_OK);
    ASSERT_EQ(points, 4);
    EXPECT_FLOAT_EQ(series[0], 2001.0f);
    EXPECT_FLOAT_EQ(series[4 + 3], 1004.0f);
    EXPECT_FLOAT_EQ(series[8 + 1], 2.03f);
    // Labelled by window number: window 4 as 00:00:04.
    EXPECT_EQ(times[3].second, 4);
    EXPECT_EQ(times[3].hour, 0);

    // Kind 6, index 0: slot 1 of the three phases.
    ASSERT_EQ(query({0, 6, 0}, 0), HARLO_OK);
    EXPECT_FLOAT_EQ(series[2], 3.01f);
}

TEST_F(TrendHistoryTest, ARepeatedQueryGetsTheNewestWindowUntilStopped)
{
    replayed(10, 4);
    query({0, 5, 0});
    ASSERT_EQ(points, 4);
    stop = 0;
    session->waves.history = entryOf(9);
    query({0, 5, 0});
    EXPECT_EQ(points, 1);
    EXPECT_FLOAT_EQ(series[0], 9.0f);
    EXPECT_FLOAT_EQ(series[1], 19.0f);
    EXPECT_EQ(times[0].hour, 9);
    stop = 1;
    query({0, 5, 0});
    EXPECT_EQ(points, 0);
}

TEST_F(TrendHistoryTest, AGroupThatNamesNoSeriesIsRefused)
{
    replayed(10, 4);
    const index_group bad[] = {{3, 5, 0}, {0, 7, 0}, {0, 5, 9}, {0, 4, 49}, {-1, 6, 0}};
    for (const index_group& group : bad)
        EXPECT_EQ(query(group), HARLO_E_BAD_ARGUMENT)
            << group.phase << " " << group.kind << " " << group.index;
}

} // namespace
} // namespace harlo
