#pragma once

namespace harlo {

// Exit codes of the main program.
enum ExitCode : int {
    ExitNormal = 0,
    ExitStartUpStopped = 1,    // start-up ended early (no card file, no database, run mode refused)
    ExitUnattendedFailed = 2,  // an unattended run could not go on
};

// Thrown to end the program at once, without the unload steps of its windows.
// The frame catches it where it called the code that threw: start-up returns
// the code from main, and a handler of the running program leaves the event
// loop with it. Throw it only from code that the frame calls, never from a
// slot of one's own.
struct EndProgram {
    int exitCode;
};

} // namespace harlo
