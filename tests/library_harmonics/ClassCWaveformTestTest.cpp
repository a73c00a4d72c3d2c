// The waveform test of small lamps on blocks whose current pulses are placed
// at known angles of the voltage half-cycles.

#include "ClassCWaveformTest.h"
#include "HarmonicsAnalyser.h"
#include "harlo_zarnl_api.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

namespace harlo {
namespace {

constexpr double kRate = 30720.0;
constexpr double kAmpsPerPoint = 0.0005;

struct Pulse {
    double centreDegrees;
    double widthDegrees;
    double peakAmps;
};

// One phase, 10-cycle windows, all ranges: voltage at 0, low range at 1.
harlo_ini lampSettings()
{
    harlo_ini ini{};
    ini.channels = 4;
    ini.load_type = 0;
    for (int r = 0; r < 3; ++r)
        ini.max_range[r] = 30000;
    ini.chan_scale[0] = 0.02f;
    ini.chan_scale[1] = static_cast<float>(kAmpsPerPoint);
    ini.chan_offset[1] = 12;
    return ini;
}

// A 50 Hz voltage and a current pulse in each half-cycle, of the
// half-cycle's sign, centred at a given angle after the voltage zero.
std::vector<int16_t> lampBlock(const harlo_ini& ini, int n, const Pulse& pulse)
{
    std::vector<int16_t> data(static_cast<std::size_t>(n) * ini.channels);
    for (int k = 0; k < n; ++k) {
        const double degrees = std::fmod(360.0 * 50.0 * k / kRate, 360.0);
        const double sign = degrees < 180.0 ? 1.0 : -1.0;
        const double inHalf = std::fmod(degrees, 180.0);
        const double shape = std::exp(-std::pow((inHalf - pulse.centreDegrees) / pulse.widthDegrees, 2.0));
        data[k * 4] = static_cast<int16_t>(std::lround(16000.0 * std::sin(degrees * std::numbers::pi / 180.0)));
        data[k * 4 + 1] = static_cast<int16_t>(ini.chan_offset[1] + std::lround(sign * shape * pulse.peakAmps / kAmpsPerPoint));
    }
    return data;
}

TEST(ClassCWaveformTest, PeakAngleAndCurrentsAt60And90Degrees)
{
    struct Case {
        const char* what;
        Pulse pulse;
        int angle;
        int16_t late, low60, low90;
    };
    const Case cases[] = {
        {"peak at 70 degrees is late", {70.0, 15.0, 0.5}, 70, 1, 0, 0},
        {"narrow pulse at 30 degrees is low at 60 and 90", {30.0, 10.0, 0.5}, 30, 0, 1, 1},
        {"broad pulse at 50 degrees passes", {50.0, 30.0, 0.5}, 50, 0, 0, 0},
    };
    const harlo_ini ini = lampSettings();
    const scan_settings settings = makeScanSettings(ini, 0, 10, 10);
    for (const Case& c : cases) {
        ClassCWaveformTest test;
        test.start(6144, 10);
        const std::vector<int16_t> data = lampBlock(ini, 6144, c.pulse);
        test.measure(data, 6144, 0, settings);
        test.measure(data, 6144, 0, settings);
        EXPECT_NEAR(test.max_angle, c.angle, 1) << c.what;
        EXPECT_EQ(test.peak_late, c.late) << c.what;
        EXPECT_EQ(test.low_at_60, c.low60) << c.what;
        EXPECT_EQ(test.low_at_90, c.low90) << c.what;
        EXPECT_NEAR(std::fabs(test.largest_peak), c.pulse.peakAmps, 0.001) << c.what;
        // Two blocks of 20 half-cycles; in each the first lacks its start
        // crossing and the last its end.
        EXPECT_EQ(test.i60_mean.count, 36) << c.what;
    }
}

TEST(ClassCWaveformTest, AHalfCycleCutShortAtTheEndOfTheBlockIsNotRead)
{
    const harlo_ini ini = lampSettings();
    const scan_settings settings = makeScanSettings(ini, 0, 10, 10);
    const int n = 1000;
    std::vector<int16_t> data = lampBlock(ini, n, {50.0, 30.0, 0.5});
    // A spike in the last negative half-cycle: two crossings whose 60- and
    // 90-degree samples would lie beyond the block.
    for (int k = 955; k < 975; ++k)
        data[k * 4] = 5000;
    ClassCWaveformTest test;
    test.start(6144, 10);
    test.measure(data, n, 0, settings);
    // Only the two half-cycles that began at crossings at 307 and 614.
    EXPECT_EQ(test.i60_mean.count, 2);
    EXPECT_EQ(test.angle_mean.count, 2);
}

TEST(ClassCWaveformTest, HalfCycleSamplesFollowTheWindow)
{
    // 12 cycles of 60 Hz in 6144: 256 samples a half-cycle, 60 degrees at
    // 85, 90 degrees at 128; a narrow pulse at 90 degrees is late and is
    // not low at 90.
    harlo_ini ini = lampSettings();
    const scan_settings settings = makeScanSettings(ini, 0, 12, 10);
    std::vector<int16_t> data(6144 * 4);
    for (int k = 0; k < 6144; ++k) {
        const double degrees = std::fmod(360.0 * 60.0 * k / kRate, 360.0);
        const double sign = degrees < 180.0 ? 1.0 : -1.0;
        const double inHalf = std::fmod(degrees, 180.0);
        data[k * 4] = static_cast<int16_t>(std::lround(16000.0 * std::sin(degrees * std::numbers::pi / 180.0)));
        const double shape = std::exp(-std::pow((inHalf - 90.0) / 8.0, 2.0));
        data[k * 4 + 1] = static_cast<int16_t>(12 + std::lround(sign * shape * 1000.0));
    }
    ClassCWaveformTest test;
    test.start(6144, 12);
    test.measure(data, 6144, 0, settings);
    EXPECT_NEAR(test.max_angle, 90, 1);
    EXPECT_EQ(test.peak_late, 1);
    EXPECT_EQ(test.low_at_90, 0);
    EXPECT_EQ(test.low_at_60, 1);
}

// A card that samples 0.2 s whatever the window choice: its 6144 samples
// at 30720 S/s span 10 cycles of 50 Hz when 16 are chosen. The session
// takes its half-cycles, and its orders' lines, from the 10 cycles.
TEST(ClassCWaveformTest, TheSessionTakesTheHalfCycleOfTheCyclesItsWindowSpans)
{
    auto session = std::make_unique<SessionState>();
    session->ini = lampSettings();
    session->ini.class_code = HARLO_CLASS_C_25W;
    session->ini.f_nominal = 50.0f;
    session->ini.sample_rate = static_cast<float>(kRate);
    session->ini.window_samples = 6144.0f;
    session->ini.cycles_per_window = 16;
    session->ini.windows_150s = 469;
    session->setup.window_cycles = 16;
    HarmonicsAnalyser analyser;
    ASSERT_EQ(analyser.startSession(*session), HARLO_OK);
    EXPECT_EQ(analyser.state().orders.lineOf(2), 30.0); // order 3 at 150 Hz

    ClassCWaveformTest test = analyser.state().classC;
    const std::vector<int16_t> data = lampBlock(session->ini, 6144, {70.0, 15.0, 0.5});
    test.measure(data, 6144, 0, analyser.state().scan);
    EXPECT_NEAR(test.max_angle, 70, 1);
    EXPECT_EQ(test.peak_late, 1);
}

} // namespace
} // namespace harlo
