#include "ProgramEnd.h"

#include <cstdlib>
#include <string>

namespace harlo {
namespace {
ProgramEnd::Handler installedHandler = nullptr;
} // namespace

void ProgramEnd::now(int exitCode)
{
    if (installedHandler)
        installedHandler(exitCode);
    // A handler that returns must not let the caller go on past a fatal error.
    std::exit(exitCode);
}

void ProgramEnd::install(Handler handler) { installedHandler = handler; }

ProgramEndRequested::ProgramEndRequested(int exitCode)
    : std::runtime_error("the program was ended with exit code " + std::to_string(exitCode)), exitCode_(exitCode)
{
}

void throwProgramEndRequested(int exitCode) { throw ProgramEndRequested(exitCode); }

} // namespace harlo
