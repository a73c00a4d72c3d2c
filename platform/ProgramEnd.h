#pragma once

#include "ExitCodes.h"

#include <stdexcept>

namespace harlo {

// The end of the program after a fatal message (a driver error, a card that
// does not work, an operator's No to a card mismatch). The program ends
// through the installed handler: std::exit by default, while tests install
// throwProgramEndRequested so that the end can be observed and the test goes
// on.
class ProgramEnd {
public:
    using Handler = void (*)(int exitCode);

    [[noreturn]] static void now(int exitCode = ExitFailed);
    // nullptr restores std::exit.
    static void install(Handler handler);
};

class ProgramEndRequested : public std::runtime_error {
public:
    explicit ProgramEndRequested(int exitCode);
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// A handler for tests: throws ProgramEndRequested.
[[noreturn]] void throwProgramEndRequested(int exitCode);

} // namespace harlo
