#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <cstdint>
#include <string>

namespace harlo {

// The windows of a live harmonics test whose current lay beyond every range
// of the card, phase by phase, as the analysis marks them. Such a window is
// judged as ever, on samples the converter clipped: the operator is told
// while the test runs and in the note kept beside its verdict.
class CurrentOverRange {
public:
    // A new session: nothing counted.
    void reset();
    // One window the analysis took; `lastPhase` 0 for one phase, else 2.
    void count(const harlo_output& output, int lastPhase);
    bool any() const;

    // What the status line adds while the test runs; empty while no window
    // was over range.
    std::string runningText() const;
    // The note of the test's record; empty while no window was over range.
    std::string note() const;

private:
    std::array<int32_t, HARLO_PHASES> overRange_{};
    int32_t windows_ = 0;
};

} // namespace harlo
