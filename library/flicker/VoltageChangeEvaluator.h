#pragma once

#include "FlickerEvents.h"
#include "FlickerSettings.h"
#include "HalfCycleRms.h"

#include <array>
#include <span>

namespace harlo {

class ChangeFlickerEstimate;

// The relative voltage changes of a flicker test, half-cycle by half-cycle:
// the steady state of each phase's voltage, the steady-state change dc, the
// largest change dmax, the time Tmax that d(t) spends beyond its limit, the
// 24 x dmax procedure, and the voltage and frequency checks of a block.
class VoltageChangeEvaluator {
public:
    void start(const FlickerSettings& settings);

    // Block 1: the steady-state history of the phase starts empty.
    void clearHistory(int phase);

    // A settling block: no fail flag, Tmax or 24 x dmax step survives it.
    void settlingBlock(harlo_output_f& output);

    // The last settling block: the phase's steady level is the reference
    // voltage.
    void startSteadyState(int phase, float referenceVoltage);
    // The same block, live: the phase's event records and extremes start
    // afresh.
    void restartRecords(int phase, harlo_output_f& output, const BlockStamp& stamp);

    // A block after settling: every half-cycle of the phase's `v_bank` entry,
    // the 24 x dmax procedure and the block's fail bits. `estimate` (may be
    // null) follows the steps for the dump.
    void evaluateBlock(int phase, float referenceVoltage, bool firstAfterSettling, harlo_output_f& output,
                       const BlockStamp& stamp, ChangeFlickerEstimate* estimate);

    // The block's mean and last RMS and its voltage and frequency checks,
    // after the flickermeter.
    void blockValues(int phase, harlo_output_f& output) const;

private:
    struct PhaseState {
        float centre = 0.0f;        // C: middle of the steady-state band
        float level = 0.0f;         // L: the last steady level
        float levelBefore = 0.0f;   // Lb: the level before the change in progress
        float reference = 0.0f;     // R: the level d(t) is measured from
        int inBand = 0;             // n: half-cycles in the band so far
        bool steady = false;        // S
        std::array<float, kMaxHalfCycles> history{}; // the last half-cycles, newest at `newest`
        int newest = 0;
        float changeMax = 0.0f;     // Dm: dmax of the change in progress
        float changeRunning = 0.0f; // M: the largest change of the phase's change in progress
        std::int32_t tmaxCount = 0; // Tc: half-cycles beyond the d(t) limit
    };

    // What one block of one phase finds.
    struct BlockFlags {
        bool tmax = false;
        bool dmax = false;
        bool dc = false;
        bool deviation = false;
        float d = 0.0f;
        float dcValue = 0.0f;
        bool dcPending = false;
    };

    void restartRunningMaxima();
    void pushHistory(PhaseState& state, float rms) const;
    float historyMean(const PhaseState& state) const;
    void trackHalfCycle(int phase, float rms, float referenceVoltage, int index, BlockFlags& flags,
                        harlo_output_f& output, const BlockStamp& stamp);
    void trackDmax(int phase, float d, int index, harlo_output_f& output, const BlockStamp& stamp);
    void countTmax(int phase, BlockFlags& flags, harlo_output_f& output);
    void runDmax24(int phase, BlockFlags& flags, harlo_output_f& output, const BlockStamp& stamp);
    void setFailBits(int phase, const BlockFlags& flags, harlo_output_f& output) const;

    FlickerSettings settings_;
    std::array<PhaseState, HARLO_PHASES> phases_{};
    // The running maximum of the changes of all phases, from which the 24 x
    // dmax step takes its drop; each phase's own dmax follows its own.
    float changeMaxShared_ = 0.0f;
    float stepMax_ = 0.0f;         // Ms: largest drop of the 24 x dmax step
    int16_t lastStepSeen_ = 0;
    bool dmax24Done_ = false;
};

} // namespace harlo
