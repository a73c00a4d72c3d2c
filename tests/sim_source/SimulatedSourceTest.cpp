/*
 * Takes the simulated source from the parsing of one message to what it answers, measures and puts
 * out. Commands go in through execute as a whole message, or through receive as bytes that the
 * source splits into lines itself. What goes wrong is not in the reply but waits in the error
 * queue and the event register, which later queries read and empty. Each test builds its own
 * source, because those queries change its state, and a SourcePersonality given at construction
 * sets the number of outputs and the manner of answering.
 */
#include "ScpiMessage.h"
#include "SimulatedSource.h"

#include <gtest/gtest.h>
#include <utility>

namespace harlo::sim {
namespace {

TEST(ScpiMessage, RelativeHeadersContinueThePathAndAColonGoesBackToTheRoot)
{
    // A header without a colon in front keeps the path of the unit before it, less its last node:
    // after inst:coup, nsel means INST NSEL. Nodes come out in capitals, while parameters stay as
    // written.
    const auto units = parseScpiMessage("inst:coup all;nsel 2;:meas:volt:ac?;*wai");
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0].nodes, (std::vector<std::string>{"INST", "COUP"}));
    EXPECT_EQ(units[0].parameters, (std::vector<std::string>{"all"}));
    EXPECT_EQ(units[1].nodes, (std::vector<std::string>{"INST", "NSEL"}));
    EXPECT_EQ(units[2].nodes, (std::vector<std::string>{"MEAS", "VOLT", "AC"}));
    EXPECT_TRUE(units[2].query);
    // The star is not part of the node; only this flag tells *wai from a header named WAI.
    EXPECT_TRUE(units[3].common);
    EXPECT_EQ(units[3].nodes, (std::vector<std::string>{"WAI"}));
}

TEST(ScpiMessage, QueryParameterMayFollowTheQuestionMarkDirectly)
{
    const auto units = parseScpiMessage("curr?max");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_TRUE(units[0].query);
    EXPECT_EQ(units[0].nodes, (std::vector<std::string>{"CURR"}));
    EXPECT_EQ(units[0].parameters, (std::vector<std::string>{"max"}));
}

TEST(ScpiMessage, MnemonicsMatchTheirShortAndLongFormsInAnyCase)
{
    // The capitals of the pattern are the short form, so RANGe takes RANG or RANGE and nothing
    // shorter or longer.
    EXPECT_TRUE(matchesMnemonic("rang", "RANGe"));
    EXPECT_TRUE(matchesMnemonic("Range", "RANGe"));
    EXPECT_TRUE(matchesMnemonic("IMP", "IMPedance"));
    EXPECT_FALSE(matchesMnemonic("RAN", "RANGe"));
    EXPECT_FALSE(matchesMnemonic("RANGES", "RANGe"));
}

// One message in, the exact reply out.
struct Exchange {
    const char* message;
    // Empty for a message that is not answered.
    const char* reply;
};

void PrintTo(const Exchange& exchange, std::ostream* out) { *out << '"' << exchange.message << '"'; }

class SimulatedSourceAnswers : public ::testing::TestWithParam<Exchange> {};

TEST_P(SimulatedSourceAnswers, Exactly)
{
    SimulatedSource source;
    // The range has to be raised first: 230 V is above the 150 V range in which the source starts.
    source.execute("volt:rang 300");
    source.execute("freq  50");
    source.execute("inst:coup all;:volt:ac  230");
    EXPECT_EQ(source.execute(GetParam().message), GetParam().reply) << GetParam().message;
}

// The source is set to 230 V, but its output is still off, so meas:volt:ac? gives 0 while volt?
// gives 230. A command has an empty reply even when its value does not fit: .4e2 is 40, below the
// 45 that freq? min names.
INSTANTIATE_TEST_SUITE_P(
    Queries, SimulatedSourceAnswers,
    ::testing::Values(Exchange {"*idn?", "NORVALE,SIM-G100,SN10042,2.01\n"},
                      Exchange {"*IDN?", "NORVALE,SIM-G100,SN10042,2.01\n"},
                      Exchange {"volt?", "230\n"},
                      Exchange {"VOLTage:AC?", "230\n"},
                      Exchange {"volt:range? max", "300\n"},
                      Exchange {"volt:rang? min", "150\n"},
                      Exchange {"curr?max", "12\n"},
                      Exchange {"freq? min", "45\n"},
                      Exchange {"freq?", "50\n"},
                      Exchange {"outp?", "0\n"},
                      Exchange {"meas:volt:ac?", "0\n"},
                      Exchange {"source:mode?", "AC\n"},
                      Exchange {"freq:mode?", "FIX\n"},
                      Exchange {"syst:conf:nout?", "ONE\n"},
                      Exchange {"trac:cat?", "\"SINE,SQUARE,CLIPPED\"\n"},
                      Exchange {"*opt?", "0,1,0,0,0,0,0\n"},
                      Exchange {"freq?;volt?", "50;230\n"},
                      Exchange {"*opc?", "1\n"},
                      Exchange {"*wai;*opc?", "1\n"},
                      Exchange {"*tst?", "0\n"},
                      Exchange {"*esr?", "128\n"},
                      Exchange {"*stb?", "0\n"},
                      Exchange {"*ese?;*sre?", "0;0\n"},
                      Exchange {"syst:err:coun?", "0\n"},
                      Exchange {"SYSTEM:ERROR:COUNT?", "0\n"},
                      Exchange {"*RST", ""},
                      Exchange {"freq  .4e2", ""},
                      Exchange {"outp 1", ""}),
    [](const ::testing::TestParamInfo<Exchange>& info) { return "message" + std::to_string(info.index); });

TEST(SimulatedSource, NumbersInTheFormsTheLinkSends)
{
    SimulatedSource source;
    // Covers repeated blanks, an exponent with its sign and a number without a leading zero:
    // 1.5E+02 is 150 and .4 is 0.4.
    for (const char* command : {"volt:rang  300", "volt   1.5E+02", "freq  60", "curr  .4"})
        EXPECT_EQ(source.execute(command), "") << command;
    EXPECT_EQ(source.state().range, 300);
    EXPECT_EQ(source.state().phases[0].voltage, 150);
    EXPECT_EQ(source.state().frequency, 60);
    EXPECT_DOUBLE_EQ(source.state().current, 0.4);
    EXPECT_TRUE(source.errors().empty());
}

TEST(SimulatedSource, WrongCommandsGoToTheErrorQueueInOrder)
{
    SimulatedSource source;
    source.execute("volt:bogus 3");
    source.execute("volt 200"); // above the 150 V range in use
    source.execute("outp maybe");
    // Each query takes the oldest error off the queue; once it is empty the answer is 0, and
    // asking again does no harm.
    EXPECT_EQ(source.execute("syst:err?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(source.execute("syst:err?"), "-222,\"Data out of range\"\n");
    EXPECT_EQ(source.execute("syst:err?"), "-224,\"Illegal parameter value\"\n");
    EXPECT_EQ(source.execute("syst:err?"), "0,\"No error\"\n");
    source.execute("nonsense");
    source.execute("*cls");
    EXPECT_EQ(source.execute("SYSTEM:ERROR?"), "0,\"No error\"\n");
}

TEST(SimulatedSource, ErrorsSetTheirEventAndTheStatusByteSummarisesThem)
{
    SimulatedSource source;
    EXPECT_EQ(source.execute("*esr?"), "128\n") << "power on";
    EXPECT_EQ(source.execute("*esr?"), "0\n") << "reading clears it";

    // A command error (32), an execution error (16) and a device error (8).
    source.execute("volt:bogus 3");
    source.execute("volt 200");
    // One byte more than a line may have. It goes through receive, where lines are put together.
    source.receive(std::string(SimulatedSource::MaxLineBytes + 1, 'x') + "\n");
    // Counting takes nothing off the queue.
    EXPECT_EQ(source.execute("syst:err:coun?"), "3\n");
    EXPECT_EQ(source.execute("*stb?"), "4\n") << "the error queue is not empty; no event is enabled";
    // 48 is 32 + 16: the command and execution errors are enabled, the device error is not.
    source.execute("*ese 48");
    // 32 for an enabled event plus 4 for the error queue.
    EXPECT_EQ(source.execute("*stb?"), "36\n") << "the enabled command and execution errors";
    source.execute("*sre 32");
    // 64 for the request plus the 32 and 4 from before.
    EXPECT_EQ(source.execute("*stb?"), "100\n") << "and they ask for service";
    EXPECT_EQ(source.execute("*ese?;*sre?"), "48;32\n");

    source.execute("*rst");
    EXPECT_EQ(source.execute("syst:err:coun?"), "3\n") << "*RST leaves the status alone";
    // 32 + 16 + 8, all three errors. Reading the status byte did not clear them, but this query
    // does.
    EXPECT_EQ(source.execute("*esr?"), "56\n");
    EXPECT_EQ(source.execute("*esr?"), "0\n");
    // Sets the operation complete event, so that *cls has an event to clear as well as the queue.
    source.execute("*opc");
    source.execute("*cls");
    EXPECT_EQ(source.execute("*esr?;syst:err:coun?"), "0;0\n") << "*CLS clears the events and the queue";
    source.execute("*opc");
    EXPECT_EQ(source.execute("*esr?"), "1\n");

    for (const char* outOfRange : {"*ese 256", "*sre -1"})
        source.execute(outOfRange);
    // Both values lie outside 0 to 255. They are refused with an error, and the masks keep 48 and
    // 32, which *cls did not touch either.
    EXPECT_EQ(source.execute("syst:err?;*ese?;*sre?"), "-222,\"Data out of range\";48;32\n");
}

// A line that never ends is refused once it is longer than the source takes,
// is dropped to its end, and leaves the source answering.
TEST(SimulatedSource, AnOverlongLineIsRefusedAndDropped)
{
    SimulatedSource source;
    const std::string chunk(1 << 20, 'A');
    // Eight pieces of 1 MiB without a line feed: nothing is answered while the line is still open.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(source.receive(chunk), "");
    // The first line feed ends the overlong line, and what follows in the same bytes is run as a
    // message of its own.
    EXPECT_EQ(source.receive("A\n*idn?\n"), "NORVALE,SIM-G100,SN10042,2.01\n");
    EXPECT_EQ(source.messages(), std::vector<std::string> {"*idn?"}) << "the long line is not kept";
    EXPECT_EQ(source.execute("syst:err?"), "-363,\"Input buffer overrun\"\n");
    EXPECT_EQ(source.execute("syst:err?"), "0,\"No error\"\n") << "one error for the whole line";

    // A line of just the length the source takes is run; the end of a
    // message on the bus also ends an overlong line.
    EXPECT_EQ(source.receive("*idn?" + std::string(SimulatedSource::MaxLineBytes - 5, ' ') + "\n"),
              "NORVALE,SIM-G100,SN10042,2.01\n");
    // No line feed this time, so only endMessage can end the line. If it did not, the query below
    // would be swallowed with it.
    source.receive(std::string(SimulatedSource::MaxLineBytes + 1, ' '));
    EXPECT_EQ(source.endMessage(), "");
    EXPECT_EQ(source.receive("freq?\n"), "50\n");
    // The queue was emptied above, so this one error belongs to the second overlong line.
    EXPECT_EQ(source.execute("syst:err:coun?"), "1\n");
}

TEST(SimulatedSource, KeepsTheLatestMessagesOnly)
{
    SimulatedSource source;
    // Enough messages to go over the limit of the list at least once.
    const size_t sent = 2 * SimulatedSource::KeptMessages + 5;
    for (size_t i = 0; i < sent; ++i)
        source.execute("freq " + std::to_string(45 + i % 400));
    const std::vector<std::string>& kept = source.messages();
    EXPECT_GE(kept.size(), SimulatedSource::KeptMessages);
    // The list may grow past KeptMessages before old messages are dropped, but it never reaches
    // twice that number.
    EXPECT_LT(kept.size(), 2 * SimulatedSource::KeptMessages);
    // kept[i] is message number sent - kept.size() + i. Were 205 sent and 105 kept, kept[0] would
    // be number 100, "freq 145".
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i], "freq " + std::to_string(45 + (sent - kept.size() + i) % 400)) << i;
}

TEST(SimulatedSource, TellsEachMessageAndItsAnswerToItsLog)
{
    SimulatedSource source;
    std::vector<std::pair<std::string, std::string>> log;
    source.setExchangeLog([&log](std::string_view message, std::string_view reply) {
        // The text is copied into strings here, as a string_view does not own what it shows.
        log.emplace_back(message, reply);
    });
    source.receive("outp 1\n*opc?;freq?\n");
    using Pair = std::pair<std::string, std::string>;
    // One entry for each line, not for each command in it. The reply is noted with its line feed,
    // and a command without an answer is noted with an empty one.
    EXPECT_EQ(log, (std::vector<Pair> {{"outp 1", ""}, {"*opc?;freq?", "1;50\n"}}));
}

// What the source puts out on each of its outputs; the phases beyond them
// are not connected.
TEST(SimulatedSource, OutputFollowsTheStateOnItsOutputsOnly)
{
    SourcePersonality personality;
    personality.outputs = 2;
    SimulatedSource source(personality);
    EXPECT_EQ(source.output(), (SourceOutput {false, 50, {0, 0, 0}}));
    // The outputs start out coupled, so the one volt command sets both; the third phase stays at
    // 0.
    source.execute("volt 120;:freq 60;:outp on");
    EXPECT_EQ(source.output(), (SourceOutput {true, 60, {120, 120, 0}}));
    // Uncoupled, volt reaches only the selected output, and the first keeps its 120 V.
    source.execute("inst:coup none;:inst:nsel 2;:volt 100");
    EXPECT_EQ(source.output(), (SourceOutput {true, 60, {120, 100, 0}}));
    source.execute("*rst");
    EXPECT_EQ(source.output(), (SourceOutput {false, 50, {0, 0, 0}}));
}

// The impedance through which the load draws: the programmed output
// impedance of each phase, and the reference network of the flicker
// standard (0.24 + j0.15 ohm a phase, 0.16 + j0.10 ohm in the neutral at
// 50 Hz), whose reactances follow the output frequency.
TEST(SimulatedSource, OutputNamesTheImpedanceInTheLine)
{
    SourcePersonality personality;
    personality.outputs = 3;
    SimulatedSource source(personality);
    const std::array<LineImpedance, 3> none {};
    EXPECT_EQ(source.output().impedances, none);
    // The second unit continues the path of the first, so reac means outp:imp:reac.
    source.execute("outp:imp:real 0.5;reac 0.3");
    EXPECT_EQ(source.output().impedances, none) << "programmed, not yet in";
    source.execute("outp:imp on");
    EXPECT_EQ(source.output().impedances[2], (LineImpedance {0.5, 0.3}));
    EXPECT_EQ(source.output().neutral, LineImpedance {});
    // The programmed impedance is taken out first, so what is seen next is the network alone.
    source.execute("outp:imp off;:outp:lumet eng");
    for (const LineImpedance& phase : source.output().impedances)
        EXPECT_EQ(phase, (LineImpedance {0.24, 0.15}));
    EXPECT_EQ(source.output().neutral, (LineImpedance {0.16, 0.10}));
    source.execute("freq 60");
    // The reactance grows with the frequency: 0.15 * 60 / 50 = 0.18, and in the neutral 0.10 * 60
    // / 50 = 0.12.
    EXPECT_DOUBLE_EQ(source.output().impedances[0].reactance, 0.18);
    EXPECT_DOUBLE_EQ(source.output().neutral.reactance, 0.12);
    source.execute("outp:lumet byp");
    EXPECT_EQ(source.output().impedances, none);
}

TEST(SimulatedSource, MeasuresWhatItPutsOutOnlyWhileTheOutputIsOn)
{
    SourcePersonality personality;
    // An offset that is not zero tells a measured voltage from the programmed one.
    personality.measureOffset = 0.4;
    personality.outputs = 3;
    SimulatedSource source(personality);
    source.execute("volt:rang 300;:volt:ac 230");
    // With the output off the reading is exactly 0, without the offset.
    EXPECT_EQ(source.execute("meas:volt?"), "0\n");
    source.execute("outp on");
    // 230 + 0.4, on the third output too, since the outputs are coupled. The *wai after the query
    // adds nothing to the reply.
    EXPECT_EQ(source.execute("inst:nsel 3;:meas:volt:ac?;*wai"), "230.4\n");
    source.execute("inst:coup none;:inst:nsel 2;:volt 100");
    EXPECT_EQ(source.execute("inst:nsel 2;:meas:volt?"), "100.4\n");
    // volt? gives the programmed value, so no offset; it also shows that the 100 V went to the
    // second output only.
    EXPECT_EQ(source.execute("inst:nsel 1;:volt?"), "230\n");
}

TEST(SimulatedSource, PersonalityShapesTheAnswers)
{
    SourcePersonality personality;
    // apply returns something that tests true when it refuses an option, hence the false here and
    // the true at the end.
    ASSERT_FALSE(personality.apply({"second-family", "model=SIM-T300", "terminator=crlf", "silent-identifications=1",
                                    "outputs=3", "scpi-version=1994.0"}));
    SimulatedSource source(personality);
    // The option counts identifications: with 1 the first goes unanswered and the second is
    // answered, in the other family's form and with CR LF at its end.
    EXPECT_EQ(source.execute("*idn?"), "") << "the first identification goes unanswered";
    EXPECT_EQ(source.execute("*idn?"), "CAVREN SIM-T300 SN10042 2.01\r\n");
    EXPECT_EQ(source.execute("syst:vers?"), "1994.0\r\n");
    EXPECT_EQ(source.execute("syst:conf:nout?"), "THREE\r\n");

    SourcePersonality wrong;
    EXPECT_TRUE(wrong.apply({"outputs=7"}));
    EXPECT_TRUE(wrong.apply({"no-such-option=1"}));
}

TEST(SimulatedSource, LinesAreSplitAtLineFeedsAndCarriageReturnsAreDropped)
{
    SimulatedSource source;
    EXPECT_EQ(source.receive("*id"), "");
    // The start of *idn? was kept from the call before. Two lines are complete here; volt? has no
    // line feed and stays open until endMessage.
    EXPECT_EQ(source.receive("n?\r\nfreq?\nvolt?"), "NORVALE,SIM-G100,SN10042,2.01\n50\n");
    EXPECT_EQ(source.endMessage(), "0\n") << "a message ended by the bus without a line feed";
    EXPECT_EQ(source.messages().back(), "volt?");
}

TEST(SimulatedSource, SilentSourceNeverAnswers)
{
    SourcePersonality personality;
    personality.silent = true;
    SimulatedSource source(personality);
    EXPECT_EQ(source.execute("*idn?"), "");
    // The error queue cannot be asked either: a silent source answers no query at all.
    EXPECT_EQ(source.execute("syst:err?"), "");
}

} // namespace
} // namespace harlo::sim
