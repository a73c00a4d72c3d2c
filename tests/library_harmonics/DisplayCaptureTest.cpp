/*
 * Checks which samples of a window or an event block become the points of a display block. Inputs
 * are ramps whose values give away their own position, so a captured point leads back to its
 * source index. One test runs a table of layouts over contiguous and strided views; the other
 * covers the 400-point event block and its scaled copy.
 */
#include "DisplayCapture.h"

#include <array>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace harlo {
namespace {

// Sample k holds k + 1, so a point tells which sample it came from.
std::vector<int16_t> ramp(int n)
{
    std::vector<int16_t> s(static_cast<std::size_t>(n));
    std::iota(s.begin(), s.end(), int16_t{1});
    return s;
}

TEST(CaptureDisplayWave, PointsFollowTheWindowLayout)
{
    struct Case {
        const char* what;
        display_capture_layout layout;
        int n;
        int valid;      // samples of the work buffer that hold the window
        // The smaller of 256 and valid / step rounded up: 2048 / 10 gives 205, while 4096 / 8
        // would give 512 and stops at 256.
        int points;     // points taken
        int step;
    };
    const Case cases[] = {
        {"10 cycles, one phase, decimated 6144", {10, false, false, 6144, 0.0f}, 6144, 2048, 205, 10},
        {"12 cycles, one phase, decimated 6144", {12, false, false, 6144, 0.0f}, 6144, 2048, 171, 12},
        {"first 256 samples", {10, false, false, 6144, 1.0f}, 6144, 2048, 256, 1},
        {"a window of 200 samples", {10, false, false, 200, 0.0f}, 200, 200, 20, 10},
        {"16 cycles, three phases", {16, true, false, 4096, 0.0f}, 4096, 4096, 256, 8},
        {"10 cycles, three phases, long window", {10, true, false, 6144, 0.0f}, 6144, 2048, 205, 10},
        {"10 cycles, three phases, 4096", {10, true, false, 4096, 0.0f}, 4096, 4096, 256, 5},
        {"16 cycles, three phases, grouping, 2048", {16, true, true, 2048, 0.0f}, 2048, 2048, 128, 16},
    };
    for (const Case& c : cases) {
        // The window's samples shown whole, and as every third of a window
        // three times as long, read in place.
        for (const int32_t sampleStep : {1, 3}) {
            const std::vector<int16_t> s = ramp(c.valid * sampleStep);
            wave_block block{};
            // Neither a ramp value nor the expected padding is -1, so a point left unwritten fails
            // the comparison.
            std::fill(std::begin(block.samples), std::end(block.samples), int16_t{-1});
            capture_display_wave(block, shown_samples{s.data(), c.valid, sampleStep}, c.n, 0.5f, 7, c.layout);
            EXPECT_EQ(block.block_no, 7) << c.what;
            EXPECT_FLOAT_EQ(block.scale, 0.5f) << c.what;
            int taken = 0;
            for (int k = 0; k < 256; ++k) {
                // Point 204 at step 10 reads shown sample 2040, which with a stride of 3 lies at
                // 6120 and holds 6121; point 205 would need sample 2050 of 2048 and must be 0.
                const int expected = c.step * k < c.valid ? sampleStep * c.step * k + 1 : 0;
                if (expected != 0)
                    ++taken;
                ASSERT_EQ(block.samples[k], expected) << c.what << ", step " << sampleStep << ", point " << k;
            }
            EXPECT_EQ(taken, c.points) << c.what << ", step " << sampleStep;
        }
    }
}

TEST(CaptureDisplayWave, EventWaveSpreadsFourHundredPointsOverTheBlock)
{
    const std::vector<int16_t> block = ramp(10000);
    event_wave_block out{};
    std::array<float, 400> scaled{};
    capture_display_wave(out, scaled, block, 0.25f, 3, 0.0f);
    EXPECT_EQ(out.block_no, 3);
    EXPECT_EQ(out.samples[1], 26);
    EXPECT_EQ(out.samples[399], 399 * 25 + 1);
    EXPECT_FLOAT_EQ(scaled[399], 0.25f * (399 * 25 + 1));

    // out and scaled still hold the first call's values, such as 7501 in samples[300], so the
    // zeros show that the tail past a short block is cleared.
    const std::vector<int16_t> shortBlock = ramp(300);
    capture_display_wave(out, scaled, shortBlock, 1.0f, 4, 1.0f);
    EXPECT_EQ(out.samples[299], 300);
    EXPECT_EQ(out.samples[300], 0);
    EXPECT_EQ(scaled[399], 0.0f);
}

} // namespace
} // namespace harlo
