#include "ProgramEnd.h"

#include "Clock.h"

#include <atomic>
#include <cstdlib>
#include <optional>
#include <utility>

namespace harlo {
namespace {

ProgramEnd::Handler installedHandler = nullptr;

struct Ending {
    ProgramEnd::Closing closing;
    bool begun = false;
    std::string cause;
    // The tick after which the closing waits no more on the outside.
    std::optional<uint32_t> outsideDeadline;
};

Ending& ending()
{
    static Ending state;
    return state;
}

// Both are read or set in a signal handler: lock-free, and not behind the
// first-use guard of a function's static.
std::atomic<bool> outsideCut{false};
std::atomic<bool> closingNow{false};
std::atomic<int> recordsMade{0};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// An end that a test's handler observed is over: the test goes on with a
// program that is not ending.
void forgetEnd()
{
    Ending& state = ending();
    state.begun = false;
    state.cause.clear();
    state.outsideDeadline.reset();
    outsideCut = false;
}

[[noreturn]] void endWith(int exitCode)
{
    if (installedHandler) {
        try {
            installedHandler(exitCode);
        } catch (...) {
            forgetEnd();
            throw;
        }
    }
    // A handler that returns must not let the caller go on past a fatal error.
    std::exit(exitCode);
}

// How many tellings run where nobody is to answer them.
int quietTellings = 0;

// The cause of an end asked for while the work is closed goes where no one
// has to answer it: the first end's message is the one shown.
void tellQuietly(const ProgramEnd::Telling& tell)
{
    if (!tell)
        return;
    struct Quiet {
        Quiet() { ++quietTellings; }
        ~Quiet() { --quietTellings; }
    } quiet;
    try {
        tell({});
    } catch (...) {
        // Its own error cannot stop the closing it interrupts.
    }
}

} // namespace

void ProgramEnd::now(int exitCode) { nowTelling(exitCode, {}); }

void ProgramEnd::nowTelling(int exitCode, const Telling& tell, const std::string& cause)
{
    if (closingNow) {
        tellQuietly(tell);
        throw ClosingCut{};
    }
    ending().begun = true;
    ending().cause = cause;
    const std::string closed = closeWork();
    if (tell)
        tell(closed);
    endWith(exitCode);
}

void ProgramEnd::install(Handler handler) { installedHandler = handler; }

std::string ProgramEnd::closeWork()
{
    Ending& state = ending();
    if (closingNow || !state.closing)
        return {};
    closingNow = true;
    std::string closed;
    try {
        closed = state.closing();
    } catch (...) {
        // The end goes on: what failed to close has told its own error.
    }
    closingNow = false;
    return closed;
}

bool ProgramEnd::begun() { return ending().begun; }

const std::string& ProgramEnd::cause() { return ending().cause; }

bool ProgramEnd::tellingQuietly() { return quietTellings > 0; }

bool ProgramEnd::closing() { return closingNow.load(std::memory_order_relaxed); }

void ProgramEnd::boundOutsideWaits(uint32_t milliseconds)
{
    ending().outsideDeadline = Clock::instance().tickCount() + milliseconds;
}

void ProgramEnd::cutOutsideWaits() noexcept { outsideCut.store(true, std::memory_order_relaxed); }

bool ProgramEnd::outsideWaitsOver()
{
    if (outsideCut.load(std::memory_order_relaxed))
        return true;
    const std::optional<uint32_t>& deadline = ending().outsideDeadline;
    // Ticks wrap: the deadline has passed once it lies behind, within half
    // the counter's range.
    return deadline && Clock::elapsed(*deadline, Clock::instance().tickCount()) < UINT32_MAX / 2;
}

ProgramEnd::RecordsUnderWay::RecordsUnderWay() { ++recordsMade; }
ProgramEnd::RecordsUnderWay::~RecordsUnderWay() { --recordsMade; }
bool ProgramEnd::recordsUnderWay() noexcept { return recordsMade.load(std::memory_order_relaxed) > 0; }

ProgramEnd::WorkUnderWay::WorkUnderWay(Closing closing) : previous_(std::exchange(ending().closing, std::move(closing)))
{
}

ProgramEnd::WorkUnderWay::~WorkUnderWay() { ending().closing = std::move(previous_); }

ProgramEndRequested::ProgramEndRequested(int exitCode)
    : std::runtime_error("the program was ended with exit code " + std::to_string(exitCode)), exitCode_(exitCode)
{
}

void throwProgramEndRequested(int exitCode) { throw ProgramEndRequested(exitCode); }

} // namespace harlo
