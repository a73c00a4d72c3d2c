/*
 * Checks two stages of judging a waveform of 256 points against a stepped envelope. A limit table
 * is built into one value per point, a waveform's magnitudes are compared with those values times
 * its peak, and the share outside comes back as a percentage. A separate function turns such a
 * percentage and a power into a flag. The stages are tested apart, but share one convention: a
 * percentage of -1 means there is no envelope, and the flag is then -1 too.
 */
#include "ClassDEnvelope.h"

#include <array>
#include <gtest/gtest.h>

namespace harlo {
namespace {

// Breakpoints 10, 20, ..., 120 and values 0.0, 0.1, ..., 1.2 for the
// thirteen steps.
void steppedTable(float (&table)[HARLO_LIMIT_ENTRIES])
{
    // Entry 0 switches the envelope on. Values sit at even entries 2 to 26 and breakpoints at odd
    // entries 3 to 25: thirteen steps need only twelve breakpoints, as the last step runs to the
    // end.
    table[0] = 1.0f;
    for (int step = 0; step < 13; ++step) {
        table[2 + 2 * step] = 0.1f * step;
        if (step < 12)
            table[3 + 2 * step] = 10.0f * (step + 1);
    }
}

// A breakpoint belongs to the step it opens: point 9 still has 0.0 and point 10 already 0.1. The
// last value holds through point 255.
TEST(ClassDEnvelope, StepsChangeAtEachBreakpoint)
{
    float table[HARLO_LIMIT_ENTRIES] = {};
    steppedTable(table);
    ClassDEnvelope envelope;
    ASSERT_TRUE(envelope.build(table));
    struct Case { int point; float value; };
    const Case cases[] = {{0, 0.0f}, {9, 0.0f}, {10, 0.1f}, {19, 0.1f}, {119, 1.1f}, {120, 1.2f}, {255, 1.2f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(envelope.points()[c.point], c.value) << c.point;
}

TEST(ClassDEnvelope, PercentageCountsPointsAboveTheScaledEnvelope)
{
    float table[HARLO_LIMIT_ENTRIES] = {};
    steppedTable(table);
    ClassDEnvelope envelope;
    envelope.build(table);
    const int16_t peak = 1000;
    struct Case {
        const char* what;
        int16_t level;  // every point
        float percentage;
    };
    // A flat waveform of v points lies above point k's envelope when
    // v > value(k) x 1000.
    const Case cases[] = {
        {"zero is inside everywhere", 0, 0.0f},
        {"any point before the first breakpoint is outside", 1, 10.0f * 100.0f / 256.0f},
        {"negative points count by magnitude", -150, 20.0f * 100.0f / 256.0f},
        {"at the envelope is inside", 100, 10.0f * 100.0f / 256.0f},
        {"above the last step", 1300, 100.0f},
    };
    // Level -150 counts as 150: it exceeds 0 at points 0 to 9 and 100 at points 10 to 19 but not
    // 200 after that, so 20 of 256 points, 7.8125 %, are outside.
    for (const Case& c : cases) {
        std::array<int16_t, 256> wave;
        wave.fill(c.level);
        EXPECT_FLOAT_EQ(envelope.percentage(wave, peak), c.percentage) << c.what;
    }
}

TEST(ClassDEnvelope, EntryZeroSwitchesTheEnvelopeOff)
{
    float table[HARLO_LIMIT_ENTRIES] = {};
    steppedTable(table);
    // The rest of the table stays valid, so entry 0 alone must make build refuse it.
    table[0] = 0.0f;
    ClassDEnvelope envelope;
    EXPECT_FALSE(envelope.build(table));
    EXPECT_FALSE(envelope.ready());
    std::array<int16_t, 256> wave{};
    EXPECT_FLOAT_EQ(envelope.percentage(wave, 100), -1.0f);
}

} // namespace
} // namespace harlo

namespace harlo {
namespace {

// The bounds differ in kind: the minimum power must be exceeded, and only while its rule is on,
// whereas the maximum power and the share outside may be met exactly.
TEST(ClassDFlag, ShareOutsideAndPowerBounds)
{
    struct Case {
        const char* what;
        float pct, watts, minPowerRule;
        int16_t flag;
    };
    // At most 10 % outside, 75 W to 600 W.
    const Case cases[] = {
        {"no envelope", -1.0f, 200.0f, 1.0f, -1},
        {"inside at 200 W", 5.0f, 200.0f, 1.0f, 1},
        {"10 % outside is still inside the limit", 10.0f, 200.0f, 1.0f, 1},
        {"too much outside", 10.5f, 200.0f, 1.0f, 0},
        {"75 W does not exceed the minimum", 5.0f, 75.0f, 1.0f, 0},
        {"75 W without the minimum rule", 5.0f, 75.0f, 0.0f, 1},
        {"600 W", 5.0f, 600.0f, 1.0f, 1},
        {"above 600 W", 5.0f, 601.0f, 1.0f, 0},
    };
    harlo_ini ini{};
    ini.misc[HARLO_MISC_ENVELOPE_LIMIT] = 10.0f;
    ini.misc[HARLO_MISC_CLASS_D_MIN_POWER] = 75.0f;
    ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] = 600.0f;
    for (const Case& c : cases) {
        ini.misc[HARLO_MISC_CLASS_D_MIN_POWER_RULE] = c.minPowerRule;
        EXPECT_EQ(class_d_flag(c.pct, c.watts, ini), c.flag) << c.what;
    }
}

} // namespace
} // namespace harlo
