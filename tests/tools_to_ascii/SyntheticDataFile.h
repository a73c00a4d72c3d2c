#pragma once

// Test data files that the analysis library writes in a live test of a
// synthesised signal, every window kept: what the converter is given.

#include "FileHeader.h"
#include "SignalSynthesiser.h"

#include <cstdint>
#include <filesystem>

namespace harlo::testing {

struct SyntheticFile {
    FileHeader header;
    sim::SignalContent signal;
    int32_t blocks = 0; // settling blocks included
};

// 230 V with I1 = 2 A and I3 = 5 A on every phase, judged against the
// Class A limits (order 3: 2.30 A); the setup does not show the fundamental. A window passes up to 200 % of the
// limit under Class A's 200 % rule, so 5 A fails every window on its
// current.
inline constexpr double FundamentalAmps = 2.0;
inline constexpr double Harm3Amps = 5.0;
SyntheticFile harmonicsTest(int phases, int32_t windows);
// 230 V modulated by 0.722 % rectangular, 110 changes a minute, 1 A.
SyntheticFile flickerTest(int phases, int hz, int32_t windows);

// What a live flicker test showed after its last block.
struct LiveFlicker {
    harlo_output_f output{};
    harlo_stats_f stats{};
};

// Runs the blocks through a session on a virtual clock; the first block is
// stamped 9:05:00 on the lab's clock. Returns the session's end code. A
// flicker test leaves its last results in `live` when one is given.
int32_t writeDataFile(const SyntheticFile& test, const std::filesystem::path& dataFile, LiveFlicker* live = nullptr);

} // namespace harlo::testing
