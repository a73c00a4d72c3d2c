// Start and Stop of the flicker window on the simulated card, in virtual
// time: the prompt window of the inrush-current and 24 x dmax tests, how a
// Stop ends each kind of test, the end of an unattended run that a Stop
// aborts, the card that a Stop stops while blocks wait, the source's
// programmable impedance, and the card's outputs when the window goes.

#include "ExitCodes.h"
#include "FlickerButtons.h"
#include "SourcedRunFixture.h"
#include "SimDaqmx.h"

#include <optional>

namespace harlo::testing {
namespace {

constexpr int16_t NormalFlicker = 0;
constexpr int16_t InrushTest = 3;
constexpr int16_t Dmax24Test = 4;

class FlickerButtonsTest : public LiveRunTest {
protected:
    void acceptFlicker(int16_t testParams)
    {
        acceptSetup(2, 1.0f, 0, [&](setup_struct& s) { s.Test_Params = testParams; });
    }
    // Start, and Stop from the interface three blocks into the test; with
    // `sequenceDone` the operator sequence has finished by then.
    void startAndStop(bool sequenceDone)
    {
        const BlockQueue& queue = acquisition->objAD().queue;
        bool stopped = false;
        events.onPump = [&](int) {
            if (stopped || queue.BlockCounter < 3)
                return;
            stopped = true;
            if (sequenceDone)
                app.TestStatus = 6;
            run->Stop();
        };
        run->Start();
        ticksToTheEnd();
        events.onPump = nullptr;
        ASSERT_TRUE(stopped) << "the test ran to its end before Stop";
    }
    std::string completion()
    {
        db::Recordset tests(*database, db::Source::TestSummary);
        tests.moveLast();
        return tests.value("Test_Completion").toString().toStdString();
    }
};

// The flicker window opens under the harmonics window's name, the one the
// menus know for an open test window.
TEST_F(FlickerButtonsTest, TheWindowOpensUnderTheHarmonicsWindowsName)
{
    acceptFlicker(NormalFlicker);
    const std::vector<std::string>& states = host.uiStates;
    EXPECT_NE(std::find(states.begin(), states.end(), "Open frmGraphics"), states.end());
    EXPECT_EQ(std::find(states.begin(), states.end(), "Open frmFlicker"), states.end());
}

struct PromptCase {
    int16_t testParams;
    const char* caption; // none: no prompt window
};

class FlickerStartTest : public FlickerButtonsTest, public ::testing::WithParamInterface<PromptCase> {};

// A stepped test shows its prompt window made anew, with the caption of its
// own test only; every live flicker test leaves the impedance for File >
// Close to switch off; the counters of the operator sequence start at 0.
TEST_P(FlickerStartTest, StartShowsThePromptWindowOfASteppedTest)
{
    const PromptCase& c = GetParam();
    acceptFlicker(c.testParams);
    host.promptWindow.clear();
    app.FlickerImpedanceOn = false;
    run->runState().records->output_f.dmax_step_no = 9;
    run->runState().records->output_f.analysed_count = 40;
    run->Start();

    std::vector<std::string> expected;
    if (c.caption)
        expected = {"unload", "place", "text \nPlease follow operator prompts carefully...",
                    std::string("show ") + c.caption};
    EXPECT_EQ(host.promptWindow, expected);
    EXPECT_TRUE(app.FlickerImpedanceOn);
    EXPECT_EQ(run->records().output_f.dmax_step_no, 0);
    EXPECT_EQ(run->records().output_f.analysed_count, 0);
    run->Stop();
}

INSTANTIATE_TEST_SUITE_P(Tests, FlickerStartTest,
                         ::testing::Values(PromptCase{NormalFlicker, nullptr},
                                           PromptCase{InrushTest, "HARLOL - InRush Current Test"},
                                           PromptCase{Dmax24Test, "HARLOL - 24 x dmax Test"}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) {
                             const int16_t test = info.param.testParams;
                             return std::string(test == InrushTest    ? "Inrush"
                                                : test == Dmax24Test ? "Dmax24"
                                                                     : "Normal");
                         });

struct StopCase {
    const char* name;
    int16_t testParams;
    bool sequenceDone;
    bool interactive;
    const char* completion;
    bool programEnds;
};

class FlickerStopTest : public FlickerButtonsTest, public ::testing::WithParamInterface<StopCase> {};

// Only a stepped test whose sequence has finished is completed by Stop. An
// unattended run that a Stop aborts says so and closes the main window,
// which ends the program as failed.
TEST_P(FlickerStopTest, StopCompletesOnlyAFinishedSequence)
{
    const StopCase& c = GetParam();
    acceptFlicker(c.testParams);
    app.Interactive = c.interactive;
    sourceState.SourceIdentified = true;
    startAndStop(c.sequenceDone);

    EXPECT_EQ(completion(), c.completion);
    EXPECT_EQ(host.promptWindow.back(), "unload");
    const bool told = std::find(host.messages.begin(), host.messages.end(), FlickerButtons::AbortText) !=
                      host.messages.end();
    EXPECT_EQ(told, c.programEnds);
    EXPECT_EQ(host.programClosings, c.programEnds ? std::vector<int>{ExitFailed} : std::vector<int>{});
    // The close of the program takes the source over.
    EXPECT_EQ(sourceState.SourceIdentified, c.programEnds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlickerStopTest,
    ::testing::Values(StopCase{"Normal", NormalFlicker, false, true, "Aborted", false},
                      StopCase{"NormalAtStatus6", NormalFlicker, true, true, "Aborted", false},
                      StopCase{"InrushFinished", InrushTest, true, true, "Completed", false},
                      StopCase{"InrushUnfinished", InrushTest, false, true, "Aborted", false},
                      StopCase{"DmaxFinishedUnattended", Dmax24Test, true, false, "Completed", false},
                      StopCase{"DmaxUnfinishedUnattended", Dmax24Test, false, false, "Aborted", true},
                      StopCase{"NormalUnattended", NormalFlicker, false, false, "Aborted", true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The operator presses Stop of a 24 x dmax test while the sequencer lets
// events run with blocks still queued behind the one it analysed (the
// analysis lags behind the card). Stop aborts the test and stops the card:
// its device reset ends the sampling task, and the release of its outputs
// clears a task of its own. The acquisition around the Stop then asks
// nothing of the card, and no card error ends the program.
TEST_F(FlickerButtonsTest, AStopWithBlocksQueuedLeavesTheStoppedCardAlone)
{
    acceptFlicker(Dmax24Test);
    app.Interactive = true;
    auto daqmx = std::dynamic_pointer_cast<SimDaqmx>(acquisition->drivers().daqmx);
    ASSERT_NE(daqmx, nullptr);
    daqmx->keepCalls(true);
    const BlockQueue& queue = acquisition->objAD().queue;
    std::optional<std::size_t> callsAtStop;
    events.onPump = [&](int) {
        if (callsAtStop || queue.BlockCounter < 3)
            return;
        if (queue.BlocksQueued > queue.BlocksProcessed) {
            run->Stop();
            callsAtStop = daqmx->calls().entries().size();
        } else {
            // The analysis lags: the card holds blocks when events end.
            clock.advance(2500);
        }
    };
    run->Start();
    EXPECT_NO_THROW(ticksToTheEnd());
    events.onPump = nullptr;

    ASSERT_TRUE(callsAtStop.has_value()) << "Stop did not come with blocks queued";
    const std::vector<std::string>& calls = daqmx->calls().entries();
    EXPECT_EQ(calls.size(), *callsAtStop) << "called after the Stop: " << calls.back();
    EXPECT_EQ(completion(), "Aborted");
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_TRUE(prompt->records().empty()) << prompt->records().front().text.toStdString();
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(daqmx->digitalLine(line), 0) << line;
}

class FlickerSourceTest : public SourcedRunTest {
protected:
    // Start, and Stop three blocks into the test.
    std::vector<std::string> sentFromStop(int16_t impedance)
    {
        acceptSetup(2, 1.0f, 2);
        // The impedance set-up is the calibration's, which acceptance reads.
        app.setup.cal.System_code = impedance;
        app.Interactive = true;
        const BlockQueue& queue = acquisition->objAD().queue;
        std::size_t beforeStop = 0;
        std::size_t afterStop = 0;
        events.onPump = [&](int) {
            if (beforeStop != 0 || queue.BlockCounter < 3)
                return;
            beforeStop = received().size();
            run->Stop();
            afterStop = received().size();
        };
        run->Start();
        ticksToTheEnd();
        events.onPump = nullptr;
        EXPECT_NE(beforeStop, 0u) << "Stop came before the end of the test: " << host.statusText(1);
        const std::vector<std::string> all = received();
        return {all.begin() + std::ptrdiff_t(beforeStop), all.begin() + std::ptrdiff_t(afterStop)};
    }
    static bool contains(const std::vector<std::string>& sent, const char* message)
    {
        return std::find(sent.begin(), sent.end(), message) != sent.end();
    }
};

// Stop switches the programmable impedance of the source off (selection 3),
// and no other impedance set-up hears of it.
TEST_F(FlickerSourceTest, StopSwitchesTheProgrammableImpedanceOff)
{
    EXPECT_TRUE(contains(sentFromStop(3), "outp:imp off"));
    EXPECT_FALSE(sourceState.SourceIdentified);
}

TEST_F(FlickerSourceTest, StopLeavesAnotherImpedanceSetUpAlone)
{
    EXPECT_FALSE(contains(sentFromStop(0), "outp:imp off"));
    EXPECT_FALSE(sourceState.SourceIdentified);
}

// The flicker window's unload releases the card's outputs; the harmonics
// window's leaves them alone.
TEST_F(FlickerButtonsTest, UnloadingTheFlickerWindowReleasesTheCardsOutputs)
{
    auto daqmx = std::dynamic_pointer_cast<SimDaqmx>(acquisition->drivers().daqmx);
    ASSERT_NE(daqmx, nullptr);
    daqmx->keepCalls(true);
    const auto writesOnUnload = [&] {
        daqmx->clearCalls();
        EXPECT_TRUE(run->unload());
        const auto& calls = daqmx->calls().entries();
        return std::count_if(calls.begin(), calls.end(),
                             [](const std::string& call) { return call.rfind("DAQmxWriteDigitalLines", 0) == 0; });
    };
    // Every line of port 0 high, as a test may leave them.
    const auto raiseAllLines = [&] {
        AD& ad = acquisition->objAD();
        ad.DaqmxDOData.fill(1);
        ad.WriteDaqmxDigitalLines();
    };
    acceptSetup(0, 0.05f);
    raiseAllLines();
    EXPECT_EQ(writesOnUnload(), 0);
    EXPECT_EQ(daqmx->relayLine(), 1);

    acceptFlicker(NormalFlicker);
    raiseAllLines();
    EXPECT_EQ(writesOnUnload(), 1);
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(daqmx->digitalLine(line), 0) << line;
    EXPECT_EQ(writesOnUnload(), 0) << "a window that is gone releases nothing";
}

} // namespace
} // namespace harlo::testing
