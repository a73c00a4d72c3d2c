#pragma once

#include "ExitCodes.h"

#include <cstdint>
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

    // Thrown where an end is asked for while the work is being closed (the
    // closing's own card stop fails as the card has gone): the closing that
    // catches it records what it can without what failed, and the first end
    // goes on to tell its own cause. Not an std::exception, so that nothing
    // on its way takes it for an error to report.
    struct ClosingCut {};

    // Closes the work under way, then ends with `exitCode`. An end asked for
    // while the work is being closed is told where nobody has to answer it
    // (tellingQuietly) and cuts the closing short (ClosingCut); the first
    // end keeps its code and its message.
    [[noreturn]] static void now(int exitCode = ExitFailed);
    // The same end for one that tells why: `tell` runs once the work is
    // closed (its records complete before anyone is asked to read the
    // message), and the program then ends. `cause`, where the message gives
    // one, is why the work closed ends, for its records (cause()).
    [[noreturn]] static void nowTelling(int exitCode, const Telling& tell, const std::string& cause = {});
    // nullptr restores std::exit.
    static void install(Handler handler);

    // Closes the work under way now. What was closed, empty when nothing was
    // under way (or it is being closed already); the closing's own errors
    // are its own, and never keep the program from ending.
    static std::string closeWork();

    // True from the moment an end begins: no new work (a command group)
    // starts while the work is closed and the cause is told.
    static bool begun();
    // Why the end under way ends the work, as its message says it; empty
    // where it gave none (a signal, a message nobody answered) or no end is
    // under way.
    static const std::string& cause();

    // The closing waits on what lies outside the program (the source's end
    // commands) at most `milliseconds` from now on the installed clock: a
    // signal's end is not held up by a source that does not answer.
    static void boundOutsideWaits(uint32_t milliseconds);
    // Ends those waits at once (a second signal): safe inside a signal
    // handler.
    static void cutOutsideWaits() noexcept;
    // Whether a wait on the outside is to end now.
    static bool outsideWaitsOver();
    // True while the work under way is being closed.
    static bool closing();
    // True while the cause of an end asked for during the closing is told:
    // its messages are written out, not shown (NobodyAnswers).
    static bool tellingQuietly();

    // While one lives, a test is making its records (from its start to its
    // written records): no signal ends the program before the closing has
    // written them, however many come before the event loop takes the
    // first.
    class RecordsUnderWay {
    public:
        RecordsUnderWay();
        ~RecordsUnderWay();
        RecordsUnderWay(const RecordsUnderWay&) = delete;
        RecordsUnderWay& operator=(const RecordsUnderWay&) = delete;
    };
    // Whether any lives: safe inside a signal handler.
    static bool recordsUnderWay() noexcept;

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
