/*
 * Checks what a SourceLink does around a transfer: tracing, holding commands back and turning
 * replies into numbers. The fixture puts a simulated instrument at address 5 of a simulated GPIB
 * bus, installs that bus as the driver and gathers the trace lines in a list. Each test on it
 * picks the interface and the trace switches, then compares that list, and where needed the calls
 * the bus saw, with what was sent.
 */
#include "LinkFixture.h"
#include "SimGpibInstrument.h"

namespace harlo {
namespace {

class LinkState : public testing::LinkFixture {
protected:
    LinkState()
    {
        bus.attach(5, &instrument);
        gpib::Driver::install(&bus);
        link.GpibAddress = 5;
        link.setTraceTarget([this](const QString& line) { traced << line; });
    }
    // The driver was given a pointer to the bus, so it is taken out here, before the members are
    // destroyed.
    ~LinkState() override { gpib::Driver::install(nullptr); }

    gpib::SimulatedBus bus {clock, events};
    sim::SimGpibInstrument instrument;
    QStringList traced;
};

TEST_F(LinkState, TracesEachCommandAndEachReplyWhenAsked)
{
    link.InterfaceType = SourceLink::Gpib;
    link.TraceCommands = true;
    link.TraceResponses = true;
    link.SendSourceCommand("*idn?", 0);
    link.ReadSourceReply();
    link.SendSourceCommand("outp 1", 20);
    link.ReadSourceReplyShort();
    // Commands are traced as sent and replies behind "->". Reading after "outp 1", which has no
    // reply, still leaves a bare "->".
    EXPECT_EQ(traced, (QStringList {"*idn?", "->NORVALE,SIM-G100,SN10042,2.01", "outp 1", "->"}));

    link.TraceResponses = false;
    link.SendSourceCommand("freq?", 0);
    link.ReadSourceReply();
    EXPECT_EQ(traced.last(), "freq?");
}

// A cut-off source gives "" and not "E", and the command is dropped before it is traced, so the
// list holds only the line of the read.
TEST_F(LinkState, CutOffSourceSendsNothingButAnEmptyReplyIsStillTraced)
{
    link.InterfaceType = SourceLink::Gpib;
    link.TraceCommands = true;
    link.TraceResponses = true;
    link.SourceAborted = true;
    EXPECT_EQ(link.SendSourceCommand("outp 1", 20), "");
    EXPECT_EQ(link.ReadSourceReply(), "");
    EXPECT_TRUE(bus.calls().empty());
    EXPECT_EQ(traced, QStringList {"->"});
}

// Unlike a cut-off source, a link without an interface does trace the command. Opening succeeds
// and nothing waits, not even the read.
TEST_F(LinkState, WithoutAnInterfaceCommandsAreTracedAndRepliesEmpty)
{
    link.InterfaceType = SourceLink::NoInterface;
    link.TraceCommands = true;
    link.TraceResponses = true;
    const uint32_t start = clock.tickCount();
    EXPECT_EQ(link.OpenSourceInterface(1, 9600, 1), 0);
    EXPECT_EQ(link.SendSourceCommand("*idn?", 0), "");
    EXPECT_EQ(link.ReadSourceReply(), "");
    EXPECT_EQ(elapsed(start), 0u);
    EXPECT_EQ(traced, (QStringList {"*idn?", "->"}));
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(LinkState, CommandWithALineBreakIsRefusedAndTraced)
{
    link.InterfaceType = SourceLink::Gpib;
    link.TraceCommands = true;
    prompt->answer(PromptAnswer::Ok);
    EXPECT_EQ(link.SendSourceCommand("outp 0\noutp 1", 20), "E");
    EXPECT_TRUE(bus.calls().empty()) << "nothing reaches the source";
    // The refused command is traced whole, with its line break.
    EXPECT_EQ(traced, QStringList {"outp 0\noutp 1"});
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "E1002\n\rThe command holds a line break and was not sent.");
}

TEST(SourceLink, RepliesAsNumbers)
{
    struct Case {
        const char* reply;
        float value;
    };
    // Text that isn't wholly a number gives 0, so "1,5" is 0 and not 1; blanks and a carriage
    // return around the number do no harm, so " 1.5E+01\r" is 15.
    for (const Case& c : {Case {"230", 230.0f}, Case {" 1.5E+01\r", 15.0f}, Case {"0.4", 0.4f}, Case {"abc", 0.0f},
                          Case {"", 0.0f}, Case {"1,5", 0.0f}, Case {"+3", 3.0f}})
        EXPECT_EQ(SourceLink::ToSingleOrZero(QString::fromLatin1(c.reply)), c.value) << c.reply;
}

} // namespace
} // namespace harlo
