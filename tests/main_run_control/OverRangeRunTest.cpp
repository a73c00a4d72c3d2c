// The demonstration card's current ranges, on the simulated card in virtual
// time: a current is read on the finest range that holds its peak; beyond
// every range the test scans it is analysed on the highest of them, the test
// runs to its end and is judged as ever, and it says so while it runs and in
// the note kept beside its verdict: that the current went beyond the card's
// highest range, the highest range the test scans or the one range it
// scans, with that range's usable peak, and that the results rest on clipped
// samples where the converter did not hold them. A current inside the
// ranges is measured as it is, without a word.

#include "LiveRunFixture.h"

#include "CalibrationTextFile.h"
#include "WholeFile.h"

#include <cmath>
#include <numbers>
#include <string>

namespace harlo::testing {
namespace {

// The demonstration's current ranges, as its calibration gives each phase's
// channels once the program has copied it for the NI-DAQmx card: amperes a
// point (the channel's scale times its gain of 0.00015) and the largest
// usable peak in points.
struct CurrentRange {
    double ampsPerPoint;
    double usablePoints;
    double usablePeak() const { return ampsPerPoint * usablePoints; }
};
const CurrentRange DemoRanges[] = {{4 * 0.00015, 32000}, {10 * 0.00015, 16000}, {40 * 0.00015, 8000}};
// A 16-bit converter's codes end at 32767 and -32768.
constexpr double FullScalePoints = 32767;

// The finest range whose usable peak holds `peakAmps`; 0 beyond them all.
int rangeHolding(double peakAmps)
{
    for (int range = 1; range <= 3; ++range)
        if (peakAmps < DemoRanges[range - 1].usablePeak())
            return range;
    return 0;
}

TEST_F(LiveRunTest, TheDemonstrationsCalibrationGivesRangeOneTheFinestChannelAndTheRangesRisingPeaks)
{
    acceptSetup(1, 0.05f);
    ASSERT_EQ(app.setup.cur_chan, 0) << "all three ranges scanned";
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        for (int range = 1; range <= 3; ++range) {
            SCOPED_TRACE("range " + std::to_string(range));
            const int channel = 4 * phase + range;
            const CurrentRange& expected = DemoRanges[range - 1];
            const cal_record& copy = app.setup.cal;
            EXPECT_NEAR(double(copy.Chan_scale[channel]) * copy.Chan_coef[channel], expected.ampsPerPoint, 1e-9);
            EXPECT_NEAR(app.ini.chan_scale[channel], expected.ampsPerPoint, 1e-9);
            EXPECT_EQ(app.ini.max_range[range - 1], expected.usablePoints);
            if (range == 1)
                continue;
            EXPECT_GT(app.ini.chan_scale[channel], app.ini.chan_scale[channel - 1]) << "coarser than the range below";
            EXPECT_GT(app.ini.max_range[range - 1] * app.ini.chan_scale[channel],
                      app.ini.max_range[range - 2] * app.ini.chan_scale[channel - 1])
                << "a higher usable peak than the range below";
        }
    }
    // 19.2, 24 and 48 A.
    EXPECT_NEAR(app.ini.max_range[0] * app.ini.chan_scale[1], 19.2, 1e-4);
    EXPECT_NEAR(app.ini.max_range[1] * app.ini.chan_scale[2], 24.0, 1e-4);
    EXPECT_NEAR(app.ini.max_range[2] * app.ini.chan_scale[3], 48.0, 1e-4);
}

// The card a case runs on: the demonstration's NI-DAQmx card, or a 12-bit
// NI-DAQ E-series card on its 20 MHz clock, whose single-phase standard
// window scans two ranges, and whose codes end at 32752 as they arrive.
enum class Card { Daqmx, NiDaqE };

struct OverRangeCase {
    const char* name;
    double amps;           // RMS of the fundamental, in phase with the card's 230 V
    const char* harmonics; // current_harmonics
    double harmonicAmps;   // RMS of the one harmonic it names
    double peakAmps;
    const char* cause; // of the note; none for a current inside the ranges
    int16_t curChan = 0;
    Card card = Card::Daqmx;
};

void PrintTo(const OverRangeCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* BeyondTheHighRange = "the current went beyond the card's highest range (48 A peak)";
constexpr const char* Clipped = ", and the results rest on clipped samples";
const std::string BeyondFullScale = std::string(BeyondTheHighRange) + Clipped;
constexpr const char* BeyondTheLowRange = "the current went beyond the range the test scans (19.2 A peak)";
const std::string BeyondTheLowRangeClipped = std::string(BeyondTheLowRange) + Clipped;
const std::string BeyondTheMiddleRangeClipped =
    std::string("the current went beyond the highest range the test scans (24 A peak)") + Clipped;

// 30 A peaks at 42.4 A, past the middle range's 24 A, inside the high
// range's 48 A, as 33.7 A (47.7 A peak) just is; 40 A peaks at 56.6 A,
// past it, with 9428 points still within the converter's codes. 100 A with
// 50 A of the third order, whose peak falls on the fundamental's, peaks at
// sqrt(2) x 150 A = 212 A, beyond the converter's full scale on the high
// range (196.6 A).
// The low range scanned alone is judged against its own usable peak,
// 19.2 A: 13.7 A peaks at 19.37 A (32291 points), within the converter's
// codes, and 15 A at 21.2 A, past its full scale of 19.66 A.
// On the 12-bit card, 25 A with 12 A of the second order at 270 degrees
// peaks at 52.3 A, past the full scale of the middle range (49.1 A), the
// highest of the two its single-phase window scans.
const OverRangeCase OverRangeCases[] = {
    {"OnTheHighRange", 30.0, "", 0.0, std::numbers::sqrt2 * 30.0, nullptr},
    {"JustInside", 33.7, "", 0.0, std::numbers::sqrt2 * 33.7, nullptr},
    {"BeyondTheHighRange", 40.0, "", 0.0, std::numbers::sqrt2 * 40.0, BeyondTheHighRange},
    {"BeyondFullScale", 100.0, "3:50:180", 50.0, std::numbers::sqrt2 * 150.0, BeyondFullScale.c_str()},
    {"InsideTheLowRangeAlone", 13.0, "", 0.0, std::numbers::sqrt2 * 13.0, nullptr, 1},
    {"BeyondTheLowRangeAlone", 13.7, "", 0.0, std::numbers::sqrt2 * 13.7, BeyondTheLowRange, 1},
    {"BeyondTheLowRangeAlonesFullScale", 15.0, "", 0.0, std::numbers::sqrt2 * 15.0, BeyondTheLowRangeClipped.c_str(),
     1},
    {"BeyondTheTwelveBitCardsFullScale", 25.0, "2:12:270", 12.0, 52.33, BeyondTheMiddleRangeClipped.c_str(), 0,
     Card::NiDaqE},
};

class OverRangeRunTest : public LiveRunTest, public ::testing::WithParamInterface<OverRangeCase> {
protected:
    bool niDaqE() const { return GetParam().card == Card::NiDaqE; }
    std::string cardWord() const override { return niDaqE() ? "NI" : "MNI"; }
    int32_t expectedCard() const override { return niDaqE() ? NiDaqCard : DaqmxCard; }
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << (niDaqE() ? "[card]\nfamily = NI-DAQ\ndevice_type = 36\nbase_clock = 20000000\n"
                         : "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n")
            << "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = " << GetParam().amps
            << "\ncurrent_angle = 0\ncurrent_harmonics = " << GetParam().harmonics << "\n";
    }
    // The demonstration's calibration, made on the case's card.
    void writeCalibration() override
    {
        CalibrationTextFile file = CalibrationTextFile::parse(
            readWholeFile(fs::path(HARLO_DEMO_DIR) / "HARLO calibration.dat").value());
        if (niDaqE())
            file.values.baseFreq = 20000000;
        writeCalibrationTextFile(Paths::inSystem(Paths::CalibrationOutputFile), file);
    }
    // The range the analysis reads a current of this peak on.
    int rangeOf(double peakAmps) const
    {
        const OverRangeCase& c = GetParam();
        if (c.curChan != 0)
            return c.curChan;
        const int highest = niDaqE() ? 2 : 3; // of the ranges the scan holds
        const int range = rangeHolding(peakAmps);
        return range == 0 || range > highest ? highest : range;
    }
};

TEST_P(OverRangeRunTest, ACurrentIsReadOnTheFinestRangeThatHoldsItAndBeyondThemAllSaysSo)
{
    const OverRangeCase& c = GetParam();
    const int range = rangeOf(c.peakAmps);
    const CurrentRange& read = DemoRanges[range - 1];
    const bool overRange = c.cause != nullptr;
    ASSERT_EQ(c.peakAmps >= read.usablePeak(), overRange);
    // A 16-bit converter's codes end at 32767, a 12-bit one's at 2047,
    // which arrives as 32752.
    const double fullScalePoints = niDaqE() ? 32752 : FullScalePoints;
    const bool clipped = c.peakAmps > fullScalePoints * read.ampsPerPoint;
    ASSERT_EQ(std::string(c.cause ? c.cause : "").ends_with(Clipped), clipped) << "the converter saturates";
    acceptSetup(1, 0.05f, 0, [&c](setup_struct& setup) { setup.cur_chan = c.curChan; });
    ASSERT_EQ(acquisition->objAD().parameters().ChannelCount, niDaqE() ? 3 : c.curChan == 0 ? 12 : 2);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);

    // The test judges 3 s of 10-cycle windows at 50 Hz, after its settling
    // windows: 15, or 16 of the E-series card's, which fall 0.02 ms short of
    // 0.2 s (8196 samples at 40 984 a second).
    const int judged = niDaqE() ? 16 : 15;
    ASSERT_EQ(run->records().waves.history.window, judged);
    const double rms = std::hypot(c.amps, c.harmonicAmps);
    EXPECT_NEAR(run->records().output.phase_values[0].current_range_peak, read.usablePeak(), 1e-4)
        << "the last window is read on range " << range;
    EXPECT_EQ(run->records().output.phase_values[0].current_range, range);
    for (const char* statistic : {"HIGH", "LOW"}) {
        const double peak = rmsStatistic("I_peak", statistic);
        const double crest = rmsStatistic("Crest F", statistic);
        if (clipped) {
            // The range's samples clipped at the converter's full scale:
            // the peak is that scale's, positive.
            EXPECT_NEAR(peak, fullScalePoints * read.ampsPerPoint, 0.001) << statistic;
            EXPECT_GT(crest, 1.0) << statistic;
        } else {
            EXPECT_NEAR(peak, c.peakAmps, 0.005 * c.peakAmps) << statistic;
            EXPECT_NEAR(crest, c.peakAmps / rms, 0.01 * c.peakAmps / rms) << statistic;
            EXPECT_NEAR(rmsStatistic("I_rms", statistic), rms, 0.005 * rms) << statistic;
        }
    }

    const auto notes = rows(db::Source::ResultNote);
    if (!overRange) {
        EXPECT_TRUE(notes.empty());
        for (const std::string& status : host.statusHistory)
            EXPECT_EQ(status.find("over range"), std::string::npos) << status;
        return;
    }
    const std::string note = "Current over range in " + std::to_string(judged) + " of " + std::to_string(judged) +
                             " windows of phase A: " + c.cause + ".";
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0][1], note);
    EXPECT_NE(host.statusText(1).find(note), std::string::npos) << host.statusText(1);
    // While it runs, the status line counts the windows the test judges,
    // every one of them over range, as the note does.
    int told = 0;
    for (const std::string& status : host.statusHistory) {
        const std::string prefix = "Test started--Current window #";
        if (status.rfind(prefix, 0) != 0)
            continue;
        const int window = std::stoi(status.substr(prefix.size()));
        const std::string count = " (current over range in " + std::to_string(window) + " windows)";
        EXPECT_EQ(status, prefix + std::to_string(window) + (window >= 1 ? count : "")) << status;
        told += window >= 1 ? 1 : 0;
    }
    EXPECT_EQ(told, judged);
}

INSTANTIATE_TEST_SUITE_P(Loads, OverRangeRunTest, ::testing::ValuesIn(OverRangeCases),
                         [](const ::testing::TestParamInfo<OverRangeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo::testing
