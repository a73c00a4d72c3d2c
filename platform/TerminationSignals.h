#pragma once

#include <functional>
#include <string>

namespace harlo {

// SIGTERM, SIGHUP and SIGINT taken into the event loop. The handler does
// nothing but write the signal's number into a pipe; a notifier on the pipe
// hands the first signal on in the event loop, where anything may be done,
// also while a long loop lets events run. The end that follows writes its
// records whatever comes after: a second signal (a terminal's Ctrl-C
// reaches a program twice under `timeout`) only cuts what waits on the
// outside (ProgramEnd::cutOutsideWaits), and a third ends a program that
// is not closing its work at once, as it would end without these handlers.
// A signal that the program was started with ignored (SIGHUP under nohup)
// stays ignored.
class TerminationSignals {
public:
    using Handler = std::function<void(int signal)>;

    // Installs the handlers once, in a program with its Qt application;
    // `onSignal` runs in the event loop for the signal taken. False, with
    // why in `problem`, when they cannot be installed (a second time, or no
    // pipe can be made): the signals then end the program as before.
    static bool install(Handler onSignal, std::string& problem);

    // The program's end at a signal: the work under way is closed
    // (ProgramEnd), waiting on the outside for a short while at most, the
    // program says on standard error which signal ended it and what it
    // closed, and ends with 128 + the signal's number.
    [[noreturn]] static void endProgram(int signal);

    // "SIGTERM", "SIGHUP", "SIGINT"; "signal N" for another.
    static std::string name(int signal);
};

} // namespace harlo
