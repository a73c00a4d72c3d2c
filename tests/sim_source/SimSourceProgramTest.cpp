// harlo_simsource as a lab runs it: its command line, its clients, its log,
// a client that floods it, and the simulated card of its program folder.
#include "BenchSignal.h"
#include "Paths.h"
#include "SimCardTesting.h"
#include "TempFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace harlo {
namespace {

// One run of the program and what it must give. Both texts are looked for as parts of the output,
// so an empty one asks for nothing.
struct CommandLine {
    QStringList arguments;
    int exitCode;
    const char* standardOutput; // a part of it
    const char* standardError;
};

// GoogleTest finds this by the type of its argument and shows a failing case as its command line
// instead of as raw bytes.
void PrintTo(const CommandLine& line, std::ostream* out) { *out << line.arguments.join(' ').toStdString(); }

class SimSourceCommandLine : public ::testing::TestWithParam<CommandLine> {};

TEST_P(SimSourceCommandLine, AnswersWithItsExitCode)
{
    QProcess program;
    program.start(QStringLiteral(HARLO_SIMSOURCE_PATH), GetParam().arguments);
    // Each of these command lines must make the program end by itself; one that started to serve
    // would run into this limit.
    ASSERT_TRUE(program.waitForFinished(5000));
    // An exit code means something only after a normal exit, so this is looked at as well.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), GetParam().exitCode);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(out.contains(QString::fromUtf8(GetParam().standardOutput))) << out.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(GetParam().standardError))) << err.toStdString();
    // A refused command line writes nothing to standard output and points to the help, whatever
    // the particular message.
    if (GetParam().exitCode != 0) {
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("Try 'harlo_simsource --help'."))) << err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, SimSourceCommandLine,
    ::testing::Values(
        CommandLine {{"--help"}, 0, "usage: harlo_simsource [--port N | --pty]", ""},
        CommandLine {{"--help"}, 0, "--port N                    TCP port on 127.0.0.1, 0 for any free one [5025]", ""},
        CommandLine {{"--help"}, 0, "--model TEXT                model in the identification [SIM-G100]", ""},
        CommandLine {{"--help"}, 0, "HARLO_HOME", ""},
        CommandLine {{"--version"}, 0, "harlo_simsource " HARLO_VERSION "\n", ""},
        CommandLine {{"--port", "abc"}, 2, "", "the value \"abc\" of --port is not a port number (0 to 65535)"},
        CommandLine {{"--port", "70000"}, 2, "", "the value \"70000\" of --port is not a port number"},
        CommandLine {{"--port"}, 2, "", "--port needs a port number"},
        CommandLine {{"--nonsense"}, 2, "", "there is no option --nonsense"},
        CommandLine {{"--outputs", "7"}, 2, "", "the value \"7\" of --outputs is not valid"},
        CommandLine {{"stray"}, 2, "", "unexpected argument stray"}),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return "line" + std::to_string(info.index); });

// The program on a free port of the loopback address, its program folder a
// folder of the test's own.
class SimSourceProgram : public ::testing::Test {
protected:
    // Ends the program before the members go, so that the folder is not removed under a running
    // process. If the test has already ended it, there is nothing left to do.
    ~SimSourceProgram() override
    {
        program.kill();
        program.waitForFinished(5000);
    }

    void start(const QStringList& options = {})
    {
        // Starts from the environment of the test, so that whatever the program needs from it
        // stays, and replaces only its home folder. It has to be set before the start.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HARLO_HOME"), QString::fromStdString(folder.path().string()));
        program.setProcessEnvironment(environment);
        // Port 0 lets the system choose, so that runs side by side do not collide; the banner
        // tells which port it was.
        program.start(QStringLiteral(HARLO_SIMSOURCE_PATH), QStringList {"--port", "0"} + options);
        ASSERT_TRUE(program.waitForStarted(5000));
        ASSERT_TRUE(program.waitForReadyRead(5000));
        const QString banner = QString::fromUtf8(program.readLine()).trimmed();
        const auto match = QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$")).match(banner);
        ASSERT_TRUE(match.hasMatch()) << banner.toStdString();
        port = quint16(match.captured(1).toUInt());
        // From here on waitForReadyRead waits for standard error, which logged() relies on. The
        // switch comes after the banner, which is read from standard output.
        program.setReadChannel(QProcess::StandardError);
    }

    void connectClient(QTcpSocket& client)
    {
        // A connection being made does not mean that the program serves this client: one that is
        // refused gets this far too.
        client.connectToHost(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(client.waitForConnected(5000));
    }

    static void send(QTcpSocket& client, const QByteArray& bytes)
    {
        client.write(bytes);
        // Waits until the system has taken all the bytes. The limit is for each wait, not for the
        // whole, so a large send may take longer.
        while (client.bytesToWrite() > 0)
            ASSERT_TRUE(client.waitForBytesWritten(10000));
    }

    // The answer to a query, without its line feed.
    static std::string query(QTcpSocket& client, const QByteArray& line)
    {
        // The answer may come in pieces, so it waits for a whole line. On a time-out it returns a
        // text that no expected answer equals, instead of hanging.
        send(client, line + '\n');
        while (!client.canReadLine())
            if (!client.waitForReadyRead(10000))
                return "(no answer)";
        return client.readLine().trimmed().toStdString();
    }

    // True once the log on standard error has a line with `text`.
    bool logged(const QString& text)
    {
        for (;;) {
            // Reading takes the bytes out of the process, so they are gathered in log. A text that
            // comes in two pieces, or came in during an earlier call, is still found. It gives up
            // after 5 seconds without new output.
            log += QString::fromUtf8(program.readAllStandardError());
            if (log.contains(text))
                return true;
            if (!program.waitForReadyRead(5000))
                return false;
        }
    }

    // Declared before program, so that it is destroyed after it.
    testing::TempFolder folder;
    QProcess program;
    quint16 port = 0;
    QString log;
};

TEST_F(SimSourceProgram, ASecondClientIsRefusedWithALoggedLine)
{
    start();
    QTcpSocket first;
    connectClient(first);
    // The answer proves that the first client is being served before the second one comes.
    EXPECT_EQ(query(first, "*idn?"), "NORVALE,SIM-G100,SN10042,2.01");
    QTcpSocket second;
    connectClient(second);
    // Noted at once, because a socket that has been disconnected no longer knows its local port.
    const quint16 secondPort = second.localPort();
    // The refusal may already have been noticed, and waitForDisconnected returns false on a socket
    // that is no longer connected, so the state is looked at first.
    EXPECT_TRUE(second.state() == QAbstractSocket::UnconnectedState || second.waitForDisconnected(5000));
    EXPECT_TRUE(logged(QStringLiteral("refused the client 127.0.0.1:%1: 127.0.0.1:%2 is connected")
                           .arg(secondPort)
                           .arg(first.localPort())))
        << log.toStdString();
    EXPECT_EQ(query(first, "*opc?"), "1") << "the first client is served on";
}

TEST_F(SimSourceProgram, VerboseLogsEachCommandAndAnswer)
{
    start({"--verbose"});
    QTcpSocket client;
    connectClient(client);
    // This command has no answer to wait for. The query after it does, and its answer shows that
    // both have been handled.
    send(client, "outp 1\n");
    EXPECT_EQ(query(client, "*idn?;outp?"), "NORVALE,SIM-G100,SN10042,2.01;1");
    // Both lines are looked for as one text, which also checks their order and that nothing is
    // logged between them.
    EXPECT_TRUE(logged(QStringLiteral("harlo_simsource: received \"outp 1\"\n"
                                      "harlo_simsource: received \"*idn?;outp?\", answered "
                                      "\"NORVALE,SIM-G100,SN10042,2.01;1\\n\"\n")))
        << log.toStdString();
}

TEST_F(SimSourceProgram, SurvivesA200MiBLineAndKeepsAnswering)
{
    start();
    QTcpSocket client;
    connectClient(client);
    // 1 << 20 is 1048576 bytes; 200 of these without a line feed make one line of 209715200 bytes.
    const QByteArray chunk(1 << 20, 'A');
    for (int mebibyte = 0; mebibyte < 200; ++mebibyte)
        send(client, chunk);
    send(client, "\n");
    EXPECT_EQ(query(client, "*idn?"), "NORVALE,SIM-G100,SN10042,2.01");
    // One error stands for the whole line, however many pieces it came in: the next query finds
    // the queue empty.
    EXPECT_EQ(query(client, "syst:err?"), "-363,\"Input buffer overrun\"");
    EXPECT_EQ(query(client, "syst:err?"), "0,\"No error\"");
}

// The simulated card of the program folder samples what the program puts
// out, and its own signal once the program has ended.
TEST_F(SimSourceProgram, TheSimulatedCardOfItsProgramFolderFollowsIt)
{
    start();
    BenchSignal card(SimSignalSettings(), folder.path() / Paths::SimBenchFile); // 230 V, 50 Hz
    // At this moment a 60 Hz sine is at 0.0013 * 60 * 360 = 28.08 degrees and a 50 Hz one at 23.4,
    // so the values are well away from zero and tell the two frequencies apart.
    const double t = 0.0013;
    QTcpSocket client;
    connectClient(client);
    // The answer to *opc? comes last, so the output has been changed before the card is refreshed.
    EXPECT_EQ(query(client, "volt 120;:freq 60;:outp 1;*opc?"), "1");
    card.refresh();
    EXPECT_NEAR(card.value(0, t), testing::sineAt(120, 60, 0, t), 1e-3);
    EXPECT_NEAR(card.value(1, t), testing::sineAt(5, 60, 0, t), 1e-3);

    EXPECT_EQ(query(client, "outp 0;*opc?"), "1");
    card.refresh();
    EXPECT_EQ(card.value(0, t), 0.0);
    EXPECT_EQ(card.value(1, t), 0.0);

    // A kill leaves the program no chance to tidy up its bench file, so the card has to notice
    // that the source is gone.
    program.kill();
    ASSERT_TRUE(program.waitForFinished(5000));
    card.refresh();
    EXPECT_NEAR(card.value(0, t), testing::sineAt(230, 50, 0, t), 1e-3);
}

} // namespace
} // namespace harlo
