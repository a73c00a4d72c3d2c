// A flicker test whose supply the source switches off three times for half
// a second, on the simulated bench in virtual time, with the converter's
// noise or without: the test runs to its end, each gap reads as long as it
// was in the windows it fell in, the other half-cycles of those windows read
// the supply as every other window does, and no window reads another
// frequency than the supply's.

#include "DataFile.h"
#include "SourcedRunFixture.h"
#include "StoredRecords.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

struct SwitchedGap {
    uint32_t offAt = 0;
    uint32_t onAt = 0;
};

class SupplyGapRunTest : public SourcedRunTest, public ::testing::WithParamInterface<int> {
protected:
    // The demonstration's card, its converter's noise (RMS, A/D points)
    // the case's.
    void writeSimCard() override
    {
        SourcedRunTest::writeSimCard();
        if (GetParam() > 0)
            std::ofstream(Paths::inProgram(Paths::SimCardFile), std::ios::app)
                << "converter_noise = " << GetParam() << "\n";
    }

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
        std::vector<SwitchedGap> gaps;
        std::optional<SwitchedGap> open;
        events.onPump = [&](int) {
            const uint32_t now = clock.tickCount();
            if (!open && gaps.size() < windows.size() && run->records().output_f.window_no >= windows[gaps.size()]) {
                catchUpCard();
                instrument.source().execute("outp 0");
                open = SwitchedGap{now, 0};
            } else if (open && now - open->offAt >= offMs) {
                catchUpCard();
                instrument.source().execute("outp 1");
                open->onAt = now;
                gaps.push_back(*open);
                open.reset();
            }
        };
        EXPECT_EQ(run->start_click(), TestRun::CommandStep::Started);
        ticksToTheEnd();
        return gaps;
    }
};

// A two-minute test, its gaps after the first minute, when the ring holds
// more than half a second read and not yet cut.
TEST_P(SupplyGapRunTest, ThreeHalfSecondGapsAreEachReadWhole)
{
    acceptSetup(2, 2.0f, 2);
    openTwoCommandGroups();
    const std::vector<SwitchedGap> gaps = runWithGaps({70, 85, 100}, 500);

    ASSERT_EQ(gaps.size(), 3u);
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
    ASSERT_EQ(windows.size(), 120u) << "every window kept";
    ASSERT_LE(lowest, highest);

    // Each gap's quiet half-cycles come in one run, as many as it lasted;
    // the half-cycles beside them read the steady supply but for the two
    // the gap began and ended in.
    std::vector<int> runs;
    int quiet = 0, between = 0;
    for (const FlickerRecord* record : windows) {
        for (int s = 0; s < 100; ++s) {
            const float v = record->output.v_bank[0].rms[s];
            if (v < 0.5f * SupplyVolts) {
                ++quiet;
                continue;
            }
            if (quiet > 0)
                runs.push_back(quiet);
            quiet = 0;
            if (v < lowest - 0.2f || v > highest + 0.2f)
                ++between;
        }
    }
    ASSERT_EQ(runs.size(), gaps.size()) << "one run of quiet half-cycles a gap";
    for (std::size_t g = 0; g < gaps.size(); ++g)
        EXPECT_NEAR(runs[g], (gaps[g].onAt - gaps[g].offAt) / 10.0, 1.0) << "gap " << g + 1;
    EXPECT_LE(between, 2 * int(gaps.size()));

    // The supply note counts the gaps' windows under the voltage target
    // alone.
    const auto notes = rows(db::Source::ResultNote);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0][1].find("Supply voltage outside"), std::string::npos) << notes[0][1];
    EXPECT_EQ(notes[0][1].find("frequency"), std::string::npos) << notes[0][1];
}

INSTANTIATE_TEST_SUITE_P(Noise, SupplyGapRunTest, ::testing::Values(0, 10, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Clean") : std::to_string(info.param) + "PointsOfNoise";
                         });

} // namespace
} // namespace harlo::testing
