#pragma once

#include "AcquisitionParameters.h"
#include "CardDrivers.h"
#include "CardState.h"
#include "Clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace harlo {

// What a family's card works with while it samples a test.
struct SamplerContext {
    CardDrivers& drivers;
    CardState& card;
    const AcquisitionParameters& parameters;
    const AcquisitionSetup& setup;
    Clock& clock;
};

// One status call of the block pump: the driver's position (the ring
// position written next for DATAQ and NI-DAQ, the count of the last
// multi-buffer copy for Exacq, the samples per channel waiting for
// NI-DAQmx) and, for Exacq, whether a filled half is waiting.
struct CardPoll {
    int64_t position = 0;
    bool ready = false;
};

// What the pump asks for in one copy.
struct BlockRequest {
    int32_t readPosition = 0;
    int32_t blockLength = 0; // samples of all channels
    int32_t perChannel = 0;  // NI-DAQmx: samples per channel to read
};

// The calls of one card family while it samples a test: the start, the
// first block of the phase lock, the pump's status call and block copy, and
// the stop. A driver error that ends the program does so inside.
class CardSampler {
public:
    virtual ~CardSampler() = default;

    // Starts continuous sampling; the status the start check looks at.
    virtual int32_t start() = 0;
    // Waits for the first block (`scans` per channel, `count` samples of all
    // channels) and copies it into `block`; the samples placed there, or
    // nothing when the card delivered none within `timeoutMs`.
    virtual std::optional<int32_t> firstBlock(std::span<int16_t> block, int32_t scans, int32_t count,
                                              uint32_t timeoutMs) = 0;
    virtual CardPoll poll() = 0;
    // Copies the next block into `data`; the samples written, or -1 when a
    // recording in place of the card has ended.
    virtual int32_t copyBlock(std::span<int16_t> data, const BlockRequest& request) = 0;
    // Stops sampling and releases the card; may run when nothing runs.
    virtual int16_t stop() = 0;
};

// Polls `ready` on the clock, a millisecond apart, until it holds or
// `timeoutMs` have passed.
bool waitOnClock(Clock& clock, uint32_t timeoutMs, const std::function<bool()>& ready);

} // namespace harlo
