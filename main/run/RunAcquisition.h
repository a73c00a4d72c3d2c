#pragma once

#include <cstdint>

namespace harlo {

// What the test run uses of the acquisition: the card's preparation and
// stop, its impedance relay line and the counters of the block queue.
class RunAcquisition {
public:
    virtual ~RunAcquisition() = default;
    // Works out the test's sampling and configures the card.
    virtual void Prepare() = 0;
    // Stops the card and disables the window's acquisition timer; harmless
    // when nothing runs.
    virtual void AD_Stop() = 0;
    virtual int32_t cardCode() = 0;
    // Line 2 of digital port 0, which switches the impedance relay.
    virtual void setRelayLevel(int level) = 0;

    // The block queue.
    virtual int32_t backlog() = 0;       // blocks queued and not yet analysed
    virtual void dropBacklog() = 0;      // BlocksProcessed := BlocksQueued
    virtual void resetCounters() = 0;    // BlocksQueued and BlocksProcessed := 0
    virtual void delayNextTick(int32_t milliseconds) = 0; // next_tick += milliseconds
};

} // namespace harlo
