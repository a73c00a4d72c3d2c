#pragma once

namespace harlo {

// The exit codes of every program of the system, one meaning each, so that a
// script that runs any of them reads the outcome the same way. Why a program
// did not do its work is told in its message (on standard error when no one
// sees its windows); the code only says whether it did.
enum ExitCode : int {
    // The work was done, or the operator ended the program.
    ExitNormal = 0,
    // The work was not done: start-up stopped, a fatal error, a file not
    // written, an unattended test that could not start or ended aborted, a
    // message that nobody could answer.
    ExitFailed = 1,
    // The command line was not understood (the usual code of a usage error).
    ExitBadCommandLine = 2,
    // Ended by a signal: this plus the signal's number, as a shell reports a
    // program that a signal ended.
    ExitBySignal = 128,
};

// The lines of every program's --help that list the codes; the README
// holds the same lines.
inline constexpr const char* ExitCodesHelp =
    "Exit codes:\n"
    "  0  the work was done, or the operator ended the program\n"
    "  1  the work was not done; a message says why (start-up stopped, a fatal\n"
    "     error, a file not written, an unattended test that could not start or\n"
    "     ended aborted, a message that nobody could answer)\n"
    "  2  the command line was not understood\n"
    "  128+N  ended by signal N (129 SIGHUP, 130 SIGINT, 143 SIGTERM)\n";

} // namespace harlo
