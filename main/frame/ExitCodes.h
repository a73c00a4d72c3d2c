#pragma once

namespace harlo {

// Exit codes of the main program. Where the program ends at once it does so
// through ProgramEnd::now (platform), without the unload steps of its windows.
enum ExitCode : int {
    ExitNormal = 0,
    ExitStartUpStopped = 1,   // start-up ended early (no card file, no database, run mode refused)
    ExitUnattendedFailed = 2, // an unattended run could not go on
};

} // namespace harlo
