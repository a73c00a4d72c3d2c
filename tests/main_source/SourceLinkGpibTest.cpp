/*
 * Checks the GPIB side of SourceLink against a simulated bus: the driver calls it makes, the times
 * it waits and what it does when a call fails. The fixture installs the bus as the driver with a
 * simulated source at address 5; tests then open, send and read through the link and compare the
 * recorded calls and the simulated clock. A failing send returns E and, unless the link is quiet,
 * shows a box, after which SourceAborted and LinkLost tell what became of the link. The last test
 * checks the status texts by themselves.
 */
#include "FixedAnswerDevice.h"
#include "GpibStatusText.h"
#include "LinkFixture.h"
#include "LinkMessages.h"
#include "SimGpibInstrument.h"

namespace harlo {
namespace {

using namespace gpib;

class GpibLink : public testing::LinkFixture {
protected:
    GpibLink()
    {
        bus.attach(5, &instrument);
        Driver::install(&bus);
        link.InterfaceType = SourceLink::Gpib;
        link.GpibAddress = 5;
    }
    // The driver is installed globally, so it is taken out here, before the bus it points to is
    // destroyed as a member.
    ~GpibLink() override { Driver::install(nullptr); }

    // The bus calls since `from`, each with its time relative to `start`.
    std::vector<std::string> callsSince(uint32_t start) const
    {
        // Lists each recorded call; start shifts the times and filters nothing. A test that wants
        // the later calls alone clears the record first.
        std::vector<std::string> lines;
        for (const auto& call : bus.calls())
            lines.push_back(std::to_string(Clock::elapsed(start, call.tick)) + " " + call.text);
        return lines;
    }

    SimulatedBus bus {clock, events};
    sim::SimGpibInstrument instrument;
};

TEST_F(GpibLink, OpenInitialisesBoardZeroWithAOneSecondTimeOut)
{
    EXPECT_EQ(link.OpenSourceInterface(0, 0, 1), 0);
    // The tick is taken after the open, so the zeros say that the open uses no simulated time. The
    // 11 in the last call is the code T1s.
    EXPECT_EQ(callsSince(clock.tickCount()),
              (std::vector<std::string> {"0 ibstop 0", "0 ibclr 0", "0 SendIFC 0", "0 EnableRemote 0", "0 ibtmo 0 11"}));
    EXPECT_EQ(bus.timeoutCode(), T1s);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(GpibLink, CommandWaitsSeventyMillisecondsThenTheCallersPause)
{
    // 70 ms before the send and 20 after it make 90. The second command starts there and waits its
    // own 70, which puts it at 160; with a pause of 0 the read follows at the same tick.
    const uint32_t start = clock.tickCount();
    EXPECT_EQ(link.SendSourceCommand("volt:ac 230", 20), "");
    EXPECT_EQ(elapsed(start), 90u);
    EXPECT_EQ(link.SendSourceCommand("*idn?", 0), "");
    EXPECT_EQ(link.ReadSourceReply(), "NORVALE,SIM-G100,SN10042,2.01");
    EXPECT_EQ(callsSince(start), (std::vector<std::string> {"70 Send 5 \"volt:ac 230\\n\"", "160 Send 5 \"*idn?\\n\"",
                                                            "160 Receive 5 255"}));
    EXPECT_EQ(instrument.source().state().phases[0].voltage, 0) << "230 V is above the 150 V range: refused";
}

TEST_F(GpibLink, ShortReadWaitsThreeHundredMillisecondsForASilentSource)
{
    link.SendSourceCommand("outp 1", 0); // a command: nothing to read
    bus.clearCalls();
    const uint32_t start = clock.tickCount();
    EXPECT_EQ(link.ReadSourceReplyShort(), "");
    EXPECT_EQ(elapsed(start), 300u);
    // The shorter time-out, code 10, holds for this read alone, and code 11 is set again after it.
    // The 1000 ms of the next read depend on that.
    EXPECT_EQ(callsSince(start), (std::vector<std::string> {"0 ibtmo 0 10", "0 Receive 5 255", "300 ibtmo 0 11"}));

    const uint32_t again = clock.tickCount();
    EXPECT_EQ(link.ReadSourceReply(), "");
    EXPECT_EQ(elapsed(again), 1000u);
}

TEST_F(GpibLink, ReplyEndsAtItsFirstLineFeedAndKeepsACarriageReturn)
{
    struct Case {
        std::string sent;
        const char* reply;
    };
    testing::FixedAnswerDevice parrot;
    bus.attach(5, &parrot);
    // A read takes at most 255 bytes and needs a line feed among them. In the last row the 255
    // letters fill the read and the line feed is byte 256, so the reply is empty although the line
    // is complete.
    const std::vector<Case> cases = {
        {"50\r\n", "50\r"},
        {"1\n2\n", "1"},
        {"\n50\n", ""},                   // a line feed first: no reply
        {std::string(300, 'x'), ""},      // no line feed within 255 bytes
        {std::string(255, 'y') + "\n", ""}, // the line feed is in the rest
    };
    for (const Case& c : cases) {
        parrot.answer = c.sent;
        EXPECT_EQ(link.ReadSourceReply(), QString::fromLatin1(c.reply)) << c.sent.size();
        bus.attach(5, &parrot); // drops what the read left over
    }
}

TEST_F(GpibLink, SendToAnAddressWithoutDeviceAsksRetryOrCancel)
{
    link.GpibAddress = 7;
    // The answers are used in order: Retry for the first send, Cancel for the second.
    prompt->answer(PromptAnswer::Retry);
    prompt->answer(PromptAnswer::Cancel);

    EXPECT_EQ(link.SendSourceCommand("*idn?", 0), "E");
    EXPECT_FALSE(link.SourceAborted) << "Retry only closes the box";
    EXPECT_TRUE(link.LinkLost) << "the source did not take what was sent";
    EXPECT_EQ(link.SendSourceCommand("*idn?", 0), "E");
    EXPECT_TRUE(link.SourceAborted);

    ASSERT_EQ(prompt->records().size(), 2u);
    const auto& box = prompt->records()[1];
    EXPECT_EQ(box.title, LinkMessages::Title);
    EXPECT_EQ(box.buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(box.icon, PromptIcon::Critical);
    EXPECT_EQ(box.defaultButton, PromptAnswer::Cancel) << "Enter must not send the source on";
    EXPECT_EQ(box.text, "E1010\n\rError sending *idn?\r\nibsta = &H8100 < ERR CMPL>\r\niberr = ENOL <No Listener>"
                        "\r\nibcnt = 0x0");

    // After the abort a send returns empty text just like a good one. A caller that must know the
    // difference has to look at SourceAborted.
    bus.clearCalls();
    EXPECT_EQ(link.SendSourceCommand("*idn?", 0), "") << "a source cut off gets nothing";
    EXPECT_TRUE(bus.calls().empty());
}

// A send that fails shows E1010 with Retry and Cancel. A passing fault of
// the bus (the source busy: the send runs into the time-out) answered
// Retry only closes the box: the link stays as it was and the next
// command goes through. Cancel, or nobody to answer, cuts the source off
// and its link counts as lost; a bus that finds nothing listening says the
// source is gone, and its link counts as lost whatever the answer.
struct SendFault {
    const char* what;
    bool gone;                          // nothing at the address; else busy once
    std::optional<PromptAnswer> answer; // nothing: nobody can answer
    bool cutOff;
    bool lost;
};

class GpibSendFault : public GpibLink, public ::testing::WithParamInterface<SendFault> {};

TEST_P(GpibSendFault, RetryOnlyClosesTheBox)
{
    const SendFault& c = GetParam();
    // Attaching nullptr empties address 5, so the send finds no listener. Otherwise the source is
    // busy for one send of this command and takes the next one.
    if (c.gone)
        bus.attach(5, nullptr);
    else
        instrument.busyAt("outp 1");
    // While this object lives nobody can answer a box. It is ended right after the send, so that
    // it does not reach into the second one.
    std::optional<NobodyAnswers> nobody;
    if (c.answer)
        prompt->answer(*c.answer);
    else
        nobody.emplace();

    EXPECT_EQ(link.SendSourceCommand("outp 1", 0), "E");
    nobody.reset();
    EXPECT_EQ(link.SourceAborted, c.cutOff);
    EXPECT_EQ(link.LinkLost, c.lost);
    // The two status words differ by 0x4000, the TIMO bit: &H8100 is ERR and CMPL when nothing
    // listens, &HC100 has TIMO as well when the send runs into the time-out.
    const QString told = c.gone ? "E1010\n\rError sending outp 1\r\nibsta = &H8100 < ERR CMPL>\r\n"
                                  "iberr = ENOL <No Listener>\r\nibcnt = 0x0"
                                : "E1010\n\rError sending outp 1\r\nibsta = &HC100 < ERR TIMO CMPL>\r\n"
                                  "iberr = EABO <Op. aborted>\r\nibcnt = 0x0";
    // The note of a test that the loss stops gives the whole message.
    EXPECT_EQ(link.LinkLostMessage, c.lost ? told : QString());
    if (c.answer) {
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::RetryCancel);
        EXPECT_EQ(prompt->records()[0].defaultButton, PromptAnswer::Cancel);
        EXPECT_EQ(prompt->records()[0].text, told);
    }
    EXPECT_TRUE(instrument.source().messages().empty()) << "the failed command is not sent again";
    if (c.gone)
        return;
    // The return is empty text whether the command was sent or the source is cut off, so the
    // output state has to tell the two apart.
    EXPECT_EQ(link.SendSourceCommand("outp 1", 0), "");
    EXPECT_EQ(instrument.source().state().output, !c.cutOff) << "only a source still under control hears it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GpibSendFault,
    ::testing::Values(SendFault {"busy_answered_Retry", false, PromptAnswer::Retry, false, false},
                      SendFault {"busy_answered_Cancel", false, PromptAnswer::Cancel, true, true},
                      SendFault {"busy_unanswered", false, std::nullopt, true, true},
                      SendFault {"gone_answered_Retry", true, PromptAnswer::Retry, false, true},
                      SendFault {"gone_answered_Cancel", true, PromptAnswer::Cancel, true, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(GpibLink, ScanQuietSendFailsWithoutABox)
{
    // Nothing is attached at address 9. A quiet link reports the failure by E alone and is not
    // aborted, so further addresses can still be tried on it.
    link.GpibAddress = 9;
    link.ScanQuiet = true;
    EXPECT_EQ(link.SendSourceCommand("*idn?", 0), "E");
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_FALSE(link.SourceAborted);
}

TEST_F(GpibLink, NoBoardFailsTheOpenWithoutAText)
{
    NoBoard none;
    Driver::install(&none);
    EXPECT_EQ(link.OpenSourceInterface(0, 0, 1), -1);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(GpibLink, DriverThatCannotBeLoadedOrFailsGivesE1004OrE1005)
{
    // ibstop is the first driver call of an open, so throwing there is enough to fail it; the
    // other methods do nothing.
    class Failing final : public Driver {
    public:
        void ibstop(int) override { throw std::runtime_error("The driver stopped responding."); }
        void ibclr(int) override {}
        void SendIFC(int) override {}
        void ibtmo(int, int) override {}
        void EnableRemote(int, std::span<const Address>) override {}
        void EnableLocal(int, std::span<const Address>) override {}
        void Send(int, Address, std::string_view, int) override {}
        void Receive(int, Address, std::span<char>, int) override {}
    } failing;
    MissingLibrary missing;

    Driver::install(&missing);
    prompt->answer(PromptAnswer::Ok);
    link.ScanQuiet = true; // does not hide these two
    EXPECT_EQ(link.OpenSourceInterface(0, 0, 1), -3);
    EXPECT_TRUE(link.SourceAborted);

    // The first open left the link aborted; with the flag cleared, the check below shows what the
    // second open does by itself.
    link.SourceAborted = false;
    Driver::install(&failing);
    prompt->answer(PromptAnswer::Ok);
    // An exception from the driver gives -2 and E1005 with the exception's own text; a library
    // that cannot be loaded gives -3 and E1004.
    EXPECT_EQ(link.OpenSourceInterface(0, 0, 1), -2);
    EXPECT_TRUE(link.SourceAborted);

    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].text,
              "E1004\n\rThe GPIB driver library cannot be loaded.\n\rA problem occurred trying to\n\r"
              "access the National Instruments\n\rGPIB Controller. Please check\n\ryour GPIB card installation.");
    EXPECT_EQ(prompt->records()[1].text, "E1005\n\rThe driver stopped responding.");
    EXPECT_EQ(prompt->records()[1].icon, PromptIcon::Critical);
}

TEST(GpibStatusText, TextsOfTheStatusWordErrorAndCount)
{
    struct Case {
        Status status;
        const char* ibsta;
        const char* iberr;
        const char* ibcnt;
    };
    // The bits are named from high to low: 0x2120 is 0x2000 END, 0x0100 CMPL and 0x0020 CIC. Error
    // codes 0 and -3 read as no error, and 8 gives empty text. The count is shown as 16 bits in
    // hex, so 26 is 0x1A and -1 is 0xFFFF.
    const std::vector<Case> cases = {
        {{0x0000, 0, 0}, "\r\nibsta = &H0 <>", "\r\nNo error, iberr =  0", "\r\nibcnt = 0x0"},
        {{0x2120, 0, 26}, "\r\nibsta = &H2120 < END CMPL CIC>", "\r\nNo error, iberr =  0", "\r\nibcnt = 0x1A"},
        {{0xC100, 6, 0}, "\r\nibsta = &HC100 < ERR TIMO CMPL>", "\r\niberr = EABO <Op. aborted>", "\r\nibcnt = 0x0"},
        {{0x8000, 8, -1}, "\r\nibsta = &H8000 < ERR>", "", "\r\nibcnt = 0xFFFF"},
        {{0x0100, -3, 255}, "\r\nibsta = &H100 < CMPL>", "\r\nNo error, iberr = -3", "\r\nibcnt = 0xFF"},
        {{0xFFFF, 20, 1}, "\r\nibsta = &HFFFF < ERR TIMO END SRQI RQS CMPL LOK REM CIC ATN TACS LACS DTAS DCAS>",
         "\r\niberr = ETAB <Table overflow>", "\r\nibcnt = 0x1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IbstaText(c.status), QString::fromLatin1(c.ibsta));
        EXPECT_EQ(IberrText(c.status), QString::fromLatin1(c.iberr));
        EXPECT_EQ(IbcntText(c.status), QString::fromLatin1(c.ibcnt));
    }
}

} // namespace
} // namespace harlo
