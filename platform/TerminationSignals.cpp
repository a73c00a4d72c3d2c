#include "TerminationSignals.h"

#include "ExitCodes.h"
#include "ProgramEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace harlo {
namespace {

constexpr std::array<int, 3> Taken = {SIGTERM, SIGHUP, SIGINT};
// How long the end at a signal waits on the source's end commands, all told:
// a source that does not answer must not hold up a shutdown.
constexpr uint32_t OutsideWaitMs = 2000;

// The pipe's ends; the handler writes to the second.
int pipeEnds[2] = {-1, -1};
TerminationSignals::Handler handOn;
// The signals whose handler is ours (those not ignored at start).
std::array<bool, Taken.size()> handled{};
// Signals taken so far, counted in the handler (up to a bound).
volatile std::sig_atomic_t received = 0;

extern "C" void writeSignalNumber(int signal)
{
    const int savedErrno = errno;
    if (received < 100)
        received = received + 1;
    if (received >= 2) {
        // The end under way writes its records, then waits no more on the
        // source.
        ProgramEnd::cutOutsideWaits();
    }
    // A program whose event loop never took the first signals is ended as
    // it would be without these handlers, from the third on; never while a
    // test makes its records, which the event loop may hold up for a
    // block's analysis: the end it takes the first signal to writes them.
    if (received >= 3 && !ProgramEnd::closing() && !ProgramEnd::recordsUnderWay()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal to hand on.
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

bool ignoredAtStart(int signal)
{
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Only the first signal is handed on; the handler tells the end under way
// of the ones after it.
bool handedOn = false;

void readSignals()
{
    unsigned char number = 0;
    int first = 0;
    while (read(pipeEnds[0], &number, 1) == 1)
        if (first == 0)
            first = number;
    if (first == 0 || handedOn)
        return;
    handedOn = true;
    if (handOn)
        handOn(first);
}

} // namespace

bool TerminationSignals::install(Handler onSignal, std::string& problem)
{
    if (pipeEnds[0] >= 0) {
        problem = "the signal handlers are installed already";
        return false;
    }
    if (!QCoreApplication::instance()) {
        problem = "the program has no event loop to take the signals into";
        return false;
    }
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        problem = std::strerror(errno);
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    handOn = std::move(onSignal);
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { readSignals(); });
    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Taken.size(); ++i)
        handled[i] = !ignoredAtStart(Taken[i]) && sigaction(Taken[i], &action, nullptr) == 0;
    return true;
}

void TerminationSignals::endProgram(int signal)
{
    ProgramEnd::boundOutsideWaits(OutsideWaitMs);
    ProgramEnd::nowTelling(ExitBySignal + signal, [signal](const std::string& closed) {
        std::string line = QCoreApplication::applicationName().toStdString() + ": ended by " + name(signal);
        if (!closed.empty())
            line += "; " + closed;
        std::fprintf(stderr, "%s.\n", line.c_str());
        std::fflush(stderr);
    });
}

std::string TerminationSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    default: return "signal " + std::to_string(signal);
    }
}

} // namespace harlo
