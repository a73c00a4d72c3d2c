/*
 * Runs a SourceLink over serial ports and checks its settings, timing, replies and error boxes.
 * The first fixture gives the link handles onto one simulated port, so a command goes from the
 * link through that port to a simulated source and the reply comes back the same way, with times
 * taken from the fixture's clock. The second fixture sets no port factory and maps COM numbers to
 * devices through the settings; its last test talks to a child process in real time. Both choose
 * the serial interface before the link is opened, and the box texts are compared through the
 * prompt of the base fixture.
 */
#include "LinkFixture.h"
#include "LinkMessages.h"
#include "Settings.h"
#include "SerialHandle.h"
#include "SourceSettings.h"
#include "serial/QtSerialDevice.h"

#include <QProcess>
#include <QRegularExpression>

namespace harlo {
namespace {

class SerialLink : public testing::LinkFixture {
protected:
    SerialLink()
    {
        link.InterfaceType = SourceLink::Serial;
        // Each call notes the port number, so a test can tell a port opened anew from one kept
        // open. The handles all lead to the one simulated port, whose writes and settings can
        // therefore be read at any time.
        link.setSerialPortFactory([this](int number, std::string&) -> std::unique_ptr<SerialDevice> {
            opened.push_back(number);
            return std::make_unique<testing::SerialHandle>(port);
        });
    }

    // A failing ASSERT leaves only this helper; the calling test goes on.
    void open() { ASSERT_EQ(link.OpenSourceInterface(3, 115200, 0), 0); }

    std::vector<std::pair<uint32_t, std::string>> writesSince(uint32_t start) const
    {
        std::vector<std::pair<uint32_t, std::string>> out;
        for (const auto& write : port.writes())
            out.emplace_back(Clock::elapsed(start, write.tick), write.bytes);
        return out;
    }

    // Must stay above the port: members are built in the order of declaration, and the port's
    // initialiser takes the source.
    sim::SimulatedSource source;
    sim::SimSerialPort port {source, [this] { return clock.tickCount(); }};
    std::vector<int> opened;
};

TEST_F(SerialLink, OpenSetsRateAndHandshakeOnTheChosenPort)
{
    link.Handshake = 1;
    open();
    EXPECT_EQ(opened, std::vector<int> {3});
    EXPECT_EQ(port.settings(), (SerialSettings {115200, true}));
    // The handshake is taken up when the interface is opened, so the new value shows only after
    // the next open call.
    link.Handshake = 0;
    EXPECT_EQ(link.OpenSourceInterface(3, 9600, 0), 0);
    EXPECT_EQ(port.settings(), (SerialSettings {9600, false})) << "the open port takes the new settings";
    EXPECT_EQ(port.openCount(), 1);
}

TEST_F(SerialLink, CommandPacing)
{
    // Both times are ticks counted from the call: when the bytes reach the port, and when the call
    // comes back.
    struct Case {
        int16_t extraWait;
        const char* command;
        int32_t wait;
        uint32_t writtenAt;
        uint32_t returnsAt;
    };
    // The extra wait costs 250 ms before the write and 250 ms after it, on top of the wait asked
    // for: 250 + 20 + 250 = 520. A measurement adds its own 250 after the write, so the last case
    // gives 250 + 250 + 250 = 750.
    const std::vector<Case> cases = {
        {0, "freq 50", 20, 0, 20},
        {0, "freq 50", 0, 0, 0},
        {1, "freq 50", 20, 250, 520},
        {0, "meas:volt?", 20, 0, 270},  // a measurement settles 250 ms more
        {0, "MEAS:VOLT?", 20, 0, 20},   // the rule looks for lower case only
        {1, "meas:volt:ac?", 0, 250, 750},
    };
    open();
    for (const Case& c : cases) {
        link.SerialExtraWait = c.extraWait;
        const uint32_t start = clock.tickCount();
        const size_t before = port.writes().size();
        EXPECT_EQ(link.SendSourceCommand(c.command, c.wait), "");
        EXPECT_EQ(elapsed(start), c.returnsAt) << c.command;
        ASSERT_EQ(port.writes().size(), before + 1);
        EXPECT_EQ(Clock::elapsed(start, port.writes().back().tick), c.writtenAt) << c.command;
        EXPECT_EQ(port.writes().back().bytes, std::string(c.command) + "\n");
        // Reads off what a query was answered, since no read of the link takes it here and it
        // would still be waiting in the next case.
        port.readAvailable();
    }
}

// The link cuts a reply at the line feed only, so "50;0\r\n" comes back as "50;0\r" and callers
// have to cope with the carriage return.
TEST_F(SerialLink, ReplyIsTheFirstLineWithItsCarriageReturn)
{
    source.personality().terminator = "\r\n";
    open();
    link.SendSourceCommand("freq?;volt?", 0);
    link.SendSourceCommand("*idn?", 0); // two replies waiting
    const uint32_t start = clock.tickCount();
    EXPECT_EQ(link.ReadSourceReply(), "50;0\r");
    EXPECT_EQ(elapsed(start), 20u) << "the line was there at once, then the 20 ms pause";
    EXPECT_EQ(link.ReadSourceReply(), "") << "the second line was dropped with the first read";
}

// Each sum is the wait for a line that doesn't come plus the pause the read makes in any case: 601
// + 20 = 621 ticks for the normal read, 501 + 50 = 551 for the short one.
TEST_F(SerialLink, SilentSourceCostsTheReadLimits)
{
    open();
    uint32_t start = clock.tickCount();
    EXPECT_EQ(link.ReadSourceReply(), "");
    EXPECT_EQ(elapsed(start), 601u + 20u);
    start = clock.tickCount();
    EXPECT_EQ(link.ReadSourceReplyShort(), "");
    EXPECT_EQ(elapsed(start), 501u + 50u);
}

// The link keeps the number of its last open, so a read on a closed port asks the factory for port
// 3 a second time instead of failing.
TEST_F(SerialLink, ReadReopensAClosedPort)
{
    open();
    link.closeSerialPort();
    EXPECT_FALSE(link.serialPortOpen());
    EXPECT_EQ(link.ReadSourceReplyShort(), "");
    EXPECT_TRUE(link.serialPortOpen());
    EXPECT_EQ(opened, (std::vector<int> {3, 3}));
}

TEST_F(SerialLink, WritingToALostPortIsOneE1002NamingThePort)
{
    open();
    port.close(); // the adapter was pulled out
    // One answer is enough: the second command below must fail without asking anything.
    prompt->answer(PromptAnswer::Ok);
    EXPECT_EQ(link.SendSourceCommand("outp 1", 20), "E");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "E1002\n\rThe serial port is not open.\n\r"
                                         "The link to the source on serial port COM3 stopped answering.");
    EXPECT_EQ(prompt->records()[0].title, LinkMessages::Title);
    EXPECT_TRUE(link.LinkLost);
    EXPECT_EQ(link.LinkLostMessage, prompt->records()[0].text) << "the whole message, for the note of a test";

    EXPECT_EQ(link.SendSourceCommand("outp?", 20), "E");
    EXPECT_EQ(prompt->records().size(), 1u) << "a lost link is told once";
    open();
    EXPECT_FALSE(link.LinkLost) << "until the link is opened again";
    EXPECT_TRUE(link.LinkLostMessage.isEmpty());
}

TEST_F(SerialLink, NoBoxWhileScanning)
{
    open();
    port.close();
    // Quiet scanning holds back only the box; the caller still gets "E".
    link.ScanQuiet = true;
    EXPECT_EQ(link.SendSourceCommand("outp 1", 20), "E");
    EXPECT_TRUE(prompt->records().empty());
}

// The real ports of the machine, through the settings that map them.
class MappedSerialLink : public testing::LinkFixture {
protected:
    // Without a factory of the test's own, the link has to find the device for a COM number in the
    // settings.
    MappedSerialLink() { link.InterfaceType = SourceLink::Serial; }
    void map(int port, const QString& device)
    {
        Settings::save(QString::fromLatin1(SerialPortsApplication), QString::fromLatin1(SerialPortsSection),
                       QStringLiteral("COM%1").arg(port), device);
    }
};

TEST_F(MappedSerialLink, PortThatCannotBeOpenedIsE1006)
{
    // Two ways to fail with the same code: COM5 leads to a device that doesn't exist, COM4 has no
    // entry at all. The first box names the missing setting, the second the device.
    map(5, QStringLiteral("/dev/harlo-no-such-port"));
    prompt->answer(PromptAnswer::Ok);
    prompt->answer(PromptAnswer::Ok);

    EXPECT_EQ(link.OpenSourceInterface(4, 9600, 0), -1) << "COM4 is mapped to nothing";
    EXPECT_TRUE(link.SourceAborted);
    // The abort flag left by the failed open doesn't stop another attempt, which fails for its own
    // reason and shows its own box.
    EXPECT_EQ(link.OpenSourceInterface(5, 9600, 0), -1);

    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].text,
              "E1006\n\rSerial port COM4 is not mapped to a device (setting \"COM4\" of \"Serial Ports\")."
              "\n\rCom Port not available! Try another port.");
    // Only the start and the end are compared; what stands between them is the reason for this
    // device and is left open.
    EXPECT_TRUE(prompt->records()[1].text.startsWith("E1006\n\r/dev/harlo-no-such-port: ")) << prompt->records()[1].text.toStdString();
    EXPECT_TRUE(prompt->records()[1].text.endsWith("\n\rCom Port not available! Try another port."));
    EXPECT_EQ(prompt->records()[1].icon, PromptIcon::Critical);

    link.ScanQuiet = true;
    EXPECT_EQ(link.OpenSourceInterface(4, 9600, 0), -1);
    EXPECT_EQ(prompt->records().size(), 2u) << "no box while scanning";
}

// The simulated source program on a pseudo-terminal, reached as COM3.
TEST_F(MappedSerialLink, SimulatedSourceOnAPseudoTerminal)
{
    // Takes away the fixture's clock, because the child process answers in real time. The test
    // also uses a link of its own, not the one of the fixture.
    Clock::install(nullptr);
    SourceLink realTime;
    realTime.InterfaceType = SourceLink::Serial;

    QProcess simulator;
    simulator.start(QStringLiteral(HARLO_SIMSOURCE_PATH), {"--pty", "--baud", "115200", "--terminator", "crlf"});
    ASSERT_TRUE(simulator.waitForStarted(5000));
    ASSERT_TRUE(simulator.waitForReadyRead(5000));
    // The simulator prints its device first: "serial line on /dev/pts/4" yields "/dev/pts/4".
    // Trimming removes the line end that readLine keeps.
    const QString banner = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    const QRegularExpressionMatch device = QRegularExpression(QStringLiteral("^serial line on (\\S+)$")).match(banner);
    ASSERT_TRUE(device.hasMatch()) << banner.toStdString();
    map(3, device.captured(1));

    // The open succeeds even at a rate the simulator wasn't started with; the mismatch shows only
    // in the missing reply.
    ASSERT_EQ(realTime.OpenSourceInterface(3, 9600, 0), 0);
    realTime.SendSourceCommand(QStringLiteral("*idn?"), 0);
    EXPECT_EQ(realTime.ReadSourceReplyShort(), "") << "at a wrong rate the source hears nothing";

    ASSERT_EQ(realTime.OpenSourceInterface(3, 115200, 0), 0);
    realTime.SendSourceCommand(QStringLiteral("*idn?"), 0);
    EXPECT_EQ(realTime.ReadSourceReply(), "NORVALE,SIM-G100,SN10042,2.01\r");
    realTime.closeSerialPort();
    simulator.kill();
    simulator.waitForFinished(5000);
}

} // namespace
} // namespace harlo
