#include "CaseName.h"
#include "ScanSkew.h"

#include <gtest/gtest.h>
#include <vector>

namespace harlo::sim {
namespace {

// A harmonics session as the analysis is told it.
struct SkewSession {
    int16_t testCategory = HARLO_TEST_STEADY_HARMONICS;
    int16_t loadType = 0; // 0 single phase, 1 delta, 2 star
    int16_t code = 10;    // window cycles
    int16_t curChan = 0;
    int16_t channels = 12;
    float windowSamples = 6144.0f;
};

struct LagCase {
    const char* name;
    SkewSession session;
    std::vector<double> lags; // sample periods, by scan position
};

// The analysis takes the current it reads to lag by a quarter sample
// period for each range (1 low, 2 middle, 3 high):
// the current at the position of range r lags r / 4. With one range scanned
// the range is the one cur_chan names, in every window.
const std::vector<double> Quarters = {0.0, 0.25, 0.5, 0.75};
const std::vector<double> Unlagged(12, 0.0);

const LagCase lagCases[] = {
    {"SinglePhaseStandardWindow", {}, {0, 0.25, 0.5, 0.75, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"SinglePhaseSixteenCycles", {0, 0, 16, 0, 4}, Quarters},
    {"ThreePhasesSixteenCycles", {1, 2, 16, 0, 12}, {0, 0.25, 0.5, 0.75, 0, 0.25, 0.5, 0.75, 0, 0.25, 0.5, 0.75}},
    {"ThreePhasesStandardWindow", {0, 2, 12, 0, 13},
     {0, 0.25, 0.5, 0.75, 0, 0.25, 0.5, 0.75, 0, 0.25, 0.5, 0.75, 0}},
    {"OneRangeSinglePhaseIsTheMiddle", {0, 0, 10, 2, 2}, {0, 0.5}},
    {"OneRangeSinglePhaseSixteenCyclesIsTheLow", {0, 0, 16, 1, 2}, {0, 0.25}},
    {"OneRangeSinglePhaseStandardWindowIsTheHigh", {0, 0, 10, 3, 2}, {0, 0.75}},
    {"OneRangeThreePhasesIsTheLow", {0, 2, 12, 1, 6}, {0, 0.25, 0, 0.25, 0, 0.25}},
    // More than 8000 samples in a single-phase standard window: the
    // analysis pairs each voltage with the current two samples before it.
    {"ALongSinglePhaseStandardWindow", {0, 0, 10, 0, 3, 8196.7f}, {2, 0.25, 0.5}},
    {"AStandardWindowOf8000Samples", {0, 0, 10, 0, 3, 8000.9f}, {0, 0.25, 0.5}},
    {"ALongSixteenCycleWindow", {0, 0, 16, 0, 4, 8196.7f}, Quarters},
    {"ALongThreePhaseWindow", {0, 2, 10, 0, 12, 8196.7f},
     {0, 0.25, 0.5, 0.75, 0, 0.25, 0.5, 0.75, 0, 0.25, 0.5, 0.75}},
    // Nothing is corrected: no power factor, or no session.
    {"AFlickerSession", {HARLO_TEST_FLICKER, 0, 50, 0, 12}, Unlagged},
    {"ADeltaLoad", {0, 1, 10, 0, 12}, Unlagged},
    {"AWindowWithoutAnalysis", {0, 0, 20, 0, 12}, Unlagged},
    {"ARangeChoiceThatNamesNoRange", {0, 0, 10, 4, 2}, {0, 0}},
};

class ScanLags : public ::testing::TestWithParam<LagCase> {};

TEST_P(ScanLags, FollowTheRangeTheAnalysisCorrects)
{
    const LagCase& c = GetParam();
    setup_struct setup {};
    harlo_ini ini {};
    setup.test_cat = c.session.testCategory;
    setup.window_cycles = c.session.code;
    setup.cur_chan = c.session.curChan;
    setup.load_type = ini.load_type = c.session.loadType;
    ini.channels = c.session.channels;
    ini.window_samples = c.session.windowSamples;
    EXPECT_EQ(scanLagsOfSession(setup, ini), c.lags);
}

INSTANTIATE_TEST_SUITE_P(Sessions, ScanLags, ::testing::ValuesIn(lagCases), testing::NameOf<&LagCase::name>{});

} // namespace
} // namespace harlo::sim
