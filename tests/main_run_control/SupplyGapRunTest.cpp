// Flicker tests whose supply the source switches off for a while, on the
// simulated bench in virtual time, with the converter's noise or without: in
// the windows the test judges, where each gap reads as long as it was,
// whatever phase the supply comes back at, and fails the flicker limits it
// goes beyond, which the note names; and in the settling blocks, which fix
// the reference voltage.

#include "DataFile.h"
#include "NumberText.h"
#include "SourcedRunFixture.h"
#include "StoredRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <optional>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

struct SwitchedGap {
    uint32_t offAt = 0;
    uint32_t onAt = 0;
};

class SupplyGapRunTest : public SourcedRunTest {
protected:
    // The demonstration's card, with its converter's noise (RMS, A/D points)
    // where a case sets one.
    void writeSimCard() override
    {
        SourcedRunTest::writeSimCard();
        if (converterNoise > 0)
            std::ofstream(Paths::inProgram(Paths::SimCardFile), std::ios::app)
                << "converter_noise = " << converterNoise << "\n";
    }
    int converterNoise = 0;

    // The card delivers what it sampled up to now, so that a switch of the
    // source's output takes effect from this moment on.
    void catchUpCard()
    {
        uint32_t available = 0;
        acquisition->drivers().daqmx->DAQmxGetReadAvailSampPerChan(acquisition->card.DaqmxTask, available);
    }

    // Switches the output off once each of `windows` is reached, for
    // `offMs`, and returns when each gap began and ended.
    std::vector<SwitchedGap> runWithGaps(const std::vector<int32_t>& windows, uint32_t offMs)
    {
        return runWithGaps(windows, offMs, [this] { return run->records().output_f.window_no; });
    }
    // The same once the analysis has analysed each of `blocks` blocks, the
    // settling ones among them.
    std::vector<SwitchedGap> runWithGapsAfterBlocks(const std::vector<int32_t>& blocks, uint32_t offMs)
    {
        return runWithGaps(blocks, offMs, [this] { return int32_t(run->records().output_f.analysed_count); });
    }
    std::vector<SwitchedGap> runWithGaps(const std::vector<int32_t>& marks, uint32_t offMs,
                                         const std::function<int32_t()>& reached)
    {
        std::vector<SwitchedGap> gaps;
        std::optional<SwitchedGap> open;
        events.onPump = [&](int) {
            const uint32_t now = clock.tickCount();
            if (!open && gaps.size() < marks.size() && reached() >= marks[gaps.size()]) {
                catchUpCard();
                instrument.source().execute("outp 0");
                open = SwitchedGap{now, 0};
            } else if (open && now - open->offAt >= offMs) {
                catchUpCard();
                const std::size_t gap = gaps.size();
                instrument.source().execute(gap < backAtDegrees.size() ? "phas " + backAtDegrees[gap] + ";:outp 1"
                                                                       : std::string("outp 1"));
                open->onAt = now;
                gaps.push_back(*open);
                open.reset();
            }
        };
        EXPECT_EQ(run->start_click(), TestRun::CommandStep::Started);
        ticksToTheEnd();
        return gaps;
    }

    // What the analysis read of one gap: the run of half-cycles off the
    // steady supply it made, and those of them near 0 V.
    struct ReadGap {
        int disturbed = 0;
        int quiet = 0;
        int quietRuns = 0; // of half-cycles near 0 V, apart from each other
    };

    // A two-minute test whose supply goes for half a second three times
    // after the first minute, when the ring holds more than half a second
    // read and not yet cut: the test runs to its end, every window reads the
    // supply's frequency, and what each gap made of the half-cycles, as
    // they read against those of the windows without a gap.
    std::vector<ReadGap> runThreeHalfSecondGaps(std::vector<SwitchedGap>& gaps)
    {
        acceptSetup(2, 2.0f, 2);
        openTwoCommandGroups();
        gaps = runWithGaps({70, 85, 100}, 500);

        EXPECT_EQ(gaps.size(), 3u);
        EXPECT_EQ(app.TestStatus, 6) << "the test ran to its end";
        const std::vector<FlickerRecord> records = storedFlicker(app.DataFileName);
        // The half-cycles of the windows without a gap: the supply as the
        // load's changes leave it.
        float lowest = 1e9f, highest = 0.0f;
        std::vector<const FlickerRecord*> windows;
        for (const FlickerRecord& record : records) {
            if (record.output.window_no <= 0)
                continue;
            windows.push_back(&record);
            EXPECT_NEAR(record.output.frequency[0], 50.0, 0.01) << "window " << record.output.window_no;
            const float* rms = record.output.v_bank[0].rms;
            if (std::all_of(rms, rms + 100, [](float v) { return v > 0.9f * SupplyVolts; })) {
                lowest = std::min(lowest, *std::min_element(rms, rms + 100));
                highest = std::max(highest, *std::max_element(rms, rms + 100));
            }
        }
        EXPECT_EQ(windows.size(), 120u) << "every window kept";
        EXPECT_LE(lowest, highest);

        // The half-cycles off the steady supply come in runs, one a gap.
        std::vector<ReadGap> read;
        bool inGap = false, quietBefore = false;
        for (const FlickerRecord* record : windows) {
            for (int s = 0; s < 100; ++s) {
                const float v = record->output.v_bank[0].rms[s];
                const bool steady = v >= lowest - 0.2f && v <= highest + 0.2f;
                if (!steady && !inGap)
                    read.emplace_back();
                inGap = !steady;
                const bool quiet = v < 0.5f * SupplyVolts;
                if (inGap) {
                    ++read.back().disturbed;
                    read.back().quiet += quiet ? 1 : 0;
                    read.back().quietRuns += quiet && !quietBefore ? 1 : 0;
                }
                quietBefore = quiet;
            }
        }

        // The supply note counts the gaps' windows under the voltage target
        // alone.
        const auto notes = rows(db::Source::ResultNote);
        EXPECT_EQ(notes.size(), 1u);
        if (!notes.empty()) {
            EXPECT_NE(notes[0][1].find("Supply voltage outside"), std::string::npos) << notes[0][1];
            EXPECT_EQ(notes[0][1].find("frequency"), std::string::npos) << notes[0][1];
        }
        return read;
    }

    // The phase angle (degrees) the source's output comes back at after
    // each gap; after the others, where it left off.
    std::vector<std::string> backAtDegrees;
};

class NoisySupplyGapRunTest : public SupplyGapRunTest, public ::testing::WithParamInterface<int> {
protected:
    NoisySupplyGapRunTest() { converterNoise = GetParam(); }
};

// Each gap's half-cycles near 0 V come in one run, as many as it lasted;
// the half-cycles beside them read the steady supply but for the two the gap
// began and ended in.
TEST_P(NoisySupplyGapRunTest, ThreeHalfSecondGapsAreEachReadWhole)
{
    std::vector<SwitchedGap> gaps;
    const std::vector<ReadGap> read = runThreeHalfSecondGaps(gaps);
    ASSERT_EQ(read.size(), gaps.size()) << "one run of half-cycles off the supply a gap";
    for (std::size_t g = 0; g < gaps.size(); ++g) {
        EXPECT_EQ(read[g].quietRuns, 1) << "gap " << g + 1;
        EXPECT_NEAR(read[g].quiet, (gaps[g].onAt - gaps[g].offAt) / 10.0, 1.0) << "gap " << g + 1;
        EXPECT_LE(read[g].disturbed - read[g].quiet, 2) << "gap " << g + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Noise, NoisySupplyGapRunTest, ::testing::Values(0, 10, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Clean") : std::to_string(info.param) + "PointsOfNoise";
                         });

// A supply that comes back at another phase than it left at: the
// half-cycles follow its crossings again once it is back. Its first
// crossing lies off the half-cycles' length, which the half-cycle it came
// back in keeps: the next one ends at that crossing, a part of a half-cycle
// of the supply that may read below half of it. Every other half-cycle of
// the gap's windows reads as before.
TEST_F(SupplyGapRunTest, ASupplyThatComesBackAtAnotherPhaseIsReadWhole)
{
    backAtDegrees = {"90", "200", "335"};
    std::vector<SwitchedGap> gaps;
    const std::vector<ReadGap> read = runThreeHalfSecondGaps(gaps);
    EXPECT_TRUE(instrument.source().errors().empty()) << "the source took every angle";
    EXPECT_EQ(instrument.source().output().angles[0], 335.0);
    ASSERT_EQ(read.size(), gaps.size()) << "one run of half-cycles off the supply a gap";
    for (std::size_t g = 0; g < gaps.size(); ++g) {
        const double halfCycles = (gaps[g].onAt - gaps[g].offAt) / 10.0;
        EXPECT_GE(read[g].quiet, halfCycles - 1.0) << "gap " << g + 1;
        EXPECT_LE(read[g].quiet, halfCycles + 2.0) << "gap " << g + 1;
        EXPECT_LE(read[g].disturbed, halfCycles + 3.0) << "gap " << g + 1;
    }
}

// A gap of 0.6 s in a judged window fails Tmax (500 ms): the note kept
// beside the verdict names each flicker limit that failed, with the worst
// value of the test and the limit, as the last record of the test holds
// them, so that an unattended run tells Tmax without the report.
TEST_F(SupplyGapRunTest, TheNoteNamesEachFlickerLimitTheGapFailed)
{
    acceptSetup(2, 0.2f, 2);
    openTwoCommandGroups();
    const std::vector<SwitchedGap> gaps = runWithGaps({4}, 600);

    ASSERT_EQ(gaps.size(), 1u);
    ASSERT_EQ(app.TestStatus, 6) << "the test ran to its end";
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.text("pass_fail").toStdString(), "Fail");
    const auto notes = rows(db::Source::ResultNote);
    ASSERT_EQ(notes.size(), 1u);
    const std::string& note = notes[0][1];
    const std::string failed = "The flicker values failed their limits too: ";
    ASSERT_NE(note.find(failed), std::string::npos) << note;
    const std::string named = note.substr(note.find(failed) + failed.size());

    // The record the figures come from: the test's last, as its data file
    // keeps it.
    const std::vector<FlickerRecord> stored = storedFlicker(app.DataFileName);
    ASSERT_FALSE(stored.empty());
    const harlo_output_f& last = stored.back().output;
    EXPECT_EQ(std::memcmp(&last, &run->records().output_f, sizeof last), 0) << "the record the test ended on";
    const harlo_stats_f& judgedBy = run->records().stats_f;
    const flicker_phase& phase = last.phase[0];
    struct Limit {
        const char* name;
        bool failed; // as the record's flags say
        float worst;
        float limit;
        const char* pattern;
        const char* unit;
    };
    const Limit limits[] = {
        {"Tmax", last.fail_tmax[0] == 1, last.tmax_ms[0], app.setup.dt_time, "0.0", " ms"},
        {"dmax", last.fail_dmax[0] == 1, phase.dmax_peak.value, judgedBy.lim_dmax, "0.00", " %"},
        {"dc", last.fail_dc[0] == 1, phase.dc_max.value, judgedBy.lim_dc, "0.00", " %"},
        {"Pst", last.fail_pst[0] == 1, phase.pst_rec.maximum, judgedBy.lim_pst, "0.000", ""},
        {"Plt", last.fail_plt[0] == 1, phase.plt_rec.maximum, judgedBy.lim_plt, "0.000", ""},
    };
    for (const Limit& limit : limits) {
        const std::string text = std::string(limit.name) + " " + formatNumber(limit.worst, limit.pattern) +
                                 limit.unit + " of phase A (limit " + formatNumber(limit.limit, limit.pattern) +
                                 limit.unit + ")";
        EXPECT_EQ(named.find(text) != std::string::npos, limit.failed) << text << " in: " << named;
    }
    // Tmax counts the gap's half-cycles, those it began and ended in whole.
    ASSERT_EQ(last.fail_tmax[0], 1) << note;
    const double gapMs = gaps[0].onAt - gaps[0].offAt;
    EXPECT_GE(last.tmax_ms[0], gapMs - 10.0);
    EXPECT_LE(last.tmax_ms[0], gapMs + 20.0);
    // The gap's half-cycles read 0 V: they deviate from the reference by
    // all of it, the worst deviation of the test.
    EXPECT_NEAR(phase.dev_low, -100.0f, 0.5f);
    const std::string deviation = "the half-cycles' deviation from the reference voltage " +
                                  formatNumber(phase.dev_low, "0.00") +
                                  " % of phase A (limit " +
                                  formatNumber(app.ini.misc[HARLO_MISC_VOLT_DEV_LIMIT], "0.00") + " %)";
    EXPECT_NE(named.find(deviation), std::string::npos) << deviation << " in: " << named;
}

// A supply gone for most of a second in the settling blocks, which fix the
// reference voltage: the reference is the supply's level, a steady supply
// after the gap fails no window, and the note says how long the supply was
// missing there, phase by phase.
struct SettlingGapCase {
    const char* name;
    int16_t loadType;
    int32_t afterBlocks; // the output goes once the analysis has analysed these
    uint32_t offMs;
};

void PrintTo(const SettlingGapCase& c, std::ostream* out) { *out << c.name; }

class SettlingGapRunTest : public SupplyGapRunTest, public ::testing::WithParamInterface<SettlingGapCase> {
protected:
    // "0.90 s of phase A" and the like, phase by phase.
    static std::map<char, double> missingSeconds(const std::string& note)
    {
        static const std::regex missing("([0-9.]+) s of phase ([A-C])");
        std::map<char, double> seconds;
        for (std::sregex_iterator it(note.begin(), note.end(), missing), end; it != end; ++it)
            seconds[(*it)[2].str()[0]] = std::stod((*it)[1]);
        return seconds;
    }
};

TEST_P(SettlingGapRunTest, TheReferenceIsTheSupplysLevelAndTheNoteSaysHowLongItWasMissing)
{
    const SettlingGapCase& c = GetParam();
    instrument.source().personality().outputs = c.loadType == 0 ? 1 : 3;
    acceptSetup(2, 0.2f, 2, [&](setup_struct& setup) { setup.load_type = c.loadType; });
    openTwoCommandGroups();
    const std::vector<SwitchedGap> gaps = runWithGapsAfterBlocks({c.afterBlocks}, c.offMs);

    ASSERT_EQ(gaps.size(), 1u);
    ASSERT_EQ(app.TestStatus, 6) << "the test ran to its end";
    const int phases = c.loadType == 0 ? 1 : 3;
    const std::vector<FlickerRecord> records = storedFlicker(app.DataFileName);
    const auto last = std::find_if(records.begin(), records.end(),
                                   [](const FlickerRecord& record) { return record.output.window_no == 0; });
    ASSERT_NE(last, records.end()) << "the last settling block's record, which carries the reference";
    int windows = 0;
    for (const FlickerRecord& record : records) {
        if (record.output.window_no <= 0)
            continue;
        ++windows;
        for (int p = 0; p < phases; ++p) {
            const flicker_phase& results = record.output.phase[p];
            const std::string where = "window " + std::to_string(record.output.window_no) + ", phase " + char('A' + p);
            // The supply's level, read against the reference.
            EXPECT_NEAR(last->output.frequency[p], results.mean_rms, 0.0005 * results.mean_rms) << where;
            EXPECT_EQ(results.fail_bits, 0) << where;
            EXPECT_LT(std::abs(results.dmax_peak.value), 0.2f) << where;
            EXPECT_EQ(record.output.tmax_ms[p], 0.0f) << where;
            const float* rms = record.output.v_bank[p].rms;
            EXPECT_GT(*std::min_element(rms, rms + 100), 0.9f * SupplyVolts) << where << ": the gap lies in settling";
        }
    }
    EXPECT_EQ(windows, 12) << "every window kept";

    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.text("pass_fail").toStdString(), "Pass");
    const auto notes = rows(db::Source::ResultNote);
    ASSERT_EQ(notes.size(), 1u);
    const std::string& note = notes[0][1];
    EXPECT_NE(note.find("in the settling blocks, which are not judged; the reference voltage is the supply's level "
                        "while it was there."),
              std::string::npos)
        << note;
    EXPECT_EQ(note.find("Supply voltage outside"), std::string::npos) << note;
    const std::map<char, double> missing = missingSeconds(note);
    ASSERT_EQ(int(missing.size()), phases) << note;
    const double gapSeconds = (gaps[0].onAt - gaps[0].offAt) / 1000.0;
    for (const auto& [phase, seconds] : missing)
        EXPECT_NEAR(seconds, gapSeconds, 0.015) << "phase " << phase << ": " << note;
}

INSTANTIATE_TEST_SUITE_P(Gaps, SettlingGapRunTest,
                         ::testing::Values(SettlingGapCase{"Start", 0, 1, 900}, SettlingGapCase{"Middle", 0, 4, 900},
                                           SettlingGapCase{"End", 0, 7, 900},
                                           SettlingGapCase{"StartThreePhases", 2, 1, 900},
                                           SettlingGapCase{"MiddleThreePhases", 2, 4, 600},
                                           SettlingGapCase{"EndThreePhases", 2, 7, 900}),
                         [](const ::testing::TestParamInfo<SettlingGapCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace harlo::testing
