/*
 * Drives the two guided flicker procedures, inrush and 24 x dmax, block by block and checks what
 * the operator is told and when. ProcedureDriver plays the library: before each block it sets the
 * count and the current, calls one procedure, and notes the instruction then on display. The tests
 * script on and off periods and compare the whole sequence of distinct instructions, the block at
 * which a text first appeared and the final TestStatus. The procedures keep counters between
 * blocks, so every test uses a new driver.
 */
#include "FakeRunHost.h"
#include "StepProcedures.h"

#include <gtest/gtest.h>
#include <map>

namespace harlo {
namespace {

using harlo::testing::FakeRunHost;

// The step number is part of the text, so the instructions of different steps are different keys
// in firstBlockOf.
std::string done(int n) { return "Test number = " + std::to_string(n) + " is done\n"; }
std::string stepDone(int n)
{
    return done(n) + "Please turn EUT \"OFF\" for at least 30 seconds\nbefore another test is performed";
}
std::string lastStepDone(int n)
{
    return done(n) + "Please turn EUT \"OFF\" for at least 30 seconds\nbefore completing InRush Current Test";
}
std::string pleaseWait(int n)
{
    return done(n) + "Ensure EUT is turned \"OFF\"\nPlease wait...   for next operator prompt";
}
const std::string InrushReady = "\nReady for Test...  Please turn EUT \"ON\" ";

// Blocks of a flicker test as the procedures see them: the library's
// findings of the previous block, the analysed-block count running on from
// the end of the reference period.
class ProcedureDriver {
public:
    explicit ProcedureDriver(bool dmax) : dmax_(dmax) {}

    // Runs `blocks` blocks with the EUT on or off; returns the block index
    // (from 1, over the whole test) of the first block.
    int run(bool on, int blocks)
    {
        // The count runs on over successive calls, so a test can add to the returned index: the
        // 30th block of a period is at first + 29.
        const int first = count_ + 1;
        for (int i = 0; i < blocks; ++i) {
            ++count_;
            output.analysed_count = static_cast<int16_t>(ReferenceBlocks + count_); // the first ends the reference
            output.i_over_threshold = on ? 1 : 0;
            output.i_max[0] = on ? 3.25f : 0.04f;
            dmax_ ? procedures.dmax24(context) : procedures.inrush(context);
            // try_emplace leaves an existing entry alone, so the map keeps the first block of each
            // text even though the text is still on display in later blocks.
            firstBlockOf.try_emplace(host.instruction, count_);
            // This comes after the call, so the procedure sees 24 for one block and 25 from then
            // on, and must go on counting the last step under the new number.
            if (dmax_ && on && output.dmax_step_no == 24)
                output.dmax_step_no = 25; // the library marks the last step while it analyses it
        }
        return first;
    }

    // The instructions as the operator saw them change.
    std::vector<std::string> changes() const
    {
        // Drops only direct repeats. A text that returns after another one is listed again, so an
        // unwanted fall back to an earlier instruction would be caught.
        std::vector<std::string> result;
        for (const std::string& text : host.instructions) {
            if (result.empty() || result.back() != text)
                result.push_back(text);
        }
        return result;
    }

    static constexpr int32_t ReferenceBlocks = 5;
    harlo_output_f output{};
    int32_t TestStatus = 5;
    FakeRunHost host;
    StepProcedures procedures;
    // The procedures work on the driver's own output, TestStatus and host, which is how the tests
    // see step numbers and the change of status to 6. These members must be declared above context
    // so that they exist when it is built. The 1.5 is the threshold current, and 15 is the time
    // per dmax period that the instructions quote.
    StepProcedures::Context context{output, ReferenceBlocks, 1.5f, 15, "HARLO ZARNL", TestStatus, host};
    std::map<std::string, int> firstBlockOf;

private:
    bool dmax_;
    int count_ = 0;
};

// Each of the first nine steps gives three texts, so with the opening and the closing one the
// operator sees 1 + 27 + 1 = 29. The ninth step has its own wording because only one switch-on is
// left. The tenth needs no waiting: a single block on completes the test and sets TestStatus to 6.
TEST(InrushProcedure, TenSwitchOnsWithThirtyBlocksOffBetweenThem)
{
    ProcedureDriver test(false);
    test.run(false, 3);
    std::vector<std::string> expected = {InrushReady};
    for (int n = 1; n <= 9; ++n) {
        test.run(true, 4);
        const int off = test.run(false, 31);
        expected.push_back(n == 9 ? lastStepDone(n) : stepDone(n));
        expected.push_back(pleaseWait(n));
        const std::string switchOn = n == 9 ? done(9) + "Please turn EUT \"ON\" to complete\nInRush Current Test"
                                            : done(n) + "Please turn EUT \"ON\" for next test";
        expected.push_back(switchOn);
        if (n == 1) {
            EXPECT_EQ(test.firstBlockOf[switchOn], off + 29) << "the 30th block off, counting the switch-off";
        }
        EXPECT_EQ(test.host.readings[2], "0.00");
    }
    test.run(true, 1);
    expected.push_back("InRush Current Test is completed\nPlease turn EUT \"OFF\" and \nclick \"Stop\" button to stop test");
    EXPECT_EQ(test.TestStatus, 6);
    test.run(false, 40);
    test.run(true, 5);

    EXPECT_EQ(test.changes(), expected);
    EXPECT_EQ(test.output.dmax_step_no, 10) << "switching after the last step is ignored";
    EXPECT_EQ(test.host.instructionCaption, "HARLO ZARNL - InRush Current Test");
    EXPECT_EQ(test.host.currentReading, "Current reading: 3.3 threshold: 1.5");
}

// The EUT must be off in the first block after the reference period. If it is on, the warning
// stays for the whole test: neither 40 blocks off nor another 40 on start a step, and TestStatus
// remains 5, so only a restart helps.
TEST(InrushProcedure, AnEutAlreadyOnWhenTheReferenceEndsBlocksTheTest)
{
    for (bool dmax : {false, true}) {
        ProcedureDriver test(dmax);
        test.run(true, 1);
        test.run(false, 40);
        test.run(true, 40);
        const std::string blocked = std::string(dmax ? "EUT is NOT" : "EUT is not") +
                                    " turned \"OFF\", please turn EUT \"OFF\" or\n"
                                    "modify threshold current in configuration and restart test";
        EXPECT_EQ(test.changes(), std::vector<std::string>{blocked});
        EXPECT_EQ(test.output.dmax_step_no, 0) << "no step is counted";
        EXPECT_EQ(test.TestStatus, 5);
        // Captions are compared letter by letter: a blocked test has "dmax" here, a running one
        // "Dmax".
        EXPECT_EQ(test.host.instructionCaption, dmax ? "HARLO - 24 x dmax Test" : "HARLO ZARNL - InRush Current Test");
    }
}

// A step asks for the switch-off at its 15th block on and for the next switch-on at the 14th block
// off, so the shortest periods that work are 15 and 14 blocks, as used here. Step 24 has no off
// period: after 14 blocks on the status is still 5, and the 15th sets it to 6.
TEST(DmaxProcedure, TwentyFourStepsOfFifteenBlocksOnAndOff)
{
    ProcedureDriver test(true);
    const std::string for15 = " for at least 15 seconds";
    test.run(false, 20);
    std::vector<std::string> expected = {"Ready for Test...\nPlease turn EUT \"ON\"" + for15 + "."};
    for (int n = 1; n <= 23; ++n) {
        const int on = test.run(true, 15);
        const int off = test.run(false, 14);
        const std::string running = "Test number = " + std::to_string(n) + " is in Progress, please keep EUT on...";
        const std::string switchOff = done(n) + "Please turn EUT \"OFF\"" + for15 + ".";
        const std::string switchOn = n == 23 ? done(n) + "Please turn EUT \"ON\"" + for15 +
                                                   " then turn EUT \"OFF\" \nto complete 24 x dmax Test"
                                             : done(n) + "Please turn EUT \"ON\"" + for15 + " to perform next test.";
        expected.insert(expected.end(), {running, switchOff, switchOn});
        if (n == 1) {
            EXPECT_EQ(test.firstBlockOf[switchOff], on + 14) << "the 15th block on";
            EXPECT_EQ(test.firstBlockOf[switchOn], off + 13) << "the 14th block off, counting the switch-off";
        }
    }
    test.run(true, 14);
    EXPECT_EQ(test.TestStatus, 5);
    test.run(true, 1);
    EXPECT_EQ(test.TestStatus, 6) << "at the 15th block of the last step";
    expected.push_back("Test number = 24 is in Progress, please keep EUT on...");
    expected.push_back("24 x dmax Test is completed\nPlease turn EUT \"OFF\" and \nclick \"Stop\" button to stop test");
    test.run(false, 30);

    EXPECT_EQ(test.changes(), expected);
    EXPECT_EQ(test.host.instructionCaption, "HARLO - 24 x Dmax Test");
}

// The 20 blocks on go past the 15 of one period, so reset() is called in the middle of a step and
// must clear what the procedure remembers of it.
TEST(DmaxProcedure, ANewTestStartsWithFreshCounters)
{
    ProcedureDriver test(true);
    test.run(false, 1);
    test.run(true, 20);
    test.procedures.reset();
    EXPECT_EQ(test.procedures.EutOnSeen, 0);
    EXPECT_EQ(test.procedures.OnBlockCount, 0);
    EXPECT_EQ(test.procedures.OffBlockCount, 0);
    EXPECT_EQ(test.procedures.StepHold, 0);
}

} // namespace
} // namespace harlo
