#include "ReadoutFixture.h"

namespace harlo::testing {
namespace {

struct ResultTablesTest : ReadoutFixture {
    // Writes all three phases each time; a phase left out goes back to 0, so no verdict from an
    // earlier call lingers.
    void verdicts(float a, float b = 0.0f, float c = 0.0f)
    {
        put<float>(app.harmonicVar, harmonicVar::verdict(0), a);
        put<float>(app.harmonicVar, harmonicVar::verdict(1), b);
        put<float>(app.harmonicVar, harmonicVar::verdict(2), c);
    }
    void show() { tables.display_data(window, *records); }
    const TestWindowModel::Reading& testResult() const { return line(1); }
    const TestWindowModel::Reading& lineQuality() const { return line(2); }
};

TEST_F(ResultTablesTest, TheLoadTypeChoosesThePanelAndTheDeltaLoadWritesNone)
{
    // Three different frequencies, 49, 50 and 51, so that phase A's own value and the mean of the
    // three cannot be confused.
    for (int phase = 0; phase < 3; ++phase)
        putBlock<float>(phase, block::Frequency, 49.0f + float(phase));
    putBlock<float>(0, block::Vrms, 230.004f);
    putBlock<float>(0, block::Irms, 1.2345f);

    show();
    EXPECT_EQ(window.Display1[0].Caption[1], "49.00");
    EXPECT_EQ(window.Display1[1].Caption[1], "230.00");
    EXPECT_EQ(window.Display1[2].Caption[1], "1.235"); // halves away from zero on the decimal form
    EXPECT_EQ(window.Display3A[0].Caption[1], "");

    // A fresh model, because the single-phase panel filled above would otherwise still hold its
    // values when it is checked for being empty.
    window = TestWindowModel::harmonics();
    put<int16_t>(app.ini, ini::LoadType, 2);
    show();
    EXPECT_EQ(window.Display3A[0].Caption[1], "50.00"); // (49 + 50 + 51) / 3
    EXPECT_EQ(window.Display3B[0].Caption[1], "230.00");
    EXPECT_EQ(window.Display1[0].Caption[1], "");

    window = TestWindowModel::harmonics();
    put<int16_t>(app.ini, ini::LoadType, 1);
    show();
    for (const auto& reading : window.Display1)
        EXPECT_EQ(reading.Caption[1], "");
    // Caption 0 is the label; 1 to 3 are the phases A to C.
    for (const auto& reading : window.Display3B)
        EXPECT_EQ(reading.Caption[1] + reading.Caption[2] + reading.Caption[3], "");
    EXPECT_EQ(testResult().Caption[1], "Good"); // the verdicts are still written
}

TEST_F(ResultTablesTest, WindowsOtherThanTenOrTwelveCyclesLeaveTheVerdicts)
{
    // For these lengths the measured values are still shown, and only the two verdict lines stay
    // empty.
    for (int16_t cycles : {16, 20, 7}) {
        window = TestWindowModel::harmonics();
        put<int16_t>(app.setup, setup::WindowCycles, cycles);
        putBlock<float>(0, block::Frequency, 50.0f);
        show();
        EXPECT_EQ(window.Display1[0].Caption[1], "50.00") << cycles;
        EXPECT_EQ(testResult().Caption[1], "") << cycles;
        EXPECT_EQ(lineQuality().Caption[1], "") << cycles;
    }
    // The window is the one the 7-cycle pass left without verdicts, so the "OK" must come from
    // this pass.
    put<int16_t>(app.setup, setup::WindowCycles, 12);
    show();
    EXPECT_EQ(lineQuality().Caption[1], "OK");
}

// The progress bar, the test-failed flag and phase A's window verdict.
struct VerdictCase {
    int progress;
    int16_t failed;
    float verdict;
    const char* result;
    int32_t resultColour;
    const char* panel;
    int32_t panelColour;
};

TEST_F(ResultTablesTest, VerdictWordsAndColoursFollowProgressAndTheTestFailedFlag)
{
    // "High" in yellow becomes "Fail" in red only at 100 %, as the row with 99 shows. The panel
    // keeps the word "High" and changes just its colour. The test-failed flag acts on the result
    // alone: at 40 % with verdict 0 it gives "High" beside a panel that still reads "Good".
    const VerdictCase cases[] = {
        {40, 0, 0.0f, "Good", Green, "Good", Green},   {100, 0, 0.0f, "Pass", Green, "Good", Green},
        {99, 0, 1.0f, "High", Yellow, "High", Yellow}, {100, 0, 1.0f, "Fail", Red, "High", Red},
        {0, 0, 2.0f, "High", Yellow, "High", Yellow},  {40, 1, 0.0f, "High", Yellow, "Good", Green},
        {100, 1, 0.0f, "Fail", Red, "Good", Green},    {100, 1, 2.0f, "Fail", Red, "High", Red},
    };
    for (const VerdictCase& c : cases) {
        window.ProgressBar.value = c.progress;
        records->stats.test_verdict = c.failed;
        verdicts(c.verdict);
        show();
        const std::string label = std::to_string(c.progress) + "% F " + std::to_string(c.failed);
        EXPECT_EQ(testResult().Caption[1], c.result) << label;
        EXPECT_EQ(testResult().Color[0], c.resultColour) << label;
        EXPECT_EQ(window.Display1[9].Caption[1], c.panel) << label;
        EXPECT_EQ(window.Display1[9].Color[0], c.panelColour) << label;
    }
}

// Class D between 75 W and 600 W: the largest power so far in kW while the
// measured values are not within 10 % of the rated ones (flag 0), else the
// rated power in force, which a measuring run may have put outside the range;
// the text of " Test Result".
TEST_F(ResultTablesTest, ClassDPowerRangeNotesJudgeTheMeasuredOrTheStandingRatedPower)
{
    // Both ends of the range belong to Class D. The rounding matters at the top too: 0.6f is
    // slightly more than 0.6, about 600.00002 W, and would be "Not Class D" if it were compared
    // unrounded. Below the range the note stays green, above it turns yellow.
    struct Case {
        float largestKW;
        int16_t referenceFlag;
        float ratedW;
        const char* text;
        int32_t colour;
    } const cases[] = {
        {0.075f, 0, 0.0f, "Good", Green},          {0.6f, 0, 0.0f, "Good", Green},
        {0.0749f, 0, 0.0f, "No Limits", Green},    {0.6001f, 0, 0.0f, "Not Class D", Yellow},
        {0.0749f, 1, 75.0f, "Good", Green},        {0.6001f, 1, 600.0f, "Good", Green},
        {0.0749996f, 0, 0.0f, "Good", Green}, // 75.000 W once rounded to three decimals
        {0.0749f, 0, 1000.0f, "No Limits", Green}, // a rated power that does not stand is not judged
        {1.1326f, 1, 1132.6f, "Not Class D", Yellow}, {0.0702f, 1, 70.2f, "No Limits", Green},
    };
    put<int16_t>(app.setup, setup::TestClass, 3);
    for (const Case& c : cases) {
        putBlock<float>(0, block::LargestKW, c.largestKW);
        put<int16_t>(records->output, output::Within10Percent, c.referenceFlag);
        put<float>(app.ini, ini::fixedValue1(0), c.ratedW);
        show();
        EXPECT_EQ(testResult().Caption[1], c.text) << c.largestKW << " flag " << c.referenceFlag << " rated " << c.ratedW;
        EXPECT_EQ(testResult().Color[0], c.colour) << c.largestKW;
    }
}

TEST_F(ResultTablesTest, TheFirstFailingPhaseOfBAndCOverridesPhaseA)
{
    threePhase(0);
    // B's window failed with verdict 0 of its own, C's with verdict 1: the
    // words tell which phase was taken.
    verdicts(0.0f, 0.0f, 1.0f);
    // Only phase C has failed, so its verdict 1 gives the word, though phase A's is 0.
    putBlock<int16_t>(2, block::WindowResult, 1);
    show();
    EXPECT_EQ(testResult().Caption[1], "High");

    // Now B and C have both failed. B comes first and its verdict 0 reads "Good", which shows that
    // C is no longer looked at.
    putBlock<int16_t>(1, block::WindowResult, 1);
    show();
    EXPECT_EQ(testResult().Caption[1], "Good");
    EXPECT_EQ(testResult().Color[0], Green);

    // A Class D phase whose window and largest power lie below the range.
    put<int16_t>(app.setup, setup::TestClass, 3);
    // Phase A at 100 W lies inside the range, so the note can only come from phase B, which still
    // counts as failed.
    putBlock<float>(0, block::LargestKW, 0.1f);
    putBlock<float>(1, block::KW, 0.05f);
    putBlock<float>(1, block::LargestKW, 0.05f);
    show();
    EXPECT_EQ(testResult().Caption[1], "No Limits");
    // 700 W is above the 600 W limit. B's window power stays at 50 W, so the largest power
    // decides; the wording is shorter than phase A's "Not Class D".
    putBlock<float>(1, block::LargestKW, 0.7f);
    show();
    EXPECT_EQ(testResult().Caption[1], "Not-D");
    EXPECT_EQ(testResult().Color[0], Yellow);
}

TEST_F(ResultTablesTest, LineQualityTakesTheFirstFaultyPhaseAfterA)
{
    threePhase(0);
    // Phase A's fault is shown here only because B and C have none.
    putBlock<int16_t>(0, block::SourceQuality, 3);
    show();
    EXPECT_EQ(lineQuality().Caption[1], "V ???");
    EXPECT_EQ(lineQuality().Color[0], Yellow);

    // B and C now have faults of their own, and B's code 1, "Comp", wins over both C's 4 and phase
    // A's 3.
    putBlock<int16_t>(1, block::SourceQuality, 1);
    putBlock<int16_t>(2, block::SourceQuality, 4);
    show();
    EXPECT_EQ(lineQuality().Caption[1], "Comp");
    EXPECT_EQ(lineQuality().Color[0], Yellow);
}

TEST_F(ResultTablesTest, SourceQualityColoursDifferBetweenThePanels)
{
    putBlock<int16_t>(0, block::SourceQuality, 3);
    // For code 3 the single-phase panel waits for the end of the test before it turns from yellow
    // to red.
    for (const auto& [progress, colour] : {std::pair{40, Yellow}, std::pair{100, Red}}) {
        window.ProgressBar.value = progress;
        show();
        EXPECT_EQ(window.Display1[10].Caption[1], "V ???");
        EXPECT_EQ(window.Display1[10].Color[0], colour) << progress;
    }
    // Progress is still 100 here, so code 2 stays yellow even in a finished test.
    putBlock<int16_t>(0, block::SourceQuality, 2);
    show();
    EXPECT_EQ(window.Display1[10].Color[0], Yellow);

    threePhase(0);
    putBlock<int16_t>(1, block::SourceQuality, 3);
    show();
    // Phase B's text is Caption 2 but its colour is Color 1: captions count the label as 0,
    // colours start with phase A.
    EXPECT_EQ(window.Display3B[9].Caption[2], "V ???");
    EXPECT_EQ(window.Display3B[9].Color[1], Yellow); // also once complete
    EXPECT_EQ(window.Display3B[9].Color[0], Yellow); // phase A's 2
}

TEST_F(ResultTablesTest, PowersAreRoundedInKilowattsBeforeTheyAreShownInWatts)
{
    // A single-phase load is rounded to four decimals of a kilowatt: 0.12346 becomes 0.1235 and
    // shows "123.5". A three-phase load is rounded to three, so 0.0004 becomes 0.000 and shows
    // "0", not "0.4".
    struct Case {
        int16_t loadType;
        float kilowatts;
        const char* shown;
    } const cases[] = {
        {0, 0.00004f, "0"}, {0, 0.12346f, "123.5"}, {0, 1.5f, "1500"}, {2, 1.23426f, "1234"}, {2, 0.0004f, "0"},
    };
    for (const Case& c : cases) {
        put<int16_t>(app.ini, ini::LoadType, c.loadType);
        // All phases get the power because the three-phase checks below read phase A in one row
        // and phase C in the other.
        for (int phase = 0; phase < 3; ++phase) {
            putBlock<float>(phase, block::KVA, c.kilowatts);
            putBlock<float>(phase, block::KW, c.kilowatts);
        }
        show();
        if (c.loadType == 0) {
            EXPECT_EQ(window.Display1[6].Caption[1], c.shown) << c.kilowatts;
            EXPECT_EQ(window.Display1[7].Caption[1], c.shown) << c.kilowatts;
        } else {
            EXPECT_EQ(window.Display3B[5].Caption[1], c.shown) << c.kilowatts;
            EXPECT_EQ(window.Display3B[6].Caption[3], c.shown) << c.kilowatts;
        }
    }
}

TEST_F(ResultTablesTest, ACodeOutsideItsTableLeavesItsCell)
{
    // Marked beforehand, so that a cell left alone can be told from one that was cleared or
    // written.
    window.Display1[10].Caption[1] = "before";
    window.Display1[10].Color[0] = Red;
    window.Display0[2].Caption[1] = "before";
    window.Display1[9].Caption[1] = "before";
    // 5 here and -1 below try both sides of the table; a code used as an index without a check
    // would read outside it.
    putBlock<int16_t>(0, block::SourceQuality, 5);
    verdicts(7.0f);
    show();
    EXPECT_EQ(window.Display1[10].Caption[1], "before");
    EXPECT_EQ(window.Display1[10].Color[0], Red);
    EXPECT_EQ(lineQuality().Caption[1], "before");
    EXPECT_EQ(window.Display1[9].Caption[1], "before");

    putBlock<int16_t>(0, block::SourceQuality, -1);
    show();
    EXPECT_EQ(window.Display1[10].Caption[1], "before");
}

} // namespace
} // namespace harlo::testing
