#pragma once

#include "ExitCodes.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace harlo {

// The end of the program after a fatal message (a driver error, a card that
// does not work, an operator's No to a card mismatch), a signal or a
// message that nobody answers. The program ends through the installed
// handler: std::exit by default, while tests install
// throwProgramEndRequested so that the end can be observed and the test goes
// on.
//
// Whatever ends the program first closes the work under way (the running
// test, which is recorded as aborted), so that the program never ends with
// a record left open.
class ProgramEnd {
public:
    using Handler = void (*)(int exitCode);
    // Closes the work under way; says what it closed ("test 5 ..."), empty
    // when nothing was under way.
    using Closing = std::function<std::string()>;

    // Says why the program ends, given what the closing closed.
    using Telling = std::function<void(const std::string& closed)>;

    // Closes the work under way, then ends with `exitCode`. An end asked for
    // while the work is being closed ends with the code of the first.
    [[noreturn]] static void now(int exitCode = ExitFailed);
    // The same end for one that tells why: `tell` runs once the work is
    // closed (its records complete before anyone is asked to read the
    // message), and the program then ends.
    [[noreturn]] static void nowTelling(int exitCode, const Telling& tell);
    // nullptr restores std::exit.
    static void install(Handler handler);

    // Closes the work under way now. What was closed, empty when nothing was
    // under way (or it is being closed already); the closing's own errors
    // are its own, and never keep the program from ending.
    static std::string closeWork();

    // While one lives its closing is the work under way that an end closes;
    // the one before it is restored when it goes.
    class WorkUnderWay {
    public:
        explicit WorkUnderWay(Closing closing);
        ~WorkUnderWay();
        WorkUnderWay(const WorkUnderWay&) = delete;
        WorkUnderWay& operator=(const WorkUnderWay&) = delete;

    private:
        Closing previous_;
    };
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
