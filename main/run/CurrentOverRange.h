#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <cstdint>
#include <string>

namespace harlo {

// The windows of a live harmonics test whose current lay beyond every range
// it scans, phase by phase, as the analysis marks them, among the windows
// the test judges. Such a window is analysed on the highest of those ranges
// and judged as ever: the operator is told while the test runs and in the
// note kept beside its verdict, which says whether the converter clipped
// the samples the results rest on, and else which range's usable peak the
// current passed: the card's highest, the highest of fewer ranges than the
// card has, or the one range the test scans.
class CurrentOverRange {
public:
    // A new session: nothing counted.
    void reset();
    // One window the analysis took in time, numbered `window` as the test
    // numbers its windows: the settling windows before the first it judges
    // (numbered below 1) are not counted. `lastPhase` 0 for one phase, else 2.
    void count(const harlo_output& output, int32_t window, int lastPhase);
    bool any() const;

    // What the status line adds while the test runs; empty while no window
    // was over range.
    std::string runningText() const;
    // The note of the test's record; empty while no window was over range.
    // `allRanges`: the test scans every current range (else one).
    std::string note(bool allRanges) const;

private:
    std::string cause(bool allRanges) const;

    std::array<int32_t, HARLO_PHASES> overRange_{};
    int32_t windows_ = 0;
    bool clipped_ = false;
    float rangePeak_ = 0.0f; // A, of the range the first window over range was analysed on
    int range_ = 0;          // that range: 1 low, 2 middle, 3 high
};

} // namespace harlo
