// A current beyond every range of the card, on the simulated card in
// virtual time: the converter saturates, the test runs to its end and is
// judged as ever, and it says that its results rest on clipped samples, while
// it runs and in the note kept beside its verdict. A current just inside the
// ranges is measured as it is, without a word.

#include "LiveRunFixture.h"

#include <cmath>
#include <numbers>
#include <string>

namespace harlo::testing {
namespace {

// The demonstration's calibration: the first current range, the one a current
// beyond every range is analysed from, takes 40 x 0.00015 A a point and is
// usable up to a peak of 32000 points (192 A); the others saturate below it.
constexpr double FirstRangeAmpsPerPoint = 40 * 0.00015;
constexpr double FirstRangeUsablePoints = 32000;
// A 16-bit converter's codes end at 32767 and -32768.
constexpr double FullScalePoints = 32767;

struct OverRangeCase {
    const char* name;
    double amps;           // RMS of the fundamental, in phase with the card's 230 V
    const char* harmonics; // current_harmonics
    double peakAmps;
    bool overRange;
};

void PrintTo(const OverRangeCase& c, std::ostream* out) { *out << c.name; }

// 100 A with 50 A of the third order, whose peak falls on the fundamental's,
// peaks at sqrt(2) x 150 A = 212 A, beyond the converter's full scale on the
// first range (196.6 A); with 35 A it peaks at 190.9 A, just inside that
// range's usable 192 A.
const OverRangeCase OverRangeCases[] = {
    {"BeyondFullScale", 100.0, "3:50:180", std::numbers::sqrt2 * 150.0, true},
    {"JustInside", 100.0, "3:35:180", std::numbers::sqrt2 * 135.0, false},
};

class OverRangeRunTest : public LiveRunTest, public ::testing::WithParamInterface<OverRangeCase> {
protected:
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
               "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = "
            << GetParam().amps << "\ncurrent_angle = 0\ncurrent_harmonics = " << GetParam().harmonics << "\n";
    }
};

TEST_P(OverRangeRunTest, ATestOfACurrentOverRangeSaysSoAndIsJudgedAsEver)
{
    const OverRangeCase& c = GetParam();
    ASSERT_EQ(c.peakAmps > FirstRangeUsablePoints * FirstRangeAmpsPerPoint, c.overRange);
    ASSERT_EQ(c.peakAmps > FullScalePoints * FirstRangeAmpsPerPoint, c.overRange) << "the converter saturates";
    acceptSetup(1, 0.05f);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);

    const auto notes = rows(db::Source::ResultNote);
    const int windows = int(std::lround(run->records().output.windows_analysed));
    ASSERT_GT(windows, 5);
    for (const char* statistic : {"HIGH", "LOW"}) {
        const double peak = rmsStatistic("I_peak", statistic);
        const double crest = rmsStatistic("Crest F", statistic);
        if (c.overRange) {
            // Analysed from the first range, which the converter clipped at
            // its full scale: the peak is that scale's, positive.
            EXPECT_NEAR(peak, FullScalePoints * FirstRangeAmpsPerPoint, 0.001) << statistic;
            EXPECT_GT(crest, 1.0) << statistic;
        } else {
            EXPECT_NEAR(peak, c.peakAmps, 0.005 * c.peakAmps) << statistic;
            EXPECT_NEAR(crest, c.peakAmps / std::hypot(c.amps, 35.0), 0.005) << statistic;
        }
    }
    if (!c.overRange) {
        EXPECT_TRUE(notes.empty());
        for (const std::string& status : host.statusHistory)
            EXPECT_EQ(status.find("over range"), std::string::npos) << status;
        return;
    }
    const std::string note = "Current over range in " + std::to_string(windows) + " of " + std::to_string(windows) +
                             " windows of phase A: the results rest on clipped samples.";
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0][1], note);
    EXPECT_NE(host.statusText(1).find(note), std::string::npos) << host.statusText(1);
    const bool toldWhileRunning = std::any_of(host.statusHistory.begin(), host.statusHistory.end(), [](const auto& s) {
        return s.find("Test started--Current window #") == 0 && s.find("current over range") != std::string::npos;
    });
    EXPECT_TRUE(toldWhileRunning);
}

INSTANTIATE_TEST_SUITE_P(Loads, OverRangeRunTest, ::testing::ValuesIn(OverRangeCases),
                         [](const ::testing::TestParamInfo<OverRangeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo::testing
