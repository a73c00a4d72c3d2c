// What the display shows of a long window: every third sample, read in
// place, and the first place of the current's largest magnitude among them.

#include "DisplayDecimation.h"

#include <gtest/gtest.h>
#include <vector>

namespace harlo {
namespace {

// A window of `samples` with a small wave on the current and the listed
// (scan, value) samples set on it; the voltage counts its scans.
phase_window windowOf(int32_t samples, const std::vector<std::pair<int32_t, int16_t>>& set)
{
    phase_window w;
    w.v.resize(static_cast<std::size_t>(samples));
    w.i.resize(static_cast<std::size_t>(samples));
    for (int32_t k = 0; k < samples; ++k) {
        w.v[k] = static_cast<int16_t>(k % 30000);
        // The background stays within -300 to 300, well under the magnitudes the cases set, so
        // those alone decide the peak.
        w.i[k] = static_cast<int16_t>((k % 7) * 100 - 300);
    }
    for (const auto& [scan, value] : set)
        w.i[scan] = value;
    w.valid = samples;
    // No scan has index -1, so the peak a case expects can only come from the decimation.
    w.info.peak_index = -1;
    return w;
}

TEST(DisplayDecimation, ShowsEveryThirdSampleAndFindsTheFirstLargestMagnitudeAmongThem)
{
    struct decimation_case {
        const char* what;
        int32_t samples;
        std::vector<std::pair<int32_t, int16_t>> set;
        // A third of the window rounded up, at most 2048: 6001 samples keep 2001, while 8196 would
        // keep 2732 and stop at 2048.
        int32_t kept;
        int32_t peakIndex;
    };
    // Ties go to the earlier sample whatever its sign; 127 and 128 lie either side of a multiple
    // of 64, 130 and 131 do not. The magnitude of -32768 is one more than int16_t can hold. Scan
    // 121 holds 20000 but is no multiple of 3, so the 8000 at kept sample 60 wins.
    const decimation_case cases[] = {
        {"a positive peak", 6144, {{3 * 500, 9000}}, 2048, 500},
        {"a negative peak", 6144, {{3 * 700, -9000}}, 2048, 700},
        {"equal magnitudes, the negative first", 6144, {{3 * 100, -9000}, {3 * 900, 9000}}, 2048, 100},
        {"equal magnitudes, the positive first", 6144, {{3 * 100, 9000}, {3 * 900, -9000}}, 2048, 100},
        {"the most negative value", 6144, {{3 * 1200, -32768}, {3 * 1300, 32767}}, 2048, 1200},
        {"equal magnitudes either side of 64 kept samples", 6144, {{3 * 127, 9000}, {3 * 128, -9000}}, 2048, 127},
        {"equal magnitudes within 64 kept samples", 6144, {{3 * 130, -9000}, {3 * 131, 9000}}, 2048, 130},
        {"a larger peak in a dropped sample", 6144, {{3 * 40 + 1, 20000}, {3 * 60, 8000}}, 2048, 60},
        {"the last kept sample", 6144, {{3 * 2047, -12000}}, 2048, 2047},
        {"a window of 6001 samples", 6001, {{3 * 2000, 5000}}, 2001, 2000},
        {"more than 2048 samples to keep", 8196, {{3 * 2047, 5000}, {3 * 2048, 6000}}, 2048, 2047},
    };
    for (const decimation_case& c : cases) {
        phase_window w = windowOf(c.samples, c.set);
        const std::vector<int16_t> voltage = w.v;
        const std::vector<int16_t> current = w.i;
        decimate_for_display(w);
        ASSERT_EQ(w.valid, c.kept) << c.what;
        EXPECT_EQ(w.step, 3) << c.what;
        EXPECT_EQ(shown_peak_index(w), c.peakIndex) << c.what;
        const shown_samples shownVoltage = shown_voltage(w);
        const shown_samples shownCurrent = shown_current(w);
        for (int32_t k = 0; k < c.kept; ++k) {
            ASSERT_EQ(shownVoltage.at(k), voltage[3 * k]) << c.what << ", sample " << k;
            ASSERT_EQ(shownCurrent.at(k), current[3 * k]) << c.what << ", sample " << k;
        }
        // With 8196 samples the storage goes on past the last kept one, and the current holds 6000
        // at scan 6144, so the 0 has to come from the view's own bound.
        EXPECT_EQ(shownVoltage.at(c.kept), 0) << c.what << ": past the samples shown";
        EXPECT_EQ(shownCurrent.at(c.kept), 0) << c.what << ": past the samples shown";
        // Read in place: the window's samples stay as they were.
        EXPECT_EQ(w.v, voltage) << c.what;
        EXPECT_EQ(w.i, current) << c.what;
    }
}

TEST(DisplayDecimation, LeavesWindowsOfUpTo6000SamplesAsTheyAre)
{
    phase_window w = windowOf(6000, {{10, 9000}});
    const std::vector<int16_t> current = w.i;
    // Replaces the -1 set by windowOf, to show that a known peak index survives when nothing is
    // dropped. 6000 is the longest window left whole; 6001 samples are already thinned in the test
    // above.
    w.info.peak_index = 10;
    decimate_for_display(w);
    EXPECT_EQ(w.valid, 6000);
    EXPECT_EQ(w.step, 1);
    EXPECT_EQ(shown_peak_index(w), 10);
    const shown_samples shownCurrent = shown_current(w);
    for (int32_t k = 0; k < 6000; ++k)
        ASSERT_EQ(shownCurrent.at(k), current[k]) << "sample " << k;
}

} // namespace
} // namespace harlo
