#include "TerminationSignals.h"

#include "ProgramEnd.h"

#include <QCoreApplication>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harlo {
namespace {

void (*disposition(int signal))(int)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

// The handlers are installed once in a process: this one test takes them
// through a program's life. A signal comes to the event loop, not into the
// middle of what runs when it arrives; the next one ends the program as it
// would without the handlers; a signal ignored at the start stays ignored
// (SIGINT of a job started in the background, SIGHUP under nohup).
TEST(TerminationSignals, ASignalIsHandedOnInTheEventLoopOnce)
{
    std::signal(SIGINT, SIG_IGN);
    std::vector<int> handedOn;
    std::string problem;
    ASSERT_TRUE(TerminationSignals::install([&](int signal) { handedOn.push_back(signal); }, problem)) << problem;
    EXPECT_EQ(disposition(SIGINT), SIG_IGN);
    EXPECT_NE(disposition(SIGTERM), SIG_DFL);

    std::raise(SIGHUP);
    EXPECT_TRUE(handedOn.empty()) << "nothing runs inside the signal handler";
    QCoreApplication::processEvents();
    EXPECT_EQ(handedOn, std::vector<int>{SIGHUP});
    EXPECT_EQ(disposition(SIGTERM), SIG_DFL) << "a second signal ends the program at once";
    EXPECT_EQ(disposition(SIGHUP), SIG_DFL);
    EXPECT_EQ(disposition(SIGINT), SIG_IGN);

    EXPECT_FALSE(TerminationSignals::install([](int) {}, problem));
    EXPECT_EQ(problem, "the signal handlers are installed already");
    std::signal(SIGINT, SIG_DFL);
}

// The end at a signal closes the running test, says so after the signal's
// name, and ends with 128 + the signal's number, also when the closing meets
// a fatal error of its own (a card error as the card is stopped).
TEST(TerminationSignals, TheEndAtASignalClosesTheWorkAndKeepsTheSignalsCode)
{
    ProgramEnd::install(throwProgramEndRequested);
    const struct {
        const char* what;
        bool closingEnds;
        int code;
        // What is written; nullptr where the program ends inside the closing.
        const char* written;
    } cases[] = {
        {"a test running", false, 143, "harlo_platform_qt: ended by SIGTERM; test 5 was recorded as aborted.\n"},
        {"an end asked for while closing", true, 143, nullptr},
    };
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("harlo_platform_qt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int closings = 0;
        const ProgramEnd::WorkUnderWay test([&] {
            ++closings;
            if (c.closingEnds)
                ProgramEnd::now(ExitFailed);
            return std::string("test 5 was recorded as aborted");
        });
        ::testing::internal::CaptureStderr();
        int code = -1;
        try {
            TerminationSignals::endProgram(SIGTERM);
        } catch (const ProgramEndRequested& ended) {
            code = ended.exitCode();
        }
        const std::string written = ::testing::internal::GetCapturedStderr();
        if (c.written) {
            EXPECT_EQ(written, c.written);
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(closings, 1);
    }
    QCoreApplication::setApplicationName(name);
    ProgramEnd::install(nullptr);
}

TEST(TerminationSignals, EachSignalIsNamed)
{
    EXPECT_EQ(TerminationSignals::name(SIGTERM), "SIGTERM");
    EXPECT_EQ(TerminationSignals::name(SIGHUP), "SIGHUP");
    EXPECT_EQ(TerminationSignals::name(SIGINT), "SIGINT");
    EXPECT_EQ(TerminationSignals::name(SIGUSR1), "signal " + std::to_string(SIGUSR1));
}

} // namespace
} // namespace harlo
