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
    // The analysis's minimum voltage peak (A/D points, the channel's zero
    // removed): a stretch whose voltage stays below it has no signal. 0 or
    // less finds a signal everywhere, as the analysis does.
    int32_t MinimumPeak = 0;
};

// The NI-DAQmx cards deliver whatever the read takes; flicker blocks must
// begin on a zero crossing of the mains voltage and span one second of half
// periods. Every read is appended to a long ring per channel. The first
// block of a test is cut from a confirmed crossing, and each block after it
// from where the one before ended, so that every sample the card delivered
// from there on is in exactly one block. The first block of a test also has
// its frequency checked against the nominal one.
//
// A half period is SampleRate / (2 f) samples (100 at the cards' flicker
// rate of 200 f) and a block counts 2 f half periods of channel 0, as the
// analysis counts its half-cycles: one second at 50, 60 and 400 Hz alike.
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
    // harmonics a plain copy, for flicker the block cut from the rings. The
    // first block after a reset whose voltage has a signal as the analysis
    // takes it ends the program after its message when its frequency lies
    // more than 0.1 Hz off nominal, whatever that frequency is; a first
    // block without a signal is left to the analysis.
    int32_t CheckSignalFrequency(std::span<const int16_t> read, int32_t count, std::span<int16_t> destination);

    // Where the first block after a reset starts for `channel`, searched
    // from `readPosition` over `count` + 1 positions: the first confirmed
    // crossing, whole half periods earlier where a block from it would run
    // past the newest sample written, or the read position itself where no
    // crossing is. `length` receives the scans the block takes: the span to
    // the 2 f-th half period after the start, or one second's worth when
    // they cannot be counted (count flag 0) or not all are there.
    int32_t FindZeroCrossing(int32_t& length, int16_t countFlag, int channel, int32_t count,
                             int32_t readPosition) const;

    int32_t halfPeriod() const { return halfPeriod_; }
    int16_t at(int channel, int64_t position) const;

private:
    bool crossingAt(int channel, int64_t position) const;
    bool confirmed(int channel, int64_t p0, int64_t end) const;
    int64_t searchStart(int32_t readPosition) const;
    std::optional<int64_t> firstConfirmedCrossing(int channel, int32_t count, int32_t readPosition) const;
    std::optional<int32_t> countHalfPeriods(int channel, int64_t start) const;
    // `start`, or whole half periods earlier where a block of `length` from
    // it would run past the newest sample written.
    int64_t fittedStart(int channel, int64_t start, int32_t readPosition, int32_t length) const;
    // The position after the newest sample of `channel` written, counted on
    // from `position`.
    int64_t newest(int channel, int64_t position) const;
    int32_t defaultLength() const;
    void reset();
    int32_t append(std::span<const int16_t> read, int32_t count);
    // The block starts of every channel and the scans the block takes.
    int32_t firstStarts(int32_t scans);
    int32_t followingStarts();
    // No channel's block runs past its newest sample nor past `capacity`
    // scans.
    int32_t fitted(int32_t length, int32_t capacity) const;
    void checkFrequency(std::span<const int16_t> block, int32_t written) const;

    int32_t length_;
    FlickerCutSettings settings_;
    int32_t halfPeriod_ = 100;
    // Whether the next block follows one cut since the last reset.
    bool followsBlock_ = false;
    std::array<std::vector<int16_t>, Channels> rings_;
};

} // namespace harlo
