#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace harlo {

// What the block cutting needs of the test, set when the card starts.
struct FlickerCutSettings {
    int16_t ChannelCount = 1;
    float NominalFrequency = 50.0f;
    float SampleRate = 10000.0f; // per channel, as the analysis settings carry it
    bool flicker = false;        // harmonics blocks are plain copies
    bool inrushOrDmax = false;
};

// The NI-DAQmx cards deliver whatever the read takes; flicker blocks must
// begin on a zero crossing of the mains voltage and span one second of half
// periods. Every read is appended to a long ring per channel, and each
// block is cut out of it from a confirmed crossing. The first block after a
// reset also has its frequency checked against the nominal one.
//
// A half period is SampleRate / (2 f) samples (100 at the cards' flicker
// rate of 200 f) and a block counts 2 f half periods: one second at 50, 60
// and 400 Hz alike.
class FlickerRing {
public:
    static constexpr int32_t DefaultLength = 6'480'000;
    static constexpr int Channels = 10;

    // The rings are allocated for a channel when a flicker test first uses it.
    explicit FlickerRing(int32_t length = DefaultLength) : length_(length) {}

    void configure(const FlickerCutSettings& settings);

    // Set to -1 to empty the rings and check the frequency with the next
    // block: by the phase lock and by every button of the flicker window.
    int16_t FlickerRingReset = 0;
    std::array<int32_t, Channels> FlickerWritePos {};
    std::array<int32_t, Channels> FlickerReadPos {};
    std::array<int32_t, 4> CrossingPos {};

    // Builds one block into `destination` from the first `count` samples of
    // `read` (interleaved by scan) and returns the samples written: for
    // harmonics a plain copy, for flicker the block cut on a crossing. A
    // flicker frequency more than 0.1 Hz off nominal on the first block
    // after a reset ends the program after its message; a first block
    // without a signal is left to the analysis.
    int32_t CheckSignalFrequency(std::span<const int16_t> read, int32_t count, std::span<int16_t> destination);

    // The start of the next block of `channel`, searched from `readPosition`
    // over `count` + 1 positions; `length` receives the scans it takes: the
    // span to the 2 f-th half period after the start, or one second's worth
    // when they cannot be counted (count flag 0) or not all are there. The
    // first block after a reset starts on the first confirmed crossing; a
    // block that follows another, on the first from where that one ended,
    // unless a half period passes without one (a supply gap, or no signal
    // at all): then at the read position itself, as also where a block from
    // the crossing would run past the newest sample written and one from the
    // read position would not. `onCrossing` tells whether a crossing was
    // confirmed at all.
    int32_t FindZeroCrossing(int32_t& length, int16_t countFlag, int channel, int32_t count, int32_t readPosition,
                             bool* onCrossing = nullptr) const;

    int32_t halfPeriod() const { return halfPeriod_; }
    int16_t at(int channel, int64_t position) const;

private:
    bool crossingAt(int channel, int64_t position) const;
    bool confirmed(int channel, int64_t p0) const;
    int64_t searchStart(int32_t readPosition) const;
    std::optional<int64_t> firstConfirmedCrossing(int channel, int32_t count, int32_t readPosition) const;
    int32_t countHalfPeriods(int channel, int64_t start, int64_t last, bool onCrossing) const;
    // The samples of `channel` written from `readPosition` on.
    int32_t unread(int channel, int32_t readPosition) const;
    int32_t defaultLength() const;
    void reset();
    int32_t append(std::span<const int16_t> read, int32_t count);
    // The block starts of every channel; the length channel 0's takes, and
    // whether a crossing was confirmed on channel 0.
    int32_t findStarts(int32_t scans, bool& signal);
    void checkFrequency(std::span<const int16_t> block, int32_t written, bool found, bool signal) const;

    int32_t length_;
    FlickerCutSettings settings_;
    int32_t halfPeriod_ = 100;
    // Whether the next block follows one cut since the last reset.
    bool followsBlock_ = false;
    std::array<std::vector<int16_t>, Channels> rings_;
};

} // namespace harlo
