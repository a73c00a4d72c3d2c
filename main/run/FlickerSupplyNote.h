#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <cstdint>
#include <string>

namespace harlo {

// The windows of a live flicker test whose supply lay outside its voltage
// or frequency target, phase by phase and on which side, as the analysis
// marks them. Such a window fails the test whatever its flicker values,
// and nothing else printed says why: the note kept beside the verdict says
// what the supply was, what the limit set asked of it, and whose Fail it is.
class FlickerSupplyNote {
public:
    // A new session: nothing counted.
    void reset();
    // One window the test judged, with the settings the analysis judged it
    // by.
    void count(const harlo_output_f& output, const harlo_ini& ini);
    // A block the analysis handed back late after judging it: no window of
    // the count, whose number the next block takes, but the verdict counts
    // the flicker limits it failed.
    void countLate(const harlo_output_f& output, const harlo_ini& ini);

    // The note of the test's record, the targets read from the same
    // settings; empty while every window's supply was within them. A
    // `failed` verdict is told whose it is.
    std::string note(const harlo_ini& ini, bool failed) const;

private:
    enum Side { Below, Above, Sides };
    // The windows beyond one side of a target and the sum of what they
    // measured there.
    struct Beyond {
        int32_t windows = 0;
        double sum = 0.0;
    };
    using BothSides = std::array<Beyond, Sides>;
    using PhaseSides = std::array<BothSides, HARLO_PHASES>;

    static void add(BothSides& sides, float value, float nominal);
    void noteFlickerFailures(const harlo_output_f& output, const harlo_ini& ini);
    std::string targetNote(const char* quantity, const PhaseSides& found, float nominal, float limit,
                           const char* unit) const;

    int32_t windows_ = 0;
    PhaseSides voltage_{};
    PhaseSides frequency_{};
    // A judged window, or a late block, failed a flicker limit of its own
    // (Tmax, dmax, dc, Pst, Plt or a half-cycle's deviation).
    bool flickerFailed_ = false;
};

} // namespace harlo
