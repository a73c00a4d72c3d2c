#pragma once

// A whole live test through the analysis session, in virtual time: the
// session's clock moves on by one window after each block, so a test of
// hours runs as fast as the analysis and the data file allow, and no block
// is ever late.

#include "BenchSignals.h"

#include <cstdint>
#include <filesystem>

namespace harlo::bench {

struct LiveTestResult {
    int32_t result = 0;        // 0, or the negative code that stopped the test
    int32_t blocks = 0;        // blocks handed to the session
    int32_t accepted = 0;
    int32_t late = 0;
    int32_t withoutVoltage = 0; // flicker blocks refused for want of a voltage signal
    double wallSeconds = 0.0;  // from the session's start to its end
    double cpuSeconds = 0.0;   // the process's CPU time over the same span
    double testSeconds = 0.0;  // the test's own duration: blocks x window
    // Resident memory at the end of the test less that after its first
    // minute: what the session holds that grows with the test's length.
    double memoryGrowthMiB = 0.0;
};

// Runs every block of the test the header describes (with its offset or
// settling blocks), writing the data file at `dataFile`.
LiveTestResult runLiveTest(const FileHeader& header, const BlockPool& pool, const std::filesystem::path& dataFile);

// The resident memory of this process.
double residentMiB();

} // namespace harlo::bench
