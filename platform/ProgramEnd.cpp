#include "ProgramEnd.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace harlo {
namespace {

ProgramEnd::Handler installedHandler = nullptr;

struct Ending {
    ProgramEnd::Closing closing;
    bool closingNow = false;
    // The code of the end that is closing the work, which a second end
    // asked for meanwhile keeps.
    std::optional<int> exitCode;
};

Ending& ending()
{
    static Ending state;
    return state;
}

[[noreturn]] void endWith(int exitCode)
{
    if (installedHandler)
        installedHandler(exitCode);
    // A handler that returns must not let the caller go on past a fatal error.
    std::exit(exitCode);
}

} // namespace

void ProgramEnd::now(int exitCode) { nowTelling(exitCode, {}); }

void ProgramEnd::nowTelling(int exitCode, const Telling& tell)
{
    Ending& state = ending();
    if (state.closingNow)
        endWith(state.exitCode.value_or(exitCode));
    state.exitCode = exitCode;
    const std::string closed = closeWork();
    state.exitCode.reset();
    if (tell)
        tell(closed);
    endWith(exitCode);
}

void ProgramEnd::install(Handler handler) { installedHandler = handler; }

std::string ProgramEnd::closeWork()
{
    Ending& state = ending();
    if (state.closingNow || !state.closing)
        return {};
    // A closing that ends the program itself ends it with the first code.
    state.closingNow = true;
    std::string closed;
    try {
        closed = state.closing();
    } catch (...) {
        // The end goes on: what failed to close has told its own error.
    }
    state.closingNow = false;
    return closed;
}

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
