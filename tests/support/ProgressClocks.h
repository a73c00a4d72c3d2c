#pragma once

#include "Clock.h"
#include "ProgressPace.h"

namespace harlo::testing {

// A clock on which a whole progress interval has passed at every look, so
// that a loop paced by time tells every step it could; a VirtualClock that
// is not moved gives the other end, the first step and the last.
class JumpingClock final : public Clock {
public:
    uint32_t tickCount() override { return tick_ += ProgressPace::IntervalMs; }
    TimeOfDay now() override { return {}; }
    void sleep(uint32_t) override {}

private:
    uint32_t tick_ = 0;
};

// The clock every part of the program uses while this lives.
class InstalledClock {
public:
    explicit InstalledClock(Clock& clock) { Clock::install(&clock); }
    ~InstalledClock() { Clock::install(nullptr); }
    InstalledClock(const InstalledClock&) = delete;
    InstalledClock& operator=(const InstalledClock&) = delete;
};

} // namespace harlo::testing
