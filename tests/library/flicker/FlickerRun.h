#pragma once

#include "FlickerSession.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "ShippedFlickerLimits.h"
#include "SignalSynthesiser.h"
#include "SyntheticTest.h"
#include "WindowLayout.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace harlo::testing {

// A synthetic flicker test of a few phases, each phase's voltage from its
// own signal, run block by block through a flicker session as the session
// frame would.
class FlickerRun {
public:
    explicit FlickerRun(const sim::SyntheticTest& test) : header_(sim::makeHeader(test)), curChan_(test.currentRanges)
    {
        setShippedFlickerLimits(header_);
    }

    FileHeader& header() { return header_; }
    harlo_ini& ini() { return header_.ini; }
    setup_struct& setup() { return header_.setup; }

    // A card's sample rate and its window of one second of samples, as the
    // acquisition sets them up for a flicker test.
    void setCardRate(double samplesPerSecond)
    {
        ini().sample_rate = ini().window_samples = static_cast<float>(samplesPerSecond);
    }

    // Every phase's signal is its phase of `signal`, unless phase p is
    // given a one-phase signal of its own.
    void setSignal(const sim::SignalContent& signal) { signal_ = signal; }
    void setPhaseSignal(int phase, const sim::SignalContent& signal) { phaseSignals_[static_cast<std::size_t>(phase)] = signal; }

    // The supply goes `fromSeconds` into the run for `seconds`: every
    // voltage and current reads its channel's zero (the load draws nothing
    // without a supply), wherever that falls in the blocks.
    void cutSupply(double fromSeconds, double seconds) { gaps_.push_back({fromSeconds, fromSeconds + seconds}); }

    bool start()
    {
        layout_ = sim::flickerScanLayout(ini(), curChan_);
        synthesisers_.clear();
        generators_.clear();
        channels_.clear();
        for (const sim::ScanChannel& channel : layout_) {
            const auto& own = phaseSignals_[static_cast<std::size_t>(channel.phase)];
            sim::ScanChannel alone = channel;
            if (own)
                alone.phase = 0;
            synthesisers_.push_back(std::make_unique<sim::SignalSynthesiser>(own ? *own : signal_, ini().sample_rate));
            generators_.push_back(std::make_unique<sim::SampleGenerator>(*synthesisers_.back(), sim::ScanLayout{alone}));
            channels_.push_back(alone);
        }
        return session.start(ini(), setup());
    }

    // The samples of the card's window, as the acquisition hands them over.
    std::int32_t blockSamples() const { return wholeWindowSamples(header_.ini.window_samples); }

    // The next one-second block: its samples, then its analysis.
    FlickerBlockResult next()
    {
        ++blockNumber_;
        const std::size_t n = static_cast<std::size_t>(blockSamples());
        fillBlock(blockNumber_, n);
        output.window_no = blockNumber_ - session.settings().settleBlocks;
        const FlickerBlock block{blockNumber_, clockOf(blockNumber_)};
        return session.analyseBlock(data, static_cast<std::int32_t>(n), block, output, stats, eventWave);
    }

    // The next block with the voltages of the phases `gone` at their
    // channels' zero (their supply has gone), numbered as the next block;
    // the run does not move on: the session frame gives such a block's
    // number back, and the next block is the one that would have come.
    FlickerBlockResult blockWithoutSupply(std::initializer_list<int> gone)
    {
        const std::size_t n = static_cast<std::size_t>(blockSamples());
        fillBlock(blockNumber_ + 1, n);
        for (std::size_t c = 0; c < layout_.size(); ++c) {
            const sim::ScanChannel& channel = layout_[c];
            if (channel.quantity != sim::Quantity::Voltage
                || std::find(gone.begin(), gone.end(), channel.phase) == gone.end())
                continue;
            for (std::size_t k = 0; k < n; ++k)
                data[k * layout_.size() + c] = static_cast<int16_t>(channel.zeroPoints);
        }
        const FlickerBlock block{blockNumber_ + 1, clockOf(blockNumber_ + 1)};
        return session.analyseBlock(data, static_cast<std::int32_t>(n), block, output, stats, eventWave);
    }

    void run(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            next();
    }

    std::int32_t blockNumber() const { return blockNumber_; }

    FlickerSession session;
    harlo_output_f output{};
    harlo_stats_f stats{};
    event_wave_block eventWave{};
    std::vector<int16_t> data;

private:
    // The samples of block `number` (from 1) of the signals.
    void fillBlock(std::int32_t number, std::size_t n)
    {
        data.assign(n * layout_.size(), 0);
        const std::int64_t first = static_cast<std::int64_t>(number - 1) * static_cast<std::int64_t>(n);
        for (std::size_t c = 0; c < layout_.size(); ++c) {
            const sim::ScanChannel& channel = channels_[c];
            for (std::size_t k = 0; k < n; ++k)
                data[k * layout_.size() + c] = generators_[c]->point(channel, first + static_cast<std::int64_t>(k));
        }
        for (const SupplyGap& gap : gaps_) {
            for (std::size_t k = 0; k < n; ++k) {
                const double seconds = static_cast<double>(first + static_cast<std::int64_t>(k)) / ini().sample_rate;
                if (seconds < gap.from || seconds >= gap.to)
                    continue;
                for (std::size_t c = 0; c < layout_.size(); ++c)
                    if (layout_[c].quantity != sim::Quantity::Unused)
                        data[k * layout_.size() + c] = static_cast<int16_t>(layout_[c].zeroPoints);
            }
        }
    }

    static time_hms clockOf(std::int32_t number)
    {
        return time_hms{10, static_cast<int16_t>(number / 60 % 60), static_cast<int16_t>(number % 60)};
    }

    struct SupplyGap {
        double from = 0.0; // s
        double to = 0.0;
    };

    FileHeader header_;
    int curChan_;
    std::vector<SupplyGap> gaps_;
    sim::SignalContent signal_;
    std::array<std::optional<sim::SignalContent>, HARLO_PHASES> phaseSignals_;
    sim::ScanLayout layout_;
    // One generator per scan position, each over its own signal.
    std::vector<std::unique_ptr<sim::SignalSynthesiser>> synthesisers_;
    std::vector<std::unique_ptr<sim::SampleGenerator>> generators_;
    std::vector<sim::ScanChannel> channels_;
    std::int32_t blockNumber_ = 0;
};

// A supply of the given RMS on every phase (phases 120 degrees apart).
inline sim::SignalContent supply(double mainsHz, int phases, double rms, double currentRms = 0.0)
{
    sim::SignalContent content;
    content.frequencyHz = mainsHz;
    for (int p = 0; p < phases; ++p)
        content.phases.push_back(sim::PhaseSignal{sim::Waveform{rms, -120.0 * p, {}}, sim::Waveform{currentRms, -120.0 * p, {}}});
    return content;
}

} // namespace harlo::testing
