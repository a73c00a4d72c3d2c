#pragma once

namespace harlo {

// Exit codes of the main program. Where the program ends at once it does so
// through ProgramEnd::now (platform), without the unload steps of its windows.
enum ExitCode : int {
    ExitNormal = 0,
    ExitStartUpStopped = 1,   // start-up ended early (no card file, no database, run mode refused)
    ExitUnattendedFailed = 2, // an unattended run could not go on
    ExitBadCommandLine = 2,   // a command line not understood (the usual code of a usage error)
    // 3: a message box that nobody could answer (scripted or offscreen); the
    // prompt layer ends the program with it (Prompt, platform).
};

} // namespace harlo
