/*
 * Checks how FlickerTables turns a flicker output record into the captions and colours of the
 * window's grids. The tests write raw fields into the record with put and putFlicker, call
 * display() and read the grid cells back; the record and the window are the only state between
 * these steps. The load type picks the table that is filled, while the result cells in Display0
 * are filled for every load type tried here. The dmax rule and the window time rule are tested
 * directly on their static functions, without a window.
 */
#include "CaseName.h"
#include "FieldBuilder.h"
#include "FlickerTables.h"
#include "TestWindowModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

using chart::Green;
using chart::Red;
using chart::Yellow;

// The load type decides which grids display() reaches: 0 fills Display1, 2 fills Display3A and
// Display3B, and 1 fills none of these but still sets the result cells.
constexpr int16_t OnePhase = 0;
constexpr int16_t Delta = 1;
constexpr int16_t ThreePhases = 2;

// The flicker window and the latest window's record, window 1 analysed.
struct FlickerTablesTest : ::testing::Test {
    // A window number of 0 makes the display call leave the grids alone, so the fixture starts at
    // 1; a test of the state before the first window has to set it back.
    FlickerTablesTest() { put<int32_t>(*output, output_f::Window, 1); }

    // The two flags of the procedure are the inrush test and the 24-step dmax test, in that order;
    // {} leaves both off. Calls work on the same window, so a cell that one call does not write
    // still holds what an earlier call or the test put there.
    void display(int16_t loadType = OnePhase, FlickerTables::Procedure procedure = {}, bool aborted = false)
    {
        FlickerTables::display_flicker_data(window, *output, loadType, procedure, aborted);
    }

    TestWindowModel window = TestWindowModel::flicker();
    // make_unique value-initialises the record, so a field that a test does not set reads as zero,
    // which is a passing result and a good window status.
    std::unique_ptr<harlo_output_f> output = std::make_unique<harlo_output_f>();
};

// One string goes through the whole sequence, so each expectation depends on the step before it.
// 1.234 replaces 1.50 although it is lower, so the cell holds the latest value and not the
// highest. 0.004 would print as 0.00 with two decimals and counts as zero, so 1.23 stays.
TEST(FlickerDmaxRule, KeepsTheLatestDmaxThatWasNotZero)
{
    std::string cell;
    const std::vector<std::pair<float, std::string>> sequence = {
        {1.5f, "1.50"}, {1.234f, "1.23"}, {0.0f, "1.23"}, {0.004f, "1.23"}, {2.5f, "2.50"}};
    for (const auto& [dmax, shown] : sequence) {
        FlickerTables::dmaxCell(cell, dmax);
        EXPECT_EQ(cell, shown) << "dmax " << dmax;
    }
}

// With no earlier value to keep, a zero is written, so the cell of a test without any voltage
// change reads 0.00 and does not stay blank.
TEST(FlickerDmaxRule, AnEmptiedCellTakesAZeroDmax)
{
    std::string cell;
    FlickerTables::dmaxCell(cell, 0.0f);
    EXPECT_EQ(cell, "0.00");
}

TEST_F(FlickerTablesTest, NothingBeforeTheFirstWindow)
{
    put<int32_t>(*output, output_f::Window, 0);
    // The voltage is not zero, so an empty cell shows that nothing was written at all.
    putFlicker(*output, 0, output_f::WindowRms, 230.0f);
    display();
    EXPECT_EQ(window.Display1[1].Caption[1], "");
    EXPECT_EQ(window.Display0[1].Caption[1], "");
}

TEST_F(FlickerTablesTest, OnePhaseTableFromPhaseA)
{
    put<float>(*output, output_f::frequency(0), 49.987f);
    // Phase B's frequency is there to be ignored: a mean of both would read 54.99, while the
    // one-phase table has to show phase A's 49.99.
    put<float>(*output, output_f::frequency(1), 60.0f);
    putFlicker(*output, 0, output_f::WindowRms, 229.996f);
    putFlicker(*output, 0, output_f::Dmax, 1.5f);
    putFlicker(*output, 0, output_f::Dc, 0.456f);
    // The severities are shown with three decimals and the other values with two: 0.1234 becomes
    // 0.123 and 0.98765 becomes 0.988, but 0.456 becomes 0.46.
    putFlicker(*output, 0, output_f::InstantPst, 0.1234f);
    putFlicker(*output, 0, output_f::Pst, 0.98765f);
    // The count goes into the row's name as "Pst 3", and the Plt count, left at zero, gives "Plt
    // 0". It must be above zero here, or the four Pst and Plt value cells would read "N/A".
    put<int16_t>(*output, output_f::phase(0) + output_f::PstCount, 3);
    putFlicker(*output, 0, output_f::Plt, 0.5f);
    putFlicker(*output, 0, output_f::HighDt, 2.0f);
    putFlicker(*output, 0, output_f::HighDmax, 3.0f);
    putFlicker(*output, 0, output_f::HighDc, 1.0f);
    putFlicker(*output, 0, output_f::HighPst, 1.25f);
    putFlicker(*output, 0, output_f::HighPlt, 0.75f);
    display();
    const auto& t = window.Display1;
    // The list follows the table's rows: frequency, voltage, the window's own values, the highest
    // values from row 7 on, and the status in row 12.
    const std::vector<std::string> expected = {"49.99", "230.00", "1.50",  "0.46",  "0.123", "0.988", "0.500",
                                               "2.00",  "3.00",   "1.00",  "1.250", "0.750", "Good"};
    for (std::size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(t[row].Caption[1], expected[row]) << "row " << row;
    EXPECT_EQ(t[5].Caption[0], "Pst 3");
    EXPECT_EQ(t[6].Caption[0], "Plt 0");
    EXPECT_EQ(t[12].Color[0], Green);
    // The three-phase table stays as it was.
    EXPECT_EQ(window.Display3B[0].Caption[1], "");
}

TEST_F(FlickerTablesTest, ThreePhaseTableWithTheMeanFrequency)
{
    // The mean of the three is 50.00; showing phase A alone would give 49.90.
    const float frequencies[] = {49.9f, 50.0f, 50.1f};
    for (int p = 0; p < 3; ++p) {
        put<float>(*output, output_f::frequency(p), frequencies[p]);
        // Every phase gets its own value, so a swapped column shows up: phase p belongs in
        // Caption[p + 1], because Caption[0] holds the row's name.
        putFlicker(*output, p, output_f::WindowRms, 228.0f + float(p));
        putFlicker(*output, p, output_f::Pst, 0.1f * float(p + 1));
        // The counts are 2, 3 and 4, and the row's name shows "#2", so the name follows phase A.
        put<int16_t>(*output, output_f::phase(p) + output_f::PstCount, int16_t(p + 2));
    }
    put<int16_t>(*output, output_f::phase(2) + output_f::WindowStatus, 64);
    display(ThreePhases);
    EXPECT_EQ(window.Display3A[0].Caption[1], "50.00");
    // The frequency has its own grid, Display3A, so each row here is one lower than in Display1:
    // Pst is row 4 and not 5, the status row 11 and not 12. Colours have no name column, so phase
    // C is Caption[3] but Color[2].
    const auto& t = window.Display3B;
    EXPECT_EQ(t[0].Caption[1], "228.00");
    EXPECT_EQ(t[0].Caption[2], "229.00");
    EXPECT_EQ(t[0].Caption[3], "230.00");
    EXPECT_EQ(t[4].Caption[3], "0.300");
    EXPECT_EQ(t[4].Caption[0], "  Pst #2");
    EXPECT_EQ(t[5].Caption[0], "  Plt #0");
    EXPECT_EQ(t[11].Caption[1], "Good");
    EXPECT_EQ(t[11].Caption[3], "V ???");
    EXPECT_EQ(t[11].Color[2], Red);
    EXPECT_EQ(window.Display1[0].Caption[1], "");
}

// Before a phase's first Pst period ends it has no Pst, no Plt and no
// highest of either: those cells say "N/A" where the report says "not
// evaluated", while the counts in the names and every other cell read as
// usual.
TEST_F(FlickerTablesTest, APhaseWithoutAPstSaysItsSeverityIsNotEvaluated)
{
    // Every phase gets severities that are not zero, so an "N/A" can come only from the Pst count
    // and not from the values.
    for (int p = 0; p < 3; ++p) {
        putFlicker(*output, p, output_f::WindowRms, 230.0f);
        putFlicker(*output, p, output_f::InstantPst, 0.064f);
        putFlicker(*output, p, output_f::Pst, 0.25f);
        putFlicker(*output, p, output_f::Plt, 0.5f);
        putFlicker(*output, p, output_f::HighPst, 0.75f);
        putFlicker(*output, p, output_f::HighPlt, 1.0f);
    }
    // No Plt count is set, yet phase B's Plt of 0.500 is expected below: the Pst count alone
    // decides about all four severity cells.
    put<int16_t>(*output, output_f::phase(1) + output_f::PstCount, 1); // phase B only has a Pst

    display(OnePhase);
    const auto& one = window.Display1;
    for (std::size_t row : {5u, 6u, 10u, 11u})
        EXPECT_EQ(one[row].Caption[1], "N/A") << "row " << row;
    EXPECT_EQ(one[5].Caption[0], "Pst 0");
    EXPECT_EQ(one[1].Caption[1], "230.00");
    EXPECT_EQ(one[4].Caption[1], "0.064") << "the instantaneous Pst is a value of its own";

    display(ThreePhases);
    const auto& three = window.Display3B;
    const std::vector<std::string> phaseB = {"0.250", "0.500", "0.750", "1.000"};
    // Pst, Plt, highest Pst and highest Plt, in the order of phaseB; these are the one-phase rows
    // 5, 6, 10 and 11 less one.
    const std::size_t rows[] = {4, 5, 9, 10};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(three[rows[k]].Caption[1], "N/A") << "phase A row " << rows[k];
        EXPECT_EQ(three[rows[k]].Caption[2], phaseB[k]) << "phase B row " << rows[k];
        EXPECT_EQ(three[rows[k]].Caption[3], "N/A") << "phase C row " << rows[k];
    }
    EXPECT_EQ(three[4].Caption[0], "  Pst #0");
    EXPECT_EQ(three[3].Caption[1], "0.064");
}

TEST_F(FlickerTablesTest, DeltaFillsNeitherTableButTheResult)
{
    put<int16_t>(*output, output_f::TestResult, 1);
    putFlicker(*output, 0, output_f::WindowRms, 230.0f);
    display(Delta);
    EXPECT_EQ(window.Display1[1].Caption[1], "");
    EXPECT_EQ(window.Display3B[0].Caption[1], "");
    EXPECT_EQ(window.Display0[1].Caption[1], "Fail");
    // The Tmax cell is written for a delta load too, and a time of zero reads "0.0" and not blank.
    EXPECT_EQ(window.Display0[7].Caption[1], "0.0");
}

struct StatusCase {
    int16_t status;
    const char* text;
    chart::Colour colour;
};

// The parameter comes in through WithParamInterface because FlickerTablesTest already derives from
// ::testing::Test; TestWithParam would add a second Test base.
class FlickerWindowStatus : public FlickerTablesTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(FlickerWindowStatus, ShowsTheWorstKindOfFault)
{
    const StatusCase c = GetParam();
    put<int16_t>(*output, output_f::phase(0) + output_f::WindowStatus, c.status);
    display();
    EXPECT_EQ(window.Display1[12].Caption[1], c.text);
    EXPECT_EQ(window.Display1[12].Color[0], c.colour);
}

INSTANTIATE_TEST_SUITE_P(Codes, FlickerWindowStatus,
                         ::testing::Values(StatusCase{-1, "Good", Green}, StatusCase{0, "Good", Green},
                                           StatusCase{1, "High", Red}, StatusCase{63, "High", Red},
                                           StatusCase{64, "V ???", Red}, StatusCase{127, "V ???", Red},
                                           StatusCase{128, "F ???", Red}),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so the number goes through valueName because of the minus
                             // sign of -1.
                             return "Status" + valueName(std::to_string(info.param.status));
                         });

struct ResultCase {
    bool dmax24;
    int16_t steps;
    const char* text;
    chart::Colour colour;
};

class FlickerResult : public FlickerTablesTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FlickerResult, DmaxTestIsOnlyHighUntilItsStepsAreDone)
{
    const ResultCase c = GetParam();
    put<int16_t>(*output, output_f::TestResult, 1);
    put<int16_t>(*output, output_f::DmaxStep, c.steps);
    // A status of 2 makes the window itself fail, so its cell can be compared with the colour of
    // the overall result.
    put<int16_t>(*output, output_f::phase(0) + output_f::WindowStatus, 2);
    display(OnePhase, {false, c.dmax24});
    EXPECT_EQ(window.Display0[1].Caption[1], c.text);
    EXPECT_EQ(window.Display0[1].Color[0], c.colour);
    // A failing window is "High" in the result's colour.
    EXPECT_EQ(window.Display1[12].Caption[1], "High");
    EXPECT_EQ(window.Display1[12].Color[0], c.colour);
}

// With the same failing result code, the 24-step test reads a yellow "High" at step 23 and a red
// "Fail" at step 24. The last case has 23 steps without that test and fails at once, so the step
// count matters only there.
INSTANTIATE_TEST_SUITE_P(Steps, FlickerResult,
                         ::testing::Values(ResultCase{true, 23, "High", Yellow}, ResultCase{true, 24, "Fail", Red},
                                           ResultCase{false, 23, "Fail", Red}),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                             return std::string(info.param.dmax24 ? "Dmax24" : "Normal") + "_Steps" +
                                    std::to_string(info.param.steps);
                         });

// An aborted test never reads as a pass; a failure found before the abort
// stands.
TEST_F(FlickerTablesTest, AnAbortedTestShowsNoPass)
{
    const struct {
        int16_t result;
        const char* text;
        chart::Colour colour;
    } cases[] = {{0, "Aborted", Yellow}, {1, "Fail", Red}};
    // Both cases use the same window, so the second also shows that "Fail" replaces the "Aborted"
    // left by the first.
    for (const auto& c : cases) {
        put<int16_t>(*output, output_f::TestResult, c.result);
        display(OnePhase, {}, true);
        EXPECT_EQ(window.Display0[1].Caption[1], c.text) << c.result;
        EXPECT_EQ(window.Display0[1].Color[0], c.colour) << c.result;
    }
}

TEST_F(FlickerTablesTest, ResultCodesOutsideTheTextsChangeOnlyTheColour)
{
    // The cell is filled beforehand, so that text left alone can be told from text written empty.
    window.Display0[1].Caption[1] = "Pass";
    window.Display0[1].Color[0] = Green;
    put<int16_t>(*output, output_f::TestResult, 3);
    display();
    EXPECT_EQ(window.Display0[1].Caption[1], "Pass");
    EXPECT_EQ(window.Display0[1].Color[0], Red);

    // Code 3 has just turned the cell red, so the colour is set back; otherwise the codes below
    // could not show that they leave it alone.
    window.Display0[1].Color[0] = Green;
    for (int16_t code : {int16_t(6), int16_t(-1), int16_t(32767)}) {
        put<int16_t>(*output, output_f::TestResult, code);
        display();
        EXPECT_EQ(window.Display0[1].Caption[1], "Pass") << code;
        EXPECT_EQ(window.Display0[1].Color[0], Green) << code;
    }
}

// The cells do not run phase by phase: the times of phases A, B and C are in rows 7, 11 and 12,
// their verdicts in rows 8, 9 and 10.
TEST_F(FlickerTablesTest, TmaxCellsOfThreePhases)
{
    const int16_t tmax[] = {120, 0, 640};
    const int16_t results[] = {0, 0, 1};
    for (int p = 0; p < 3; ++p) {
        put<int16_t>(*output, output_f::tmaxMs(p), tmax[p]);
        put<int16_t>(*output, output_f::tmaxResult(p), results[p]);
    }
    display(ThreePhases);
    const auto& cells = window.Display0;
    EXPECT_EQ(cells[7].Caption[1], "120.0");
    EXPECT_EQ(cells[8].Caption[1], "Pass");
    EXPECT_EQ(cells[8].Color[0], Green);
    EXPECT_EQ(cells[11].Caption[1], "0.0");
    EXPECT_EQ(cells[12].Caption[1], "640.0");
    EXPECT_EQ(cells[9].Caption[1], "Pass");
    EXPECT_EQ(cells[10].Caption[1], "Fail");
    EXPECT_EQ(cells[10].Color[0], Red);
}

TEST_F(FlickerTablesTest, InrushCellsOfTheInrushTest)
{
    put<float>(*output, output_f::inrushCurrent(0), 12.3456f);
    put<int16_t>(*output, output_f::inrushResult(0), 1);
    // Phase B's Tmax is set only to be ignored: in an inrush test row 7 shows the current with
    // three decimals, 12.3456 as 12.346, and row 11 stays empty.
    put<int16_t>(*output, output_f::tmaxMs(1), 300);
    display(ThreePhases, {true, false});
    EXPECT_EQ(window.Display0[7].Caption[1], "12.346");
    EXPECT_EQ(window.Display0[8].Caption[1], "Fail");
    EXPECT_EQ(window.Display0[8].Color[0], Red);
    EXPECT_EQ(window.Display0[11].Caption[1], "");
}

TEST_F(FlickerTablesTest, DmaxCellsOfThreePhasesFollowTheRule)
{
    // Phases A and B start with a value and phase C with an empty cell. One call then covers the
    // three branches of the rule: a zero keeps 1.23, 2.5 replaces it, and a zero fills the empty
    // cell with 0.00.
    window.Display3B[1].Caption[1] = "1.23";
    window.Display3B[1].Caption[2] = "1.23";
    putFlicker(*output, 0, output_f::Dmax, 0.0f);
    putFlicker(*output, 1, output_f::Dmax, 2.5f);
    putFlicker(*output, 2, output_f::Dmax, 0.0f);
    display(ThreePhases);
    EXPECT_EQ(window.Display3B[1].Caption[1], "1.23");
    EXPECT_EQ(window.Display3B[1].Caption[2], "2.50");
    EXPECT_EQ(window.Display3B[1].Caption[3], "0.00");
}

struct TimeCase {
    int32_t mode;
    int32_t status;
    int32_t recalled;
    bool shown;
};

class FlickerWindowTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FlickerWindowTime, ShownUnlessALiveTestKeepsItsStartTime)
{
    const TimeCase c = GetParam();
    EXPECT_EQ(FlickerTables::showsWindowTime(c.mode, c.status, c.recalled), c.shown);
}

// Only mode 2 hides the time. Status 5 hides it even with a recalled value of 3, status 6 hides it
// only while recalled is 0, and status 4 shows it. The mode 1 cases show it for both statuses.
INSTANTIATE_TEST_SUITE_P(States, FlickerWindowTime,
                         ::testing::Values(TimeCase{2, 5, 3, false}, TimeCase{2, 6, 0, false},
                                           TimeCase{2, 6, 1, true}, TimeCase{2, 4, 0, true},
                                           TimeCase{1, 5, 0, true}, TimeCase{1, 6, 0, true}),
                         [](const ::testing::TestParamInfo<TimeCase>& info) {
                             const TimeCase& c = info.param;
                             return "Mode" + std::to_string(c.mode) + "_Status" + std::to_string(c.status) +
                                    "_Recalled" + std::to_string(c.recalled);
                         });

} // namespace
} // namespace harlo::testing
