#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <vector>

namespace harlo {

class FlickerDump;

// A diagnostic estimate of the flicker that each detected voltage step
// causes, by the shape-factor method: where in its half-cycle the step fell
// (by the share of the half-cycle's energy before it), the time since the
// previous step, the shape factor at that rate of changes and the flicker
// time of the step. It writes dump lines only; no result depends on it.
class ChangeFlickerEstimate {
public:
    // The `classes` positions of a half-cycle (one a sample of the
    // half-cycle), the half-cycles of a block, and the calibration points of
    // the limit set (voltage_limits 1 to 51).
    void start(const harlo_ini& ini, int classes, int halfCycles);

    // Where the lines go (null: nowhere).
    void setDump(FlickerDump* dump) { dump_ = dump; }

    // A step larger than the steady-state tolerance at half-cycle `index`.
    void largeStep(int phase, int index, const half_cycle_set& bank, float stepPercent, int slot);
    // Any other half-cycle.
    void smallStep(int phase, int index, const half_cycle_set& bank, float stepPercent, int slot);
    // A new Pst period starts.
    void resetPeriod(int phase);

    // The class of a half-cycle in which a step leaves `energyShare` of the
    // half-cycle's energy before it: the first class whose boundary is not
    // below it.
    int positionClass(float energyShare) const;

    // The shape factor at r changes a minute, interpolated between the
    // calibration points on a scale of r^0.3125.
    double shapeFactor(double changesPerMinute) const;

    // The flicker time of a step of dU between the levels u1 and u2, t
    // half-cycles after the previous step.
    double flickerTime(double deltaU, double u1, double u2, double halfCyclesSince);

private:
    struct PhaseState {
        bool stepSeen = false;
        float levelBefore = 0.0f;    // Ua
        float levelTwoBefore = 0.0f; // Ua2
        double sinceLastChange = 1.0; // h, in half-cycles
        int changes = 0;             // z
        double firstFlickerTime = 0.0;
        double flickerTimeSum = 0.0;
        long long firstIndex = 0;
        long long lastIndex = 0;
    };

    void evaluateChange(int phase, int type, int index, const half_cycle_set& bank, float stepPercent, int slot);

    std::vector<float> boundaries_; // b[i] of each position class
    int classes_ = 100;
    int halfCycles_ = 100;
    double mainsFrequency_ = 50.0;
    double norm_ = 1.0;
    int calibrationPoints_ = 0;
    std::array<float, 25> changesPerMinute_{};
    std::array<float, 25> changeForPstOne_{};
    std::array<PhaseState, HARLO_PHASES> phases_{};
    FlickerDump* dump_ = nullptr;
};

} // namespace harlo
