#pragma once

#include "Clock.h"

#include <cstdint>
#include <string>

namespace harlo {

class AcquisitionHost;

// What the countdown shows and waits for, from the test setup.
struct CountdownSetup {
    int16_t Wait_Time = 10; // seconds from "Started" to the start of acquisition
    int16_t test_cat = 0;
    int16_t save_code = 3;
    std::string ModeText;
};

// The seconds between "Started" and the start of acquisition, counted down
// on the status bar with the data-saving warning shown once. Measured on the
// monotonic clock, so a countdown across midnight ends on time.
class StartCountdown {
public:
    explicit StartCountdown(AcquisitionHost& host, Clock& clock = Clock::instance()) : host_(host), clock_(clock) {}

    // "Started": one second left, counted from now.
    void arm();

    // Called at each tick of the acquisition timer with the test window's
    // warning-shown flag: 1 while the countdown runs, 0 once acquisition may
    // start (the recall rings are then reset).
    int16_t ShowStartCountdown(int16_t& warningShown, const CountdownSetup& setup);

    int16_t CountdownSeconds = 0;
    uint32_t CountdownStart = 0; // ms tick
    uint32_t CountdownNow = 0;

private:
    AcquisitionHost& host_;
    Clock& clock_;
};

} // namespace harlo
