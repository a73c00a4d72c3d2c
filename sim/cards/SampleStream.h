#pragma once

#include "ChannelCoding.h"
#include "ConverterNoise.h"
#include "SignalSource.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace harlo {

// When each sample of a scan is taken. Entry j of a scan reads `channel`
// when the scan begins, less the lag of the scan position the program reads
// the entry at, and averages `conversions` readings taken
// `conversionSeconds` apart into one delivered sample.
struct ScanTiming {
    struct Entry {
        int channel = 0;
        int conversions = 1;
        int position = 0; // in the scan as the acquisition puts it in order
    };
    std::vector<Entry> entries;
    double scanSeconds = 0.0;
    double conversionSeconds = 0.0;
};

// The samples a running card delivers into its ring. Nothing runs in the
// background: the ring is brought up to the clock whenever the card is asked
// about it, which is all a caller can observe. A ring that the reader has
// not emptied in time is overwritten, as on the card.
class SampleStream {
public:
    // Every sample carries `noise`, the converter's, that of its number
    // since the start.
    SampleStream(const SignalSource& signal, const ChannelCoding& coding, sim::ConverterNoise noise = {})
        : signal_(signal), coding_(coding), noise_(noise)
    {
    }

    // 12-bit cards deliver codes in -2048 to 2047.
    void start(const ScanTiming& timing, std::span<int16_t> ring, uint32_t startTick, bool twelveBit = false);
    // The scan periods by which each scan position's reading lags the scan's
    // moment from now on, from one start to the next too; positions beyond
    // the list do not lag.
    void setLags(std::vector<double> scansByPosition) { lags_ = std::move(scansByPosition); }
    void stop() { running_ = false; }
    bool running() const { return running_; }

    // Fills the ring up to `nowTick`; returns the samples delivered since the
    // start (whole scans only).
    uint64_t catchUp(uint32_t nowTick);
    uint64_t delivered() const { return delivered_; }
    std::size_t ringSize() const { return ring_.size(); }
    std::size_t channelCount() const { return timing_.entries.size(); }
    int channelAt(std::size_t entry) const { return timing_.entries[entry].channel; }

    // The sample delivered as number k since the start.
    int16_t sample(uint64_t k) const;
    // Milliseconds after the start at which `samples` samples are delivered.
    double millisecondsFor(uint64_t samples) const;
    uint32_t startTick() const { return startTick_; }

private:
    const SignalSource& signal_;
    const ChannelCoding& coding_;
    sim::ConverterNoise noise_;
    bool twelveBit_ = false;
    ScanTiming timing_;
    std::vector<double> lags_;
    std::span<int16_t> ring_;
    uint32_t startTick_ = 0;
    double startSeconds_ = 0.0;
    uint64_t delivered_ = 0;
    bool running_ = false;
};

} // namespace harlo
