/*
 * Checks what the command library sends to a source, in which order, and what it keeps in the
 * shared state from the replies. Most tests give the simulated source its options and a model
 * number with play(), call one routine and compare the commands received since a mark. The limits
 * are normally read before a steady state query or a programming run, because the voltage limits
 * decide which range is chosen. Where the simulated source would answer too well, a simpler device
 * takes its place at GPIB address 5, and timing is read from the ticks recorded with the bus
 * calls.
 */
#include "FixedAnswerDevice.h"
#include "SourceCommands.h"
#include "SourceFixture.h"

namespace harlo {
namespace {

class CommandLibrary : public testing::SourceFixture {
protected:
    // A reference into the panel of the base fixture, so the routines under test work on the same
    // state and link that the tests inspect.
    SourceCommands& commands = panel.commands();

    void limits()
    {
        QString message;
        commands.QuerySourceLimits(message);
    }
    // The messages of one routine, with the source made ready first.
    QStringList program(float volts, float hertz, float amps, bool outputOn = true)
    {
        // The limit queries and the switching on come before the mark, so the returned list holds
        // only the commands of the programming routine.
        limits();
        if (outputOn)
            source().execute("outp 1");
        const size_t from = mark();
        // The list is the return value, so the routine's own verdict is kept in a member. It is
        // valid only after program() has run.
        result = commands.ProgramSourceNominal(volts, hertz, amps, 1.0f);
        return received(from);
    }
    bool result = false;
};

TEST_F(CommandLibrary, GeneralModelLimits)
{
    // The option reply has three fields for seven flags, which shows how the remaining flags are
    // filled.
    play({"model=SIM-G100", "options=0,1,0"}, 1);
    QString message;
    EXPECT_EQ(commands.QuerySourceLimits(message), 0);
    EXPECT_EQ(message, "Query of AC source limits done...");
    EXPECT_EQ(received(), (QStringList {"syst:err?", "freq? max", "freq? min", "volt:range? max", "volt:range? min",
                                        "lim:curr?", "*opt?"}));
    EXPECT_EQ(state.FreqHigh, 500);
    EXPECT_EQ(state.FreqLow, 45);
    EXPECT_EQ(state.VoltHigh, 300);
    EXPECT_EQ(state.VoltLow, 150);
    // The comparison starts at element 1; element 0 is left out of the check.
    EXPECT_EQ(state.CurrLimit, 12);
    // "0,1,0": the last field repeats once no comma is left.
    EXPECT_EQ(std::vector<int16_t>(state.OptionFlags.begin() + 1, state.OptionFlags.end()),
              (std::vector<int16_t> {0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(CommandLibrary, GeneralRangeLimitsAreCapped)
{
    // The source reports 400 and 200, but the state must end at 300 and 150, the values that later
    // choose the range command.
    play({"range-high=400", "range-low=200"}, 1);
    limits();
    EXPECT_EQ(state.VoltHigh, 300);
    EXPECT_EQ(state.VoltLow, 150);
}

TEST_F(CommandLibrary, ImpedanceModelsAlsoReadTheirImpedanceAndPhaseLimits)
{
    play({"model=SIM-Z1700"}, 17);
    limits();
    // The first seven commands are the ones every general model gets, checked in
    // GeneralModelLimits; only the additional ones are compared here.
    EXPECT_EQ(received().mid(7), (QStringList {"inst:coup none;:inst:nsel 1", "outp:imp:real? max",
                                               "outp:imp:real? min", "outp:imp:reac? max", "outp:imp:reac? min",
                                               "lim:phase?"}));
    EXPECT_EQ(state.ImpedanceRealMax, 1);
    EXPECT_EQ(state.PhaseLimit, 360);
}

TEST_F(CommandLibrary, GroupBLimitsTakeTheReportedRange)
{
    struct Case {
        const char* limit;
        float low;
        float high;
    };
    // 500 is out of bounds: the high limit stays, the low becomes its half.
    for (const Case& c : {Case {"150", 150, 300}, Case {"300", 150, 300}, Case {"500", 100, 200}}) {
        // Set anew for each case, because the routine overwrites it. With 200 known beforehand, a
        // reply of 150 or 300 must replace it with 300, while 500 leaves 200 and gives a low limit
        // of 200 / 2 = 100.
        state.VoltHigh = 200;
        play({"model=SIM-B1000", std::string("volt-limit=") + c.limit}, 31);
        const size_t from = mark();
        // Filled with old text to prove that this branch clears the message instead of leaving it
        // alone.
        QString message = "old";
        EXPECT_EQ(commands.QuerySourceLimits(message), 0);
        EXPECT_EQ(message, "");
        EXPECT_EQ(received(from),
                  (QStringList {"syst:err?", "*CLS", "lim:volt?", "lim:freq:low?", "lim:freq:high?", "lim:curr?"}));
        EXPECT_EQ(state.VoltLow, c.low) << c.limit;
        EXPECT_EQ(state.VoltHigh, c.high) << c.limit;
    }
    // Model 35 gets one more command at the end, which turns automatic ranging off.
    play({"model=SIM-B3500"}, 35);
    const size_t from = mark();
    limits();
    EXPECT_EQ(received(from).last(), "volt:rang:auto 0");
}

// For this model no limit is asked for, yet the routine still succeeds and reports the query as
// done.
TEST_F(CommandLibrary, Model40AsksOnlyForErrors)
{
    play({"model=SIM-F4000"}, 40);
    QString message;
    EXPECT_EQ(commands.QuerySourceLimits(message), 0);
    EXPECT_EQ(message, "Query of AC source limits done...");
    EXPECT_EQ(received(), QStringList {"syst:err?"});
}

TEST_F(CommandLibrary, ErrorQueueIsDrainedToItsLastError)
{
    // Two faults wait in the queue. The third query reads the entry that says there is no error
    // and ends the loop, and the caller gets the later fault. A second call then finds the queue
    // empty.
    source().execute("bogus");
    source().execute("volt 999");
    const size_t from = mark();
    EXPECT_EQ(commands.QuerySourceErrors(), "-222,\"Data out of range\"");
    EXPECT_EQ(received(from), (QStringList {"syst:err?", "syst:err?", "syst:err?"}));
    EXPECT_EQ(commands.QuerySourceErrors(), "");

    state.SourceFound = false;
    EXPECT_EQ(commands.QuerySourceErrors(), "") << "nothing asked before a source was found";
}

TEST_F(CommandLibrary, SilentOrEndlesslyFailingErrorQueue)
{
    // A source that gives no reply costs one read and yields the time-out text, not an empty
    // string, which would mean no error.
    source().personality().silent = true;
    EXPECT_EQ(commands.QuerySourceErrors(), "Time out");

    // A source that never stops reporting errors must not hold the program.
    testing::FixedAnswerDevice stuck;
    stuck.answer = "-100,\"Command error\"\n";
    // Takes the place of the simulated source at address 5. The log of the bus goes on, so the
    // silent read above is still in it.
    bus.attach(5, &stuck);
    EXPECT_EQ(commands.QuerySourceErrors(), "-100,\"Command error\"");
    // Counts the calls whose text begins with "Receive": one from the silent source, then 64, the
    // bound on draining a queue that never empties. Together that is 65.
    int reads = 0;
    for (const auto& call : bus.calls())
        reads += call.text.rfind("Receive", 0) == 0;
    EXPECT_EQ(reads, 1 + 64);
}

TEST_F(CommandLibrary, GeneralSteadyState)
{
    play({"model=SIM-G100"}, 1);
    limits();
    // Set directly at the source, before the mark, so that the query has known values to find and
    // these commands stay out of the compared list.
    source().execute("volt:rang 300;:volt 230;:outp 1");
    const size_t from = mark();
    QString message;
    EXPECT_EQ(commands.QuerySteadyState(message), 0);
    EXPECT_EQ(message, "Steady State Query completed...");
    EXPECT_EQ(received(from), (QStringList {"freq?", "volt:rang?", "curr:prot:stat?", "curr:prot:del?", "source:mode?",
                                            "freq:mode?", "outp?", "syst:vers?", "inst:nsel 1", "volt:ac?", "curr?",
                                            "phas?"}));
    EXPECT_EQ(state.SourceFreq, 50);
    // The range read back is 300, the high limit found by limits(), so the high range counts as
    // selected.
    EXPECT_EQ(state.HighRange, 1);
    EXPECT_EQ(state.OutputState, 1);
    EXPECT_EQ(state.ThreePhase, 0);
    EXPECT_EQ(state.ProtectionState, 1);
    EXPECT_EQ(state.Phases[1].Voltage, 230);
}

TEST_F(CommandLibrary, ThreePhaseImpedanceModelReadsEveryPhase)
{
    play({"model=SIM-Z2600", "outputs=3", "waveforms=SINE,clip20"}, 26);
    limits();
    const size_t from = mark();
    QString message;
    commands.QuerySteadyState(message);
    // The order is fixed: ten common queries, then five for each phase, and only after all phases
    // the four impedance queries of each. For three phases that makes 10 + 15 + 12 = 37 commands.
    QStringList expected {"freq?", "volt:rang?", "curr:prot:stat?", "curr:prot:del?", "source:mode?", "freq:mode?",
                          "trac:cat?", "inst:nsel 1;:func:csin?", "outp?", "syst:conf:nout?"};
    for (int p = 1; p <= 3; ++p)
        expected << "syst:vers?" << QStringLiteral("inst:nsel %1").arg(p) << "volt:ac?" << "curr?" << "phas?";
    for (int p = 1; p <= 3; ++p)
        expected << QStringLiteral("inst:nsel %1").arg(p) << "outp:imp:real?" << "outp:imp:reac?" << "outp:imp?";
    EXPECT_EQ(received(from), expected);
    EXPECT_EQ(state.ThreePhase, 1);
    // The reply "SINE,clip20" is split at the comma into two names. The catalog counts from 0 and
    // holds names in capitals, so entry 1 is "CLIP20".
    EXPECT_EQ(state.CatalogCount, 2);
    EXPECT_EQ(state.Catalog[1], "CLIP20");
    EXPECT_EQ(state.Phases[1].ClipLevel, 10);
    // The phases count from 1, so index 3 is the last phase of the three.
    EXPECT_EQ(state.Phases[3].Angle, 120);
}

TEST_F(CommandLibrary, GroupBSteadyStateAndModel35Extras)
{
    play({"model=SIM-B3500"}, 35);
    limits();
    // The waiting error is why two error queries are expected below: the first reads it, the
    // second finds the queue empty, and then the status is cleared.
    source().execute("bogus"); // an error waiting
    const size_t from = mark();
    QString message;
    EXPECT_EQ(commands.QuerySteadyState(message), 0);
    EXPECT_EQ(message, "Ready...");
    EXPECT_EQ(received(from), (QStringList {"syst:err?", "syst:err?", "*cls", "volt:rang?", "volt:rang:auto?",
                                            "meas:curr:rang?", "outp?", "disp:mode?", "volt?", "freq?", "curr?"}));
}

TEST_F(CommandLibrary, RangeChangeTurnsTheOutputOffAndWaitsThreeSeconds)
{
    play({"model=SIM-G100"}, 1);
    limits();
    source().execute("outp 1");
    bus.clearCalls();
    const size_t from = mark();
    // 230 V is above the low limit of 150, so the 300 range is needed. The current is given as 0,
    // which makes the routine ask the source for its maximum and send that, 12.
    EXPECT_TRUE(commands.ProgramSourceNominal(230, 50, 0, 1.0f));
    EXPECT_EQ(received(from),
              (QStringList {"source:mode ac", "outp?", "volt:rang?", "OUTP OFF", ":volt:rang  300", "OUTP ON",
                            "syst:vers?", "freq  50", "inst:coup all;:volt:ac  230", "curr?max", "curr  12",
                            "syst:err?", "syst:vers?", "inst:nsel 1;:meas:volt:ac?;*wai"}));
    // The pause after the range command, then the output back on.
    uint32_t rangeAt = 0;
    uint32_t onAt = 0;
    // Each text is sent once in this run, so the last match is the only one. The tick recorded
    // with a call gives its moment on the virtual clock, and no real time passes.
    for (const auto& call : bus.calls()) {
        if (call.text.find(":volt:rang  300") != std::string::npos)
            rangeAt = call.tick;
        if (call.text.find("OUTP ON") != std::string::npos)
            onAt = call.tick;
    }
    // Adds up to 3090 ticks. Of these, 3000 are the pause that must lie between the range command
    // and the output coming back on.
    EXPECT_EQ(onAt - rangeAt, 20u + 3000u + 70u);
    EXPECT_EQ(source().state().range, 300);
    // The output was on before the change, so it has to be on again afterwards.
    EXPECT_TRUE(source().state().output);
}

TEST_F(CommandLibrary, NominalProgrammingByModel)
{
    // One row for each way of programming: the options of the source, its model number, the
    // request, whether the output is on beforehand, and then the expected commands and verdict.
    struct Case {
        const char* what;
        std::vector<std::string> options;
        int16_t model;
        float volts;
        float amps;
        bool outputOn;
        QStringList expected;
        bool result;
    };
    // At 120 V the low range is enough, so those rows hold no range command and no switching off,
    // though an output that was on still gets OUTP ON. The first row asks for 5 A but sends 12,
    // the maximum of the source. The group B row needs the 300 range for 230 V and sends 12 / 2 =
    // 6. The model 41 row runs with the output off, so no voltage can be confirmed and false is
    // expected.
    const std::vector<Case> cases = {
        {"SCPI before 1995: the current always from the source", {"scpi-version=1994.0"}, 1, 120, 5, true,
         {"source:mode ac", "outp?", "volt:rang?", "OUTP ON", "syst:vers?", "freq  50", "volt:ac  120", "curr?max",
          "curr  12", "syst:err?", "syst:vers?", "meas:volt:ac?"},
         true},
        {"a current above 37 A goes out as 37", {"current-limit=50"}, 1, 120, 50, true,
         {"source:mode ac", "outp?", "volt:rang?", "OUTP ON", "syst:vers?", "freq  50", "inst:coup all;:volt:ac  120",
          "curr  37", "syst:err?", "syst:vers?", "inst:nsel 1;:meas:volt:ac?;*wai"},
         true},
        {"group B: half the limit on the high range, three readings", {"model=SIM-B1000"}, 31, 230, 0, true,
         {"outp?", "volt:rang?", "OUTP OFF", ":volt:rang  300", "OUTP ON", "freq  50", "volt  230", "curr  6",
          "syst:err?", "meas:volt?", "meas:volt?", "meas:volt?"},
         true},
        {"model 41: impedance off and level control on first", {"model=SIM-F4100"}, 41, 120, 2, false,
         {"source:mode ac", "OUTP:IMP OFF", "VOLT:ALC ON", "outp?", "volt:rang?", "syst:vers?", "freq  50",
          "inst:coup all;:volt:ac  120", "curr  2", "syst:err?", "syst:vers?", "inst:nsel 1;:meas:volt:ac?;*wai"},
         false},
        {"model 40: its own form, never confirmed", {"model=SIM-F4000"}, 40, 230, 0, true,
         {"FORM 2", "VOLT:ALC ON", "FREQ  50", "VOLT  230"}, false},
    };
    for (const Case& c : cases) {
        play(c.options, c.model);
        EXPECT_EQ(program(c.volts, 50, c.amps, c.outputOn), c.expected) << c.what;
        // Has to follow the comparison above, since the call to program() there is what sets the
        // result.
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(CommandLibrary, Model41WaitsLongerAfterARangeChangeAndSparesAProgrammableImpedance)
{
    play({"model=SIM-F4100"}, 41);
    // With this system code the two commands that switch the impedance off and the level control
    // on are missing from the list, unlike the model 41 row of the table above.
    state.SystemCode = 3;
    limits();
    bus.clearCalls();
    // The output stays off, so there is no OUTP ON whose time could be taken. The first command
    // after the range change serves instead.
    const QStringList sent = program(230, 50, 0, false);
    EXPECT_EQ(sent.mid(0, 5), (QStringList {"source:mode ac", "outp?", "volt:rang?", ":volt:rang  300", "syst:vers?"}));
    uint32_t rangeAt = 0;
    uint32_t nextAt = 0;
    for (const auto& call : bus.calls()) {
        if (call.text.find(":volt:rang  300") != std::string::npos)
            rangeAt = call.tick;
        // Takes only the first version query after the range command, because the same query is
        // sent again later in the run, before the measurement.
        if (rangeAt && !nextAt && call.text.find("syst:vers?") != std::string::npos)
            nextAt = call.tick;
    }
    // This is 5590 ticks, 2500 more than the pause after a range change on model 1.
    EXPECT_EQ(nextAt - rangeAt, 20u + 3000u + 2500u + 70u);
}

TEST_F(CommandLibrary, Model40ThreePhaseForm)
{
    play({"model=SIM-F4000"}, 40);
    state.ThreePhaseSystem = true;
    // Three-phase use starts with VOLT 150 and FORM 3, where the single-phase run of this model
    // starts with FORM 2. Only these first two commands are compared, so the order of the two is
    // what counts.
    EXPECT_EQ(program(230, 50, 0).mid(0, 2), (QStringList {"VOLT  150", "FORM 3"}));
}

TEST_F(CommandLibrary, ResetFirstWhenTheSettingAsksForIt)
{
    play({}, 1);
    // The reset has to be the very first command, since anything programmed before it would be
    // lost.
    state.SendRST = 1;
    const QStringList sent = program(120, 60, 0);
    EXPECT_EQ(sent.first(), "*RST");
    EXPECT_EQ(sent[1], "source:mode ac");
}

TEST_F(CommandLibrary, ErrorOrWrongVoltageIsReportedAsFailure)
{
    // The source delivers what was asked but measures 1.5 V more, 121.5 for 120, which must count
    // as a failure even though no error is queued.
    play({"measure-offset=1.5"}, 1);
    program(120, 50, 0);
    EXPECT_FALSE(result);
    EXPECT_EQ(commands.lastProgrammingProblem(), "The source measured 121.5 V for 120 V.");

    // The offset goes back to 0 so that the refused frequency is the only thing wrong. The text
    // kept is then the source's own error.
    play({"measure-offset=0"}, 1);
    program(120, 1000, 0); // 1000 Hz is beyond the source
    EXPECT_FALSE(result);
    EXPECT_EQ(commands.lastProgrammingProblem(), "-222,\"Data out of range\"");
}

TEST_F(CommandLibrary, UnreadableRangeEndsTheProgrammingWithoutAGuess)
{
    testing::FixedAnswerDevice mute;
    // Set by hand, because this device gives no reply from which limits could be read.
    state.VoltLow = 150;
    state.VoltHigh = 300;
    bus.attach(5, &mute);
    EXPECT_FALSE(commands.ProgramSourceNominal(230, 50, 0, 1.0f));
    // Nothing follows the unanswered range query: without a known range, neither a range nor a
    // voltage may be sent. The strings are raw bus bytes, so each ends in a newline.
    EXPECT_EQ(mute.heard, (std::vector<std::string> {"source:mode ac\n", "outp?\n", "volt:rang?\n"}));
}

TEST_F(CommandLibrary, EmptyLimitRepliesKeepTheLimitsKnown)
{
    state.VoltLow = 150;
    state.VoltHigh = 300;
    class OnlyErrors final : public gpib::Device {
    public:
        // Keeps only the latest command, so that talk() can decide by it whether to answer.
        void listen(std::string_view bytes, bool) override { asked = std::string(bytes); }
        std::optional<std::string> talk() override
        {
            if (asked == "syst:err?\n")
                return std::string("0,\"No error\"\n");
            // No answer at all, which is how each limit query ends here.
            return std::nullopt;
        }
        std::string asked;
    } onlyErrors;
    bus.attach(5, &onlyErrors);
    // One model of the general group and one of group B, because the two read their limits with
    // different commands. In both, a missing reply must not replace a known limit.
    for (int16_t model : {1, 31}) {
        state.ModelIndex = model;
        limits();
        EXPECT_EQ(state.VoltLow, 150) << model;
        EXPECT_EQ(state.VoltHigh, 300) << model;
    }
}

TEST_F(CommandLibrary, CutOffSourceIsTakenAsProgrammedWithNothingSent)
{
    // With this flag set, the routine fills in the state as if the source had obeyed. 230 V is
    // above the low limit of 150, so the high range is noted, and with three phases the voltage is
    // stored for phase 3 too.
    link.SourceAborted = true;
    state.VoltLow = 150;
    state.ThreePhase = 1;
    EXPECT_TRUE(commands.ProgramSourceNominal(230, 60, 0, 1.0f));
    EXPECT_TRUE(bus.calls().empty());
    EXPECT_EQ(state.HighRange, 1);
    EXPECT_EQ(state.Phases[3].Voltage, 230);
    EXPECT_EQ(state.SourceFreq, 60);
}

} // namespace
} // namespace harlo
