#include "ScpiMessage.h"
#include "SimulatedSource.h"

#include <gtest/gtest.h>

namespace harlo::sim {
namespace {

TEST(ScpiMessage, RelativeHeadersContinueThePathAndAColonGoesBackToTheRoot)
{
    const auto units = parseScpiMessage("inst:coup all;nsel 2;:meas:volt:ac?;*wai");
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0].nodes, (std::vector<std::string>{"INST", "COUP"}));
    EXPECT_EQ(units[0].parameters, (std::vector<std::string>{"all"}));
    EXPECT_EQ(units[1].nodes, (std::vector<std::string>{"INST", "NSEL"}));
    EXPECT_EQ(units[2].nodes, (std::vector<std::string>{"MEAS", "VOLT", "AC"}));
    EXPECT_TRUE(units[2].query);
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
    EXPECT_TRUE(matchesMnemonic("rang", "RANGe"));
    EXPECT_TRUE(matchesMnemonic("Range", "RANGe"));
    EXPECT_TRUE(matchesMnemonic("IMP", "IMPedance"));
    EXPECT_FALSE(matchesMnemonic("RAN", "RANGe"));
    EXPECT_FALSE(matchesMnemonic("RANGES", "RANGe"));
}

// One message in, the exact reply out.
struct Exchange {
    const char* message;
    const char* reply;
};

void PrintTo(const Exchange& exchange, std::ostream* out) { *out << '"' << exchange.message << '"'; }

class SimulatedSourceAnswers : public ::testing::TestWithParam<Exchange> {};

TEST_P(SimulatedSourceAnswers, Exactly)
{
    SimulatedSource source;
    source.execute("volt:rang 300");
    source.execute("freq  50");
    source.execute("inst:coup all;:volt:ac  230");
    EXPECT_EQ(source.execute(GetParam().message), GetParam().reply) << GetParam().message;
}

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
                      Exchange {"*RST", ""},
                      Exchange {"freq  .4e2", ""},
                      Exchange {"outp 1", ""}),
    [](const ::testing::TestParamInfo<Exchange>& info) { return "message" + std::to_string(info.index); });

TEST(SimulatedSource, NumbersInTheFormsTheLinkSends)
{
    SimulatedSource source;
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
    EXPECT_EQ(source.execute("syst:err?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(source.execute("syst:err?"), "-222,\"Data out of range\"\n");
    EXPECT_EQ(source.execute("syst:err?"), "-224,\"Illegal parameter value\"\n");
    EXPECT_EQ(source.execute("syst:err?"), "0,\"No error\"\n");
    source.execute("nonsense");
    source.execute("*cls");
    EXPECT_EQ(source.execute("SYSTEM:ERROR?"), "0,\"No error\"\n");
}

TEST(SimulatedSource, MeasuresWhatItPutsOutOnlyWhileTheOutputIsOn)
{
    SourcePersonality personality;
    personality.measureOffset = 0.4;
    personality.outputs = 3;
    SimulatedSource source(personality);
    source.execute("volt:rang 300;:volt:ac 230");
    EXPECT_EQ(source.execute("meas:volt?"), "0\n");
    source.execute("outp on");
    EXPECT_EQ(source.execute("inst:nsel 3;:meas:volt:ac?;*wai"), "230.4\n");
    source.execute("inst:coup none;:inst:nsel 2;:volt 100");
    EXPECT_EQ(source.execute("inst:nsel 2;:meas:volt?"), "100.4\n");
    EXPECT_EQ(source.execute("inst:nsel 1;:volt?"), "230\n");
}

TEST(SimulatedSource, PersonalityShapesTheAnswers)
{
    SourcePersonality personality;
    ASSERT_FALSE(personality.apply({"second-family", "model=SIM-T300", "terminator=crlf", "silent-identifications=1",
                                    "outputs=3", "scpi-version=1994.0"}));
    SimulatedSource source(personality);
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
    EXPECT_EQ(source.execute("syst:err?"), "");
}

} // namespace
} // namespace harlo::sim
