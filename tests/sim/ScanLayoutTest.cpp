/*
 * Checks which quantity, phase and calibration entry each scan position gets in harmonics and
 * flicker layouts. Every calibration entry has its own scale, so the scale a position carries
 * tells which entry it came from, and a whole layout compares as one string.
 */
#include "ScanLayout.h"
#include "SyntheticTest.h"

#include <gtest/gtest.h>
#include <string>

namespace harlo::sim {
namespace {

// One letter a position: V voltage, I current, - unused; then the phase and
// the calibration entry whose scale the position carries.
std::string describe(const ScanLayout& layout, const harlo_ini& ini)
{
    std::string text;
    for (const ScanChannel& channel : layout) {
        if (channel.quantity == Quantity::Unused) {
            text += "- ";
            continue;
        }
        int entry = 0;
        // The first match wins, so the scales must differ and reach the layout unchanged. A scale
        // found nowhere prints as entry 12, which no expected string has.
        while (entry < 12 && ini.chan_scale[entry] != channel.unitsPerPoint)
            ++entry;
        text += (channel.quantity == Quantity::Voltage ? "V" : "I") + std::to_string(channel.phase) + ":"
            + std::to_string(entry) + " ";
    }
    return text;
}

harlo_ini distinctCalibration(bool threePhase)
{
    harlo_ini ini{};
    ini.load_type = threePhase ? 2 : 0;
    for (int i = 0; i < 12; ++i) {
        // Runs from 0.001 to 0.012, so no two entries match and none is zero.
        ini.chan_scale[i] = 0.001f * (i + 1);
        ini.chan_offset[i] = static_cast<int16_t>(i);
    }
    return ini;
}

TEST(ScanLayout, HarmonicsPositionsFollowTheRangeChoice)
{
    struct Case {
        const char* what;
        bool threePhase;
        // curChan 0 scans all three ranges, 1 to 3 just that one. Range r of phase p uses entry 4p
        // + r: range 3 of phase 1 gives I1:7.
        int curChan, code;
        const char* expected;
    };
    const Case cases[] = {
        {"one phase, all ranges", false, 0, 10, "V0:0 I0:1 I0:2 I0:3 "},
        {"three phases, all ranges", true, 0, 10,
         "V0:0 I0:1 I0:2 I0:3 V1:4 I1:5 I1:6 I1:7 V2:8 I2:9 I2:10 I2:11 "},
        // One range: the range named, in every window.
        {"one phase, code 10, the low range", false, 1, 10, "V0:0 I0:1 "},
        {"one phase, code 16, the low range", false, 1, 16, "V0:0 I0:1 "},
        {"one phase, code 10, the high range", false, 3, 10, "V0:0 I0:3 "},
        {"three phases, the high range", true, 3, 12, "V0:0 I0:3 V1:4 I1:7 V2:8 I2:11 "},
    };
    for (const Case& c : cases) {
        const harlo_ini ini = distinctCalibration(c.threePhase);
        EXPECT_EQ(describe(harmonicsScanLayout(ini, c.curChan, c.code), ini), c.expected) << c.what;
    }
}

TEST(ScanLayout, HarmonicsRangeChoiceThatNamesNoRangeIsRefused)
{
    EXPECT_THROW(harmonicsScanLayout(distinctCalibration(false), 4, 10), std::invalid_argument);
}

TEST(ScanLayout, FlickerVoltagesComeFirstAndCurrentsWhereTheScanHasRoom)
{
    harlo_ini ini = distinctCalibration(false);
    ini.channels = 3;
    // With curChan 0 the current is the middle range, in the third position; a named range takes
    // the second.
    EXPECT_EQ(describe(flickerScanLayout(ini, 0), ini), "V0:0 - I0:2 ");
    EXPECT_EQ(describe(flickerScanLayout(ini, 1), ini), "V0:0 I0:1 - ");
    EXPECT_EQ(describe(flickerScanLayout(ini, 3), ini), "V0:0 I0:3 - ");
    ini = distinctCalibration(true);
    ini.channels = 3;
    // Three voltages fill the three positions, leaving none for a current.
    EXPECT_EQ(describe(flickerScanLayout(ini, 0), ini), "V0:0 V1:4 V2:8 ");
}

} // namespace
} // namespace harlo::sim
