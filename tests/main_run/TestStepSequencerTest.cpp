/*
 * Fills a BlockQueue by hand and calls RunTestStep to check how queued blocks reach the analysis
 * library and how a test ends. With 0 as first argument a call analyses at most one block and
 * returns 0 while the test goes on; with 1 it works through the rest and returns -1. The fake
 * library answers from a scripted list, and the event pump can run an operator's action between
 * blocks. State changes and finish calls are recorded, so each test can tell a completed, an
 * aborted and a measuring run apart.
 */
#include "TestStepSequencer.h"

#include "EventPump.h"
#include "PumpTesting.h"
#include "RunFixture.h"

#include <functional>
#include <optional>

namespace harlo {
namespace {

// The operator's actions that run while the interface processes events.
class ScriptedEventPump final : public EventPump {
public:
    void pump() override
    {
        ++passes;
        // Most tests set no action, and calling an empty std::function would throw.
        if (action)
            action();
    }
    int passes = 0;
    std::function<void()> action;
};

// Puts the scripted pump, the fake library's answers and the recording handlers in place before
// each test, and starts with the acquisition timer running. Tests that play the end of an
// acquisition switch the timer off themselves.
class TestStepSequencerTest : public harlo::testing::RunFixture {
protected:
    TestStepSequencerTest()
    {
        // Only a pointer to the member is installed, so the destructor has to take it out again
        // before the member is gone.
        EventPump::install(&events);
        // "Aborted" also stops the acquisition timer, whoever asks for it.
        process.set_test_state = [this, machine = process.set_test_state](const std::string& state) {
            // Counted before the state is passed on, so 0 proves that the abort came ahead of the
            // message to the operator.
            if (state == "Aborted")
                messagesAtAbort = prompt->records().size();
            // The lambda copied the handler before the assignment replaced it, so this calls the
            // fixture's own handler and not itself.
            machine(state);
            if (state == "Aborted")
                window.timer.setEnabled(false);
        };
        // Has to follow the wrapping above: a copy taken earlier would bypass the message count
        // and the stopping of the timer.
        sequencer.set_test_state = process.set_test_state;
        sequencer.finish_test = [this](const std::string& state) { finished.push_back(state); };
        // Harmonics and flicker blocks draw on the same list of results, one for each block
        // analysed.
        library.onHarm0 = [this](harlo_output&, harlo_stats&, harlo_waves&) { return nextResult(); };
        library.onFlicker = [this](harlo_output_f&, harlo_stats_f&) { return nextResult(); };
        window.timer.setInterval(250);
        window.timer.setEnabled(true);
    }
    ~TestStepSequencerTest() override { EventPump::install(nullptr); }

    // Queues a block whose first sample and time stamp are `mark`.
    void queueBlock(int16_t mark)
    {
        // The slot is chosen by the running counter before it is raised. The values after the mark
        // are 3 samples and the time 9:05:07, which the copy test reads back.
        QueuedBlock& block = queue.slot(queue.BlockCounter);
        block = {mark, 3, 9, 5, 7, {mark, 0, 0, 0}};
        ++queue.BlockCounter;
        queue.BlocksQueued = static_cast<int32_t>(queue.BlockCounter);
    }

    // Gives the library's answer for one block: 1 for a block analysed, 0 for one that came too
    // late, -1 for a signal too weak. Once the list is used up each block succeeds, so a test
    // lists only as many results as it needs.
    int32_t nextResult()
    {
        if (results.empty())
            return 1;
        const int32_t r = results.front();
        results.erase(results.begin());
        return r;
    }

    // Lists the marks in the order the library received them, so a block skipped, repeated or out
    // of turn shows up.
    std::vector<int16_t> analysedBlocks() const
    {
        std::vector<int16_t> marks;
        for (const auto& block : library.blocks)
            marks.push_back(block.firstSample);
        return marks;
    }

    ScriptedEventPump events;
    harlo::testing::FakeTestWindow window;
    BlockQueue queue;
    TestStepSequencer sequencer{app, run, process, host, queue};
    std::vector<int32_t> results; // the library's results in turn, then 1
    std::vector<std::string> finished;
    // The messages shown when the test was aborted, which records it.
    std::optional<std::size_t> messagesAtAbort;
};

TEST_F(TestStepSequencerTest, AnEmptyQueueLetsEventsThroughAndWaitsForTheNextBlock)
{
    EXPECT_EQ(sequencer.RunTestStep(0, window), 0);
    EXPECT_EQ(events.passes, 1);
    EXPECT_TRUE(library.calls.empty());
    EXPECT_TRUE(states.empty());
}

TEST_F(TestStepSequencerTest, OneBlockPerCallCopiedFromItsSlot)
{
    queue.next_tick = 4321;
    for (int16_t mark : {1, 2})
        queueBlock(mark);
    EXPECT_EQ(sequencer.RunTestStep(0, window), 0);
    EXPECT_EQ(analysedBlocks(), std::vector<int16_t>{1});
    EXPECT_EQ(queue.BlocksProcessed, 1);
    const harlo_input& input = library.blocks[0].input;
    EXPECT_EQ(input.time_stamp, 1);
    EXPECT_EQ(input.samples, 3);
    // Packs the time into one number: 9 x 10000 + 5 x 100 + 7 = 90507.
    EXPECT_EQ(input.hour * 10000 + input.minute * 100 + input.second, 90507);
    EXPECT_EQ(library.blocks[0].next_tick, 4321);
    EXPECT_EQ(host.monitor[6], "2");
    EXPECT_EQ(host.monitor[7], "1");
    EXPECT_EQ(host.monitor[8], "2");
    EXPECT_EQ(events.passes, 0) << "two blocks queued: not a multiple of five";
}

TEST_F(TestStepSequencerTest, TheLastCallAnalysesTheRestAndCompletesTheTest)
{
    for (int16_t mark : {1, 2, 3})
        queueBlock(mark);
    window.timer.setEnabled(false);
    EXPECT_EQ(sequencer.RunTestStep(1, window), -1);
    EXPECT_EQ(analysedBlocks(), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(states, std::vector<std::string>{"Completed"});
}

TEST_F(TestStepSequencerTest, ALateBlockIsNotedAndCountedAndNeverHandedAgain)
{
    for (int16_t mark : {1, 2, 3, 4})
        queueBlock(mark);
    // Block 1 succeeds in the first call and block 2 is late in the second; the last call then
    // finds block 3 late and block 4 in order. Each late block leaves one monitor line, and the
    // test still completes.
    results = {1, 0, 0, 1};
    EXPECT_EQ(sequencer.RunTestStep(0, window), 0);
    EXPECT_EQ(sequencer.RunTestStep(0, window), 0);
    EXPECT_EQ(queue.BlocksProcessed, 2) << "the late block counts as analysed";
    EXPECT_EQ(host.monitor[7], "2");
    window.timer.setEnabled(false);
    EXPECT_EQ(sequencer.RunTestStep(1, window), -1);
    EXPECT_EQ(analysedBlocks(), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(host.monitorLines, (std::vector<std::string>{"process aborted: queue=1", "process aborted: queue=2"}));
    EXPECT_EQ(states, std::vector<std::string>{"Completed"});
}

TEST_F(TestStepSequencerTest, ASignalTooWeakAbortsTheTestAndDropsTheQueue)
{
    for (int16_t mark : {1, 2, 3})
        queueBlock(mark);
    // The first block already fails, so blocks 2 and 3 never reach the library, yet
    // BlocksProcessed goes to 3: the queue is emptied by count.
    results = {-1};
    prompt->answer(PromptAnswer::Ok);
    EXPECT_EQ(sequencer.RunTestStep(1, window), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "HARLO ZARNL|Signal too weak or frequency too low! Please check the system and the cables."});
    EXPECT_EQ(messagesAtAbort, 0u) << "the message comes once the aborted test is recorded";
    EXPECT_FALSE(window.timer.Enabled());
    EXPECT_EQ(queue.BlocksProcessed, 3);
    EXPECT_EQ(states, std::vector<std::string>{"Aborted"});
    EXPECT_EQ(analysedBlocks(), std::vector<int16_t>{1});
}

TEST_F(TestStepSequencerTest, AnOverCurrentEndsTheTestOnceWithBlocksStillQueued)
{
    app.defaults.Over16A = 1;
    // With Over16A set, a current of 17 on phase 0 ends the test after the first block, even in a
    // call that is not the last. One message and one "Aborted" show that the three blocks left do
    // not raise it again.
    records.stats.phase[0].values.i_rms = 17.0f;
    for (int16_t mark : {1, 2, 3, 4})
        queueBlock(mark);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_EQ(sequencer.RunTestStep(0, window), -1);
    EXPECT_EQ(analysedBlocks(), std::vector<int16_t>{1});
    EXPECT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(messagesAtAbort, 0u) << "the message comes once the aborted test is recorded";
    EXPECT_EQ(states, std::vector<std::string>{"Aborted"});
    EXPECT_EQ(library.callsWithoutSession, 0);
    EXPECT_EQ(queue.BlocksProcessed, queue.BlocksQueued);
}

TEST_F(TestStepSequencerTest, AStopWhileEventsRunLeavesTheRestOfTheQueueUnanalysed)
{
    // Five blocks analysed before; five more queued since, so that events run
    // after each block (ten queued).
    queue.BlockCounter = queue.BlocksQueued = queue.BlocksProcessed = 5;
    for (int16_t mark = 1; mark <= 5; ++mark)
        queueBlock(mark);
    // Processing starts at 5, so the count is 7 once blocks 1 and 2 are analysed. The abort then
    // comes from inside the pump, and the loop has to notice it before it takes block 3.
    events.action = [this] {
        if (queue.BlocksProcessed == 7)
            sequencer.set_test_state("Aborted");
    };
    window.timer.setEnabled(false);
    EXPECT_EQ(sequencer.RunTestStep(1, window), -1);
    EXPECT_EQ(analysedBlocks(), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(library.callsWithoutSession, 0);
    EXPECT_EQ(states, std::vector<std::string>{"Aborted"}) << "an aborted test is not completed";
}

TEST_F(TestStepSequencerTest, AMeasuringRunEndsWithTheOperatorsAnswer)
{
    app.setup.test_class = 3;
    app.setup.D_Fixed = 1;
    records.stats.phase[0].value_stats[7].mean = 0.25f; // kW, as the analysis keeps it
    // Each round resets what the one before changed, since Yes moves the status from 2 to 3 and No
    // leaves it at 2. Yes comes last, so the panel text below is read after an accepted
    // measurement. No block is queued, so the call goes straight to the end of the run.
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        app.TestStatus = 2;
        finished.clear();
        window.timer.setEnabled(false);
        prompt->answer(answer);
        EXPECT_EQ(sequencer.RunTestStep(1, window), -1);
        EXPECT_EQ(app.TestStatus, answer == PromptAnswer::Yes ? 3 : 2);
        EXPECT_EQ(finished, std::vector<std::string>{"For fixed values"});
        EXPECT_TRUE(states.empty()) << "a measuring run is not completed";
    }
    EXPECT_EQ(host.panels[1], "Fixed values obtained.  Ready for the test.");
    // 0.25 kW x 1000 = 250 W.
    EXPECT_EQ(run.FixValue1[0], 250.0f) << "W, as an entered rated power";
}

struct ProcedureEndCase {
    const char* name;
    bool interactive;
    bool inrush; // else the 24 x dmax procedure
    bool lastStepMade;
    // The states expected in order; empty where the end is left to the operator's Stop.
    std::vector<std::string> states;
    const char* told; // on standard error
};

class ProcedureEndTest : public TestStepSequencerTest, public ::testing::WithParamInterface<ProcedureEndCase> {};

// The inrush and 24 x dmax procedures end at the operator's Stop, not at the
// end of the acquisition, which leaves them to that Stop. An unattended run
// has no operator: its procedure ends at its set duration as the Stop ends
// it then, completed once the procedure has made its last step, aborted
// before, which standard error tells as the Stop's message would.
TEST_P(ProcedureEndTest, TheOperatorProceduresEndAsTheOperatorsStopEndsThem)
{
    const ProcedureEndCase& c = GetParam();
    app.Interactive = c.interactive;
    app.setup.test_cat = HARLO_TEST_FLICKER;
    // Exactly one of the two flags is set, which selects the inrush or the 24 x dmax procedure.
    app.setup.JPNLT2535W = int16_t(c.inrush);
    app.setup.air_cond = int16_t(!c.inrush);
    app.defaults.Dmax24Delay = 2;
    // Left over from the previous test: a procedure that held its steps.
    run.procedures.StepHold = 1;
    harlo_output_f& output = records.output_f;
    if (c.lastStepMade) {
        // The EUT is switched on for the last step (the tenth, the 24th) and
        // stays on for the 24 x dmax procedure's on period of two blocks; the
        // library numbers the 24th dmax step 25 as it analyses its first
        // block.
        output.dmax_step_no = c.inrush ? 9 : 23;
        output.i_over_threshold = 1;
        // Replaces the fixture's handler, so the scripted results are not used here. It only turns
        // 24 into 25; the step from 23 to 24 has to come from the code under test.
        library.onFlicker = [](harlo_output_f& analysed, harlo_stats_f&) {
            if (analysed.dmax_step_no == 24)
                analysed.dmax_step_no = 25;
            return 1;
        };
    }
    for (int16_t mark : {1, 2})
        queueBlock(mark);
    window.timer.setEnabled(false);
    // The number that the messages on standard error name as "test 7".
    app.CurrentTestNum = 7;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(sequencer.RunTestStep(1, window), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told);
    EXPECT_EQ(app.TestStatus == 6, c.lastStepMade) << "the procedure ends its last step with the test's status 6";
    EXPECT_EQ(states, c.states);
    EXPECT_TRUE(host.currentReadingVisible);
    EXPECT_FALSE(host.shownInstructions.empty()) << "the procedure started afresh and prompted";
}

// Two kinds of run, two procedures and two outcomes make eight cases. Only the unattended runs
// with steps left abort and write to standard error, and the text is compared whole, line end
// included. The names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcedureEndTest,
    ::testing::Values(ProcedureEndCase{"InteractiveInrushStepsLeft", true, true, false, {}, ""},
                      ProcedureEndCase{"InteractiveDmaxStepsLeft", true, false, false, {}, ""},
                      ProcedureEndCase{"InteractiveInrushLastStepMade", true, true, true, {}, ""},
                      ProcedureEndCase{"InteractiveDmaxLastStepMade", true, false, true, {}, ""},
                      ProcedureEndCase{"UnattendedInrushStepsLeft", false, true, false, {"Aborted"},
                                       "HARLOL: test 7 is recorded as aborted: its inrush-current procedure had "
                                       "not made its last step when its set duration ended (nobody switches the "
                                       "equipment on in a run from a command file).\n"},
                      ProcedureEndCase{"UnattendedDmaxStepsLeft", false, false, false, {"Aborted"},
                                       "HARLOL: test 7 is recorded as aborted: its 24 x dmax procedure had not "
                                       "made its last step when its set duration ended (nobody switches the "
                                       "equipment on in a run from a command file).\n"},
                      ProcedureEndCase{"UnattendedInrushLastStepMade", false, true, true, {"Completed"}, ""},
                      ProcedureEndCase{"UnattendedDmaxLastStepMade", false, false, true, {"Completed"}, ""}),
    [](const ::testing::TestParamInfo<ProcedureEndCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo
