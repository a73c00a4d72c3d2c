#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

// What a flicker test's verdict rests on: the last block the analysis
// handed back, whose flicker values are the worst of the test, with the
// limits the analysis judged them by (the statistics block's, and the
// setup's Tmax and test).
struct FlickerVerdictRecords {
    const harlo_output_f& output;
    const harlo_stats_f& stats;
    float tmaxLimitMs = 0.0f; // the setup's, which the analysis judges Tmax by
    bool dmax24Test = false;  // judged on the average dmax of its steps
};

// What the note kept beside a live flicker test's verdict says of its
// supply and its flicker limits. The windows whose supply lay outside its
// voltage or frequency target, phase by phase and on which side, as the
// analysis marks them: such a window fails the test whatever its flicker
// values, and nothing else printed says why. How long the supply was
// missing in the settling blocks, which are not judged and fix the
// reference voltage. And, for a Fail, each flicker limit that failed with
// its worst value and the limit, or that the Fail is the supply's alone.
class FlickerSupplyNote {
public:
    // A new session: nothing counted.
    void reset();
    // One settling block the analysis handed back: no window of the test.
    void countSettling(const harlo_output_f& output, const harlo_ini& ini);
    // One window the test judged, with the settings the analysis judged it
    // by.
    void count(const harlo_output_f& output, const harlo_ini& ini);
    // A block the analysis handed back late after judging it: no window of
    // the count, whose number the next block takes, but the verdict counts
    // the flicker limits it failed.
    void countLate(const harlo_output_f& output, const harlo_ini& ini);

    // The note of the test's record, the targets read from the same
    // settings; empty while the supply was there throughout and within
    // them and no flicker limit failed. A `failed` verdict is told whose it
    // is.
    std::string note(const harlo_ini& ini, bool failed, const FlickerVerdictRecords& records) const;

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
    std::string settlingNote(const harlo_ini& ini) const;
    std::string failedLimits(const harlo_ini& ini, const FlickerVerdictRecords& records) const;

    int32_t windows_ = 0;
    PhaseSides voltage_{};
    PhaseSides frequency_{};
    // The flicker limits (Tmax, dmax, dc, Pst, Plt, a half-cycle's
    // deviation) that a judged window or a late block failed, phase by
    // phase, as fail bits.
    std::array<int16_t, HARLO_PHASES> failedLimits_{};
    // The settling blocks' half-cycle RMS values, until the last of them
    // gives the reference voltage they are weighed against.
    std::array<std::vector<float>, HARLO_PHASES> settlingHalfCycles_{};
    // The half-cycles of the settling blocks without the supply.
    std::array<int32_t, HARLO_PHASES> missingHalfCycles_{};
};

} // namespace harlo
