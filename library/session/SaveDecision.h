#pragma once

#include "SessionParameters.h"

#include <cstdint>

namespace harlo {

// Which blocks of a live test reach the data file: the first ones, evenly
// spaced ones over the rest of the test, and the ones around a failure. The
// ring keeps a block two places back, so each block is decided when it is
// two places behind the newest: a failure can still save the two blocks
// before it. A flicker test also keeps the block that closes each Pst
// period: its record alone holds that Pst and the Plt it makes when no
// saved block follows it before the next period or the end of the test.
// However a test ends, its last block is kept too: it is the window the
// caller's records, and whatever it reports from them, stand at.
class SaveDecision {
public:
    // delay is 3 for harmonics and the settling blocks for flicker;
    // severityPeriod is the blocks of a Pst period after the delay, or 0
    // for a test without one.
    SaveDecision(const SessionParameters& parameters, int32_t totalWindows, int32_t delay,
                 int32_t severityPeriod = 0);
    SaveDecision() = default;

    // Decides on the newest block n, given whether it failed and whether any
    // block failed before; the result says whether block n - 2 is saved.
    bool decide(int32_t n, bool failsNow, bool failedBefore);

    // Whether a block still held is written: by the last decision, or
    // because it closes a Pst period.
    bool keeps(int32_t block) const { return saveFlag_ || closesSeverityPeriod(block); }

    // Whether the end of the test, after block `last`, writes `block`, one
    // of the two blocks never decided: the last always; the one before it
    // when the last decision keeps it, or when the decision its turn would
    // have brought (block last + 1, without a failure of its own) does.
    bool keepsAtEnd(int32_t block, int32_t last) const;

    int32_t eventRun() const { return eventRun_; }

private:
    // Whether the decision on block n, with the event run it brings, keeps
    // block n - 2.
    bool savesTwoBack(int32_t n, int32_t eventRun) const;
    bool isPeriodic(int32_t n) const;
    bool closesSeverityPeriod(int32_t block) const;

    int32_t first_ = 0;
    int32_t periodic_ = 0;
    int32_t perFailure_ = 0;
    int32_t totalWindows_ = 0;
    int32_t delay_ = 3;
    int32_t severityPeriod_ = 0;
    int32_t eventRun_ = 0;
    bool saveFlag_ = false;
};

} // namespace harlo
