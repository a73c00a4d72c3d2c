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
// middle of what runs when it arrives, and only the first is handed on; the
// second cuts the end's waits on the outside at once, from the handler, so
// that it cannot cut the records the end writes; the third ends a program
// that is not closing its work as it would end without the handlers, but
// none ends one whose test makes its records before its event loop takes
// the first signal (a flicker block's analysis holds it up). A signal
// ignored at the start stays ignored (SIGINT of a job started in the
// background, SIGHUP under nohup).
TEST(TerminationSignals, TheFirstSignalIsHandedOnInTheEventLoopAndTheSecondCutsTheWaitsOnTheOutside)
{
    std::signal(SIGINT, SIG_IGN);
    std::vector<int> handedOn;
    std::string problem;
    ASSERT_TRUE(TerminationSignals::install([&](int signal) { handedOn.push_back(signal); }, problem)) << problem;
    EXPECT_EQ(disposition(SIGINT), SIG_IGN);
    const auto ours = disposition(SIGTERM);
    EXPECT_NE(ours, SIG_DFL);

    std::raise(SIGHUP);
    EXPECT_TRUE(handedOn.empty()) << "nothing runs inside the signal handler";
    QCoreApplication::processEvents();
    EXPECT_EQ(handedOn, std::vector<int>{SIGHUP});
    EXPECT_FALSE(ProgramEnd::outsideWaitsOver());

    {
        const ProgramEnd::RecordsUnderWay test;
        std::raise(SIGTERM);
        EXPECT_TRUE(ProgramEnd::outsideWaitsOver()) << "a second signal cuts the waits at once";
        std::raise(SIGTERM);
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        EXPECT_TRUE(ProgramEnd::recordsUnderWay()) << "the program lives on to write the test's records";
    }
    EXPECT_FALSE(ProgramEnd::recordsUnderWay());
    QCoreApplication::processEvents();
    EXPECT_EQ(handedOn, std::vector<int>{SIGHUP}) << "only the first signal is handed on";
    EXPECT_EQ(disposition(SIGTERM), ours);
    EXPECT_EQ(disposition(SIGHUP), ours);
    EXPECT_EQ(disposition(SIGINT), SIG_IGN);

    EXPECT_EXIT(std::raise(SIGTERM), ::testing::KilledBySignal(SIGTERM), "")
        << "from the third on, a signal ends a program that makes no records";

    EXPECT_FALSE(TerminationSignals::install([](int) {}, problem));
    EXPECT_EQ(problem, "the signal handlers are installed already");
    std::signal(SIGINT, SIG_DFL);
    // The test's end of the program is over, and the waits are whole again.
    ProgramEnd::install(throwProgramEndRequested);
    EXPECT_THROW(ProgramEnd::now(ExitFailed), ProgramEndRequested);
    ProgramEnd::install(nullptr);
    EXPECT_FALSE(ProgramEnd::outsideWaitsOver());
}

// The end at a signal closes the running test, says so after the signal's
// name, and ends with 128 + the signal's number, also when the closing meets
// a fatal error of its own (a card error as the card is stopped), which
// cuts the closing short but not the signal's message.
TEST(TerminationSignals, TheEndAtASignalClosesTheWorkAndKeepsTheSignalsCode)
{
    ProgramEnd::install(throwProgramEndRequested);
    const struct {
        const char* what;
        bool closingEnds;
        int code;
        const char* written;
    } cases[] = {
        {"a test running", false, 143, "harlo_platform_qt: ended by SIGTERM; test 5 was recorded as aborted.\n"},
        {"an end asked for while closing", true, 143,
         "harlo_platform_qt: ended by SIGTERM; test 5 was recorded as aborted.\n"},
    };
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("harlo_platform_qt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int closings = 0;
        const ProgramEnd::WorkUnderWay test([&] {
            ++closings;
            if (c.closingEnds) {
                try {
                    ProgramEnd::now(ExitFailed);
                } catch (const ProgramEnd::ClosingCut&) {
                }
            }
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
        EXPECT_EQ(written, c.written);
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
