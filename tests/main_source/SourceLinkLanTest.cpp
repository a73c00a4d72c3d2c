/*
 * Checks the LAN side of SourceLink over real sockets on the loopback address, with the waits
 * counted on a simulated clock except in the last test, where a separate program answers. A test
 * typically starts a server, saves its port as an override and then opens the link; the override
 * has to be there before the open. From there it sends and reads, or breaks the connection and
 * looks at the box, LinkLost and the texts that go with it. Where a check depends on the other
 * side, the test first runs events until the change has arrived.
 */
#include "LinkFixture.h"
#include "LinkMessages.h"
#include "ProgramEnd.h"
#include "SimSourceServer.h"
#include "SourceSettings.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace harlo {
namespace {

// A port on the loopback address where nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system choose a free one. Once the probe is closed nothing listens there and
    // a connection is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class LanLink : public testing::LinkFixture {
protected:
    LanLink()
    {
        link.InterfaceType = SourceLink::Lan;
        // The link asks for the address through this call, so a test changes it by assigning
        // boxes, and the link takes it over at its next open or loadSettings.
        link.setIpAddressBoxes([this] { return boxes; });
    }

    void listen()
    {
        ASSERT_TRUE(server->listen(0));
        // The tests pass 5025 to the open; the override leads the link to the port the system
        // chose for this server.
        SourceSettings::save(SourceSettings::LanPortOverride, QString::number(server->port()));
    }

    // Runs the events until the condition holds, for a few seconds at most.
    static bool eventually(const std::function<bool()>& condition)
    {
        // Measures real time, since the sockets work in it while the link's clock is simulated.
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // processEvents does not free objects handed to deleteLater when no event loop is
            // running, so their deletion is sent here.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return condition();
    }

    QStringList boxes {"127", "0", "0", "1"};
    sim::SimulatedSource source;
    // Works on source, which is declared before it and so outlives it. The pointer lets a test end
    // the server early with reset.
    std::unique_ptr<sim::SimSourceServer> server = std::make_unique<sim::SimSourceServer>(source);
};

TEST_F(LanLink, QueryOverTheLoopback)
{
    listen();
    EXPECT_EQ(link.OpenSourceInterface(5025, 0, 1), 0);
    EXPECT_EQ(link.IpAddress, "127.0.0.1");
    EXPECT_TRUE(prompt->records().empty());

    const uint32_t start = clock.tickCount();
    EXPECT_EQ(link.SendSourceCommand("*idn?", 20), "");
    EXPECT_EQ(elapsed(start), 0u) << "the LAN send does not pause";
    EXPECT_EQ(link.ReadSourceReply(), "NORVALE,SIM-G100,SN10042,2.01");
    // More than 100 ms means 101 on a clock of whole milliseconds; with the 50 before it the reply
    // is there after 151.
    EXPECT_EQ(elapsed(start), 50u + 101u) << "50 ms, then more than 100 ms before the first look";
    ASSERT_EQ(server->received().size(), 1u);
    EXPECT_EQ(server->received()[0].bytes, "*idn?\n");
    EXPECT_EQ(Clock::elapsed(start, server->received()[0].tick), 0u);
}

TEST_F(LanLink, ReplyLosesATrailingLineFeedAndNulButKeepsACarriageReturn)
{
    listen();
    link.OpenSourceInterface(5025, 0, 1);
    source.personality().terminator = "\r\n";
    link.SendSourceCommand("freq?", 0);
    EXPECT_EQ(link.ReadSourceReply(), "50\r");
    // The length 2 is needed: without it the string would end before the NUL, and the case would
    // test a plain line feed.
    source.personality().terminator = std::string("\n\0", 2); // a C string after the line
    link.SendSourceCommand("freq?", 0);
    EXPECT_EQ(link.ReadSourceReply(), "50");
}

TEST_F(LanLink, SilentSourceIsReadForTenSeconds)
{
    listen();
    link.OpenSourceInterface(5025, 0, 1);
    const uint32_t start = clock.tickCount();
    EXPECT_EQ(link.ReadSourceReply(), "");
    // 50 and 101 ms up to the first look, then 50 waits of 201 ms: 10201 ms in all, just past the
    // 10000 of LanTimeoutMs.
    EXPECT_EQ(elapsed(start), 50u + 101u + 50u * 201u);
    EXPECT_EQ(link.LanTimeoutMs(), 10000);
}

// The end of the program reads a silent source only as long as it allows:
// the rest of its bound, and no longer once a second signal cut it. An end
// that is over leaves the reads whole.
TEST_F(LanLink, ASilentSourceIsReadOnlyAsLongAsTheProgramsEndAllows)
{
    listen();
    link.OpenSourceInterface(5025, 0, 1);
    // Makes ProgramEnd::now throw instead of ending the test program. The handler is global, so it
    // is taken out again once the two ends are done.
    ProgramEnd::install(throwProgramEndRequested);
    const auto readDuringAnEnd = [&](const std::function<void()>& limit) {
        uint32_t took = 0;
        // ProgramEnd::now runs this work while the end is under way, so the limit is set and the
        // read measured inside it. The time comes out through took, since the work itself returns
        // a text.
        const ProgramEnd::WorkUnderWay closing([&] {
            limit();
            const uint32_t start = clock.tickCount();
            EXPECT_EQ(link.ReadSourceReply(), "");
            took = elapsed(start);
            return std::string();
        });
        EXPECT_THROW(ProgramEnd::now(143), ProgramEndRequested);
        return took;
    };
    const uint32_t bounded = readDuringAnEnd([] { ProgramEnd::boundOutsideWaits(2000); });
    EXPECT_GE(bounded, 2000u);
    // The waits of a read last up to 201 ms each, so it may pass the bound of 2000 by less than
    // one of them.
    EXPECT_LT(bounded, 2000u + 201u) << "the read ends with the bound, not after its ten seconds";
    EXPECT_EQ(readDuringAnEnd([] { ProgramEnd::cutOutsideWaits(); }), 0u) << "a cut read waits no more";
    ProgramEnd::install(nullptr);

    const uint32_t start = clock.tickCount();
    EXPECT_EQ(link.ReadSourceReply(), "");
    EXPECT_EQ(elapsed(start), 50u + 101u + 50u * 201u);
}

TEST_F(LanLink, SecondOpenToTheSameAddressKeepsTheConnection)
{
    listen();
    link.OpenSourceInterface(5025, 0, 1);
    // The address has not changed, so this open must not drop the connection; the query after it
    // still gets its reply.
    link.OpenSourceInterface(5025, 0, 1);
    link.SendSourceCommand("*idn?", 0);
    EXPECT_FALSE(link.ReadSourceReply().isEmpty());
    EXPECT_TRUE(server->hasClient());
}

TEST_F(LanLink, NothingListeningIsE1006AfterAHundredTries)
{
    const quint16 port = closedPort();
    SourceSettings::save(SourceSettings::LanPortOverride, QString::number(port));
    prompt->answer(PromptAnswer::Ok);
    const uint32_t start = clock.tickCount();
    // The open returns 0 although nothing answered, and the link is not aborted. A caller finds
    // the failure in LanOpenProblem, after 100 tries of 50 ms, which make 5000.
    EXPECT_EQ(link.OpenSourceInterface(5025, 0, 1), 0);
    EXPECT_EQ(elapsed(start), 100u * 50u);
    EXPECT_FALSE(link.SourceAborted);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "E1006\n\rTrapped Error: Ethernet connection failed.\r\nInterface will be set to No Connection.");
    EXPECT_EQ(prompt->records()[0].title, LinkMessages::Title);
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(link.LanOpenProblem,
              QStringLiteral("No connection to the source at IP address 127.0.0.1, port %1: Connection refused.")
                  .arg(port));
}

TEST_F(LanLink, QuietOpenLeavesTheTellingToTheScan)
{
    SourceSettings::save(SourceSettings::LanPortOverride, QString::number(closedPort()));
    link.ScanQuiet = true;
    EXPECT_EQ(link.OpenSourceInterface(5025, 0, 1), 0);
    EXPECT_TRUE(prompt->records().empty());
    // Quiet hides the box, not the reason, which a scan can take from here.
    EXPECT_TRUE(link.LanOpenProblem.endsWith(": Connection refused.")) << link.LanOpenProblem.toStdString();
}

TEST_F(LanLink, AnAddressThatIsNotFourNumbersIsNeverConnected)
{
    // A host name, a number above 255 and a number with a blank after it. The message quotes the
    // four boxes joined by dots, so empty boxes still leave their dots in it.
    for (const QStringList& address : {QStringList {"localhost", "", "", ""}, QStringList {"10", "0", "0", "256"},
                                       QStringList {"10", "0", "0", "1 "}}) {
        boxes = address;
        prompt->answer(PromptAnswer::Ok);
        EXPECT_EQ(link.OpenSourceInterface(5025, 0, 1), 0);
        EXPECT_TRUE(prompt->records().back().text.startsWith(
            "E1006\n\rThe IP address \"" + address.join('.') + "\" is not four numbers from 0 to 255.Trapped error 40020\r\n"));
    }
}

TEST_F(LanLink, SendingWithoutAConnectionIsE1002)
{
    // No open comes before, so the send itself finds that there is no connection.
    prompt->answer(PromptAnswer::Ok);
    EXPECT_EQ(link.SendSourceCommand("outp 1", 20), "E");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "E1002\n\rWrong protocol or connection state for the requested transaction.\n\r"
              "The link to the source at IP address 127.0.0.1, port 5025 stopped answering.");
    EXPECT_EQ(link.ReadSourceReply(), "") << "a read without a connection is empty";
}

// The source program killed in the middle of a test: one box, titled, that
// says which link went; the commands after it fail without more boxes.
TEST_F(LanLink, SourceKilledMidTestIsOneE1002NamingTheLink)
{
    listen();
    const quint16 port = server->port();
    link.OpenSourceInterface(5025, 0, 1);
    link.SendSourceCommand("*idn?", 0);
    ASSERT_FALSE(link.ReadSourceReply().isEmpty());

    server.reset();
    // The link learns of the close through socket events, so these have to run before the send;
    // otherwise it could still take the connection for open.
    ASSERT_TRUE(eventually([this] { return !link.lanConnected(); }));
    // One answer is queued for two sends: the second finds the loss already told and returns E
    // without a box.
    prompt->answer(PromptAnswer::Ok);
    EXPECT_EQ(link.SendSourceCommand("outp 0", 20), "E");
    EXPECT_EQ(link.SendSourceCommand("outp?", 20), "E");
    EXPECT_EQ(link.ReadSourceReplyShort(), "");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, LinkMessages::Title);
    EXPECT_EQ(prompt->records()[0].text,
              QStringLiteral("E1002\n\rWrong protocol or connection state for the requested transaction.\n\r"
                             "The link to the source at IP address 127.0.0.1, port %1 stopped answering.")
                  .arg(port));
    EXPECT_TRUE(link.LinkLost);
    EXPECT_EQ(link.LinkLostMessage, prompt->records()[0].text) << "the whole message, for the note of a test";
}

TEST_F(LanLink, ANewAddressClosesTheConnectionToTheOldOne)
{
    listen();
    link.OpenSourceInterface(5025, 0, 1);
    ASSERT_TRUE(link.lanConnected());
    link.loadSettings();
    EXPECT_TRUE(link.lanConnected()) << "the same address keeps its connection";
    EXPECT_FALSE(link.LinkLost);

    // Changing the boxes does nothing yet; loadSettings reads them and closes the old connection,
    // before any new open.
    boxes = QStringList {"127", "0", "0", "2"};
    link.loadSettings();
    EXPECT_FALSE(link.lanConnected());
    EXPECT_TRUE(link.LinkLost) << "the source identified there is to be identified anew";
    EXPECT_TRUE(link.LinkLostCause.endsWith(" is closed: the source's address was changed."))
        << link.LinkLostCause.toStdString();
    EXPECT_EQ(link.LinkLostMessage, link.LinkLostCause) << "no message tells it: its cause stands for one";
    EXPECT_TRUE(eventually([this] { return !server->hasClient(); })) << "the old source sees the link go";

    link.ScanQuiet = true; // nothing listens at the new address
    link.OpenSourceInterface(5025, 0, 1);
    EXPECT_EQ(link.IpAddress, "127.0.0.2");
    EXPECT_FALSE(link.lanConnected());
    EXPECT_FALSE(server->hasClient());
}

// A source whose reply passes the bound of one reply (4096 bytes, its line
// end included), such as one that sends without end: the link holds no more
// of it than the bound, closes the connection, says once which link went
// and why, and counts as lost; a reply within the bound is taken whole.
TEST_F(LanLink, AReplyPastItsBoundClosesTheLinkOnce)
{
    // The bound counts the line end: 4095 digits and a line feed are 4096 bytes and are taken, one
    // digit more makes 4097 and is refused. The last row sends 4 << 20 = 4194304 bytes without a
    // line end.
    const struct {
        const char* what;
        QByteArray sent;
        bool refused;
    } cases[] = {
        {"the longest reply", QByteArray(4095, '9') + '\n', false},
        {"one byte more", QByteArray(4096, '9') + '\n', true},
        {"a reply without end", QByteArray(4 << 20, '9'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpServer flooding;
        ASSERT_TRUE(flooding.listen(QHostAddress::LocalHost, 0));
        SourceSettings::save(SourceSettings::LanPortOverride, QString::number(flooding.serverPort()));
        // Set by the signal once the link has connected; the test then writes to this socket
        // itself, in the place of a source.
        QTcpSocket* peer = nullptr;
        QObject::connect(&flooding, &QTcpServer::newConnection, [&] { peer = flooding.nextPendingConnection(); });
        // A link of its own, connected anew.
        SourceLink lan{LinkTiming(&clock, &events, &events)};
        lan.InterfaceType = SourceLink::Lan;
        lan.setIpAddressBoxes([this] { return boxes; });
        // The prompts are shared by the passes, so each one counts its boxes from here.
        const std::size_t promptsBefore = prompt->records().size();
        lan.OpenSourceInterface(5025, 0, 1);
        ASSERT_TRUE(eventually([&] { return peer != nullptr; }));
        lan.SendSourceCommand("outp?", 0);
        peer->write(c.sent);
        // Sent whole, or as far as the connection takes it.
        ASSERT_TRUE(eventually([&] { return peer->bytesToWrite() < c.sent.size() / 2; }));
        if (c.refused)
            prompt->answer(PromptAnswer::Ok);

        const QString reply = lan.ReadSourceReply();
        if (!c.refused) {
            EXPECT_EQ(reply, QString(4095, QLatin1Char('9')));
            EXPECT_FALSE(lan.LinkLost);
            EXPECT_EQ(prompt->records().size(), promptsBefore);
            continue;
        }
        EXPECT_EQ(reply, "");
        EXPECT_TRUE(lan.LinkLost);
        EXPECT_FALSE(lan.lanConnected());
        EXPECT_EQ(lan.ReadSourceReply(), "") << "nothing more is read";
        ASSERT_EQ(prompt->records().size(), promptsBefore + 1) << "told once";
        EXPECT_EQ(prompt->records().back().title, LinkMessages::Title);
        EXPECT_EQ(prompt->records().back().text,
                  QStringLiteral("Source control failure.  Please check.\r\nThe link to the source at IP address "
                                 "127.0.0.1, port %1 is closed: its reply passed 4096 bytes, more than any reply of "
                                 "a source.")
                      .arg(flooding.serverPort()));
        EXPECT_EQ(lan.LinkLostMessage, prompt->records().back().text) << "the whole message, for the note of a test";
        // The message is a first line, a CR LF and the cause; section from 1 on gives what follows
        // that first line end.
        EXPECT_EQ(lan.LinkLostCause, prompt->records().back().text.section("\r\n", 1))
            << "the cause alone, for the identification's question";
    }
}

// The simulated source program on the loopback address, as a lab would run
// it for a demonstration.
TEST_F(LanLink, SimulatedSourceProgram)
{
    QProcess simulator;
    // Port 0 again lets the system choose, and the first line the program prints says which port
    // it got.
    simulator.start(QStringLiteral(HARLO_SIMSOURCE_PATH),
                    {"--port", "0", "--model", "SIM-L300", "--scpi-version", "1994.0"});
    ASSERT_TRUE(simulator.waitForStarted(5000));
    ASSERT_TRUE(simulator.waitForReadyRead(5000));
    const QString banner = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    const auto match = QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$")).match(banner);
    ASSERT_TRUE(match.hasMatch()) << banner.toStdString();
    SourceSettings::save(SourceSettings::LanPortOverride, match.captured(1));

    // The program answers in real time from another process, so the simulated clock is taken out
    // before the link is made; simulated waits would pass without giving the program time to
    // answer.
    Clock::install(nullptr);
    SourceLink realTime;
    realTime.InterfaceType = SourceLink::Lan;
    realTime.setIpAddressBoxes([] { return QStringList {"127", "0", "0", "1"}; });
    EXPECT_EQ(realTime.OpenSourceInterface(5025, 0, 1), 0);
    realTime.SendSourceCommand("*idn?", 0);
    EXPECT_EQ(realTime.ReadSourceReply(), "NORVALE,SIM-L300,SN10042,2.01");
    realTime.SendSourceCommand("syst:vers?", 0);
    EXPECT_EQ(realTime.ReadSourceReply(), "1994.0");
    simulator.kill();
    // Keeps the QProcess from being destroyed while the killed program is still ending.
    simulator.waitForFinished(5000);
}

} // namespace
} // namespace harlo
