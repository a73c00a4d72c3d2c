#pragma once

// The inputs of the analysis benchmarks: the settings of a test and a few
// seconds of its signal, synthesised once with converter noise of a fixed
// seed, so that every run analyses the same samples.

#include "FileHeader.h"
#include "ScanLayout.h"
#include "SignalSynthesiser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace harlo::bench {

enum class HarmonicsVariant { Plain, Interharmonics, Compensation };

struct HarmonicsCase {
    int phases = 1;
    int hz = 50;               // 50: 10-cycle windows, 60: 12-cycle windows
    bool sixteenCycles = false;
    HarmonicsVariant variant = HarmonicsVariant::Plain;
    float minutes = 1000.0f;   // long enough that a benchmark never reaches the end
    // The window of a DATAQ card, whose clock does not divide the mains
    // period (three phases at 50 Hz: 2051 samples over 9.9986 cycles), in
    // place of 6144 samples over whole cycles at 30720 S/s (NI-DAQmx).
    bool dataqWindow = false;
};

struct FlickerCase {
    int phases = 1;
    int hz = 50;
    float minutes = 1000.0f;
    float sampleRate = 0.0f; // a card's rate and one-second window; 0: a whole 100 or 80 samples a half-cycle
};

std::string nameOf(const HarmonicsCase& c);
std::string nameOf(const FlickerCase& c);

// Settings that keep every block in the data file (the largest file a test
// can make) and judge Class A harmonics against the limits of the standard.
FileHeader harmonicsHeader(const HarmonicsCase& c);
FileHeader flickerHeader(const FlickerCase& c);

// A rectifier-like load on a slightly distorted supply, well inside the
// Class A limits. With compensation the supply's 5th harmonic is over its
// limit, so that the compensation is worked out in every window.
sim::SignalContent harmonicsSignal(const HarmonicsCase& c);
// A rectangular 0.722 % modulation of 110 changes a minute (Pst about 1 on
// a 230 V, 50 Hz lamp) and a steady current on every phase.
sim::SignalContent flickerSignal(const FlickerCase& c);

// Consecutive blocks of one analysis window each, from the start of a test,
// played again and again: the signals repeat over the pool (a harmonics
// window holds whole mains cycles; twelve one-second flicker blocks hold
// eleven periods of the modulation), so a run of any length sees a signal
// without jumps. A DATAQ window misses its cycles by a fraction of a
// sample; its pool starts again a few samples off the mains.
class BlockPool {
public:
    BlockPool(const FileHeader& header, const sim::SignalContent& signal, const sim::ScanLayout& layout, int blocks);

    // Samples per channel in a block.
    int32_t samples() const { return samples_; }
    std::size_t values() const { return blocks_.front().size(); }
    const std::vector<int16_t>& block(int64_t n) const { return blocks_[static_cast<std::size_t>(n) % blocks_.size()]; }
    // The block's duration in milliseconds.
    uint32_t windowMs() const { return windowMs_; }
    double windowSeconds() const { return windowMs_ / 1000.0; }

private:
    int32_t samples_ = 0;
    uint32_t windowMs_ = 0;
    std::vector<std::vector<int16_t>> blocks_;
};

// Pools of the usual size for each kind of test.
BlockPool harmonicsPool(const FileHeader& header, const HarmonicsCase& c);
BlockPool flickerPool(const FileHeader& header, const FlickerCase& c);

} // namespace harlo::bench
