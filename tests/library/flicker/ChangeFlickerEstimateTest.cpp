#include "ChangeFlickerEstimate.h"
#include "CaseName.h"
#include "FlickerDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>

namespace harlo {
namespace {

// Collects the dump as printf would have written it.
class TextDump final : public FlickerDump {
public:
    void voltageSamples(int, float, std::span<const int16_t>) override {}
    void text(std::string_view text) override { written += text; }
    void fixed(double value, int width, int precision) override { print("%*.*f", width, precision, value); }
    void integer(long long value, int width) override { print("%*lld", width, 0, value); }

    std::string written;

private:
    template <typename T>
    void print(const char* format, int width, int precision, T value)
    {
        char buffer[64];
        if constexpr (std::is_floating_point_v<T>)
            std::snprintf(buffer, sizeof buffer, format, width, precision, value);
        else
            std::snprintf(buffer, sizeof buffer, format, width, value);
        written += buffer;
    }
};

// Three calibration points of the estimate: changes a minute and the change
// in % that gives Pst 1 there.
harlo_ini calibratedIni()
{
    harlo_ini ini{};
    ini.f_nominal = 50.0f;
    ini.misc[HARLO_MISC_FLICKER_NORM] = 1.0f;
    ini.voltage_limits[1] = 3.0f;
    const float perMinute[] = {1.0f, 10.0f, 100.0f};
    const float change[] = {2.0f, 1.0f, 0.5f};
    for (int j = 0; j < 3; ++j) {
        ini.voltage_limits[2 + j] = perMinute[j];
        ini.voltage_limits[27 + j] = change[j];
    }
    return ini;
}

double factorAt(double perMinute, double change) { return 1.0 / (change * 0.36088 * std::pow(perMinute + 1e-10, 0.3125)); }

TEST(ChangeFlickerEstimate, PositionClassesShareTheHalfCycleEnergy)
{
    ChangeFlickerEstimate estimate;
    estimate.start(calibratedIni(), 100, 100);
    EXPECT_EQ(estimate.positionClass(0.0f), 0);
    EXPECT_EQ(estimate.positionClass(0.5f), 50); // half the energy lies before the peak
    EXPECT_EQ(estimate.positionClass(1.0f), 99);
    // The energy share before sample i of a sine half-cycle.
    const double share = 25.0 / 100.0 - std::sin(2.0 * std::numbers::pi * 25.0 / 100.0) / (2.0 * std::numbers::pi);
    EXPECT_EQ(estimate.positionClass(static_cast<float>(share)), 25);
}

TEST(ChangeFlickerEstimate, ShapeFactorBetweenCalibrationPoints)
{
    ChangeFlickerEstimate estimate;
    estimate.start(calibratedIni(), 100, 100);
    EXPECT_NEAR(estimate.shapeFactor(10.0), factorAt(10.0, 1.0), 1e-9);
    EXPECT_NEAR(estimate.shapeFactor(100.0), factorAt(100.0, 0.5), 1e-9);
    // Halfway on the r^0.3125 scale between 10 and 100.
    const double middle = std::pow((std::pow(10.0, 0.3125) + std::pow(100.0, 0.3125)) / 2.0, 1.0 / 0.3125);
    EXPECT_NEAR(estimate.shapeFactor(middle), (factorAt(10.0, 1.0) + factorAt(100.0, 0.5)) / 2.0, 1e-6);
    // Limit sets that carry no calibration points give no factor, not a
    // division by zero.
    ChangeFlickerEstimate blank;
    blank.start(harlo_ini{}, 100, 100);
    EXPECT_EQ(blank.shapeFactor(10.0), 1e-10);
}

struct CalibrationCount {
    float count;
    bool pointsUsed; // the three points of the set are reached
};

std::ostream& operator<<(std::ostream& out, const CalibrationCount& c) { return out << c.count; }

class CalibrationCountOfASet : public ::testing::TestWithParam<CalibrationCount> {};

// A count that is no count of the set's 25 points is clamped before it
// becomes an integer: past 25 it reaches every point, below 1 none, and a
// count that is not finite counts none.
TEST_P(CalibrationCountOfASet, IsClampedToThePoints)
{
    harlo_ini ini = calibratedIni();
    ini.voltage_limits[1] = GetParam().count;
    ChangeFlickerEstimate estimate;
    estimate.start(ini, 100, 100);
    const double expected = GetParam().pointsUsed ? factorAt(10.0, 1.0) : 1e-10;
    EXPECT_NEAR(estimate.shapeFactor(10.0), expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Counts, CalibrationCountOfASet,
                         ::testing::Values(CalibrationCount{25.0f, true}, CalibrationCount{1.0e30f, true},
                                           CalibrationCount{std::numeric_limits<float>::infinity(), false},
                                           CalibrationCount{0.5f, false}, CalibrationCount{-1.0e30f, false},
                                           CalibrationCount{std::numeric_limits<float>::quiet_NaN(), false}),
                         [](const ::testing::TestParamInfo<CalibrationCount>& info) {
                             return "Count" + testing::numberName(info.param.count);
                         });

TEST(ChangeFlickerEstimate, FlickerTimeOfAStep)
{
    ChangeFlickerEstimate estimate;
    estimate.start(calibratedIni(), 100, 100);
    // 600 half-cycles after the previous step: 10 changes a minute.
    const double factor = factorAt(10.0, 1.0);
    EXPECT_NEAR(estimate.flickerTime(-2.3, 230.0, 227.7, 600.0),
                2.3 * std::pow(200.0 * factor * 2.3 / (230.0 + 227.7) + 1e-10, 3.2), 1e-9);
    EXPECT_EQ(estimate.flickerTime(-2.3, 0.0, 0.0, 600.0), 0.0);
}

TEST(ChangeFlickerEstimate, DumpsOneLinePerChange)
{
    ChangeFlickerEstimate estimate;
    estimate.start(calibratedIni(), 100, 100);
    TextDump dump;
    estimate.setDump(&dump);
    half_cycle_set bank{};
    bank.last = bank.before_last = 230.0f;
    for (int i = 0; i < 100; ++i)
        bank.rms[i] = i < 10 ? 230.0f : 220.0f;
    // A step between half-cycles 9 and 10, over by half-cycle 11: the change
    // of -10 V lies at the end of half-cycle 9 (position -1), 1.99
    // half-cycles after the period began.
    estimate.smallStep(0, 9, bank, 0.0f, 3);
    estimate.largeStep(0, 10, bank, 4.35f, 3);
    EXPECT_TRUE(dump.written.empty());
    estimate.smallStep(0, 11, bank, 0.0f, 3);
    EXPECT_EQ(dump.written.rfind("\n 0   0.00000     0 -10.00000      1.99    -1\t ", 0), 0u) << dump.written;
    EXPECT_EQ(dump.written.substr(dump.written.size() - 8), "\t    311") << dump.written; // slot 3, half-cycle 11
}

} // namespace
} // namespace harlo
