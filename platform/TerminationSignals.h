#pragma once

#include <functional>
#include <string>

namespace harlo {

// SIGTERM, SIGHUP and SIGINT taken into the event loop. The handler does
// nothing but write the signal's number into a pipe; a notifier on the pipe
// hands the signal on in the event loop, where anything may be done, also
// while a long loop lets events run. Once a signal is handed on, the next
// ends the program at once, as it would without these handlers. A signal
// that the program was started with ignored (SIGHUP under nohup) stays
// ignored.
class TerminationSignals {
public:
    using Handler = std::function<void(int signal)>;

    // Installs the handlers once, in a program with its Qt application;
    // `onSignal` runs in the event loop for the signal taken. False, with
    // why in `problem`, when they cannot be installed (a second time, or no
    // pipe can be made): the signals then end the program as before.
    static bool install(Handler onSignal, std::string& problem);

    // The program's end at a signal: the work under way is closed
    // (ProgramEnd), the program says on standard error which signal ended
    // it and what it closed, and ends with 128 + the signal's number.
    [[noreturn]] static void endProgram(int signal);

    // "SIGTERM", "SIGHUP", "SIGINT"; "signal N" for another.
    static std::string name(int signal);
};

} // namespace harlo
