#pragma once

// A live harmonics test through the session with the library's own
// analysis: synthesised blocks in the card's layout, on a virtual clock.

#include "Clock.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "Session.h"
#include "SignalSynthesiser.h"
#include "SyntheticTest.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {

inline sim::PhaseSignal phaseSignal(sim::Waveform voltage, sim::Waveform current)
{
    sim::PhaseSignal phase;
    phase.voltage = std::move(voltage);
    phase.current = std::move(current);
    return phase;
}

// The same signal on every phase, 120 degrees apart.
inline sim::SignalContent balancedSignal(double hz, const sim::Waveform& voltage, const sim::Waveform& current,
                                    int phases)
{
    sim::SignalContent content;
    content.frequencyHz = hz;
    for (int p = 0; p < phases; ++p) {
        sim::Waveform v = voltage;
        sim::Waveform i = current;
        v.phaseDegrees -= 120.0 * p;
        i.phaseDegrees -= 120.0 * p;
        content.phases.push_back(phaseSignal(v, i));
    }
    return content;
}

class HarmonicsRun {
public:
    explicit HarmonicsRun(FileHeader header) : header_(header)
    {
        std::filesystem::create_directories(folder_.path() / "system");
    }

    FileHeader& header() { return header_; }
    Session& session() { return *session_; }

    int32_t open()
    {
        session_ = std::make_unique<Session>(&clock);
        return session_->initialise(header_.version, header_.setup, header_.ini, &fn, oh);
    }

    // The sample periods by which a scan position's reading lags the scan's
    // moment, from what the position holds.
    using ScanLag = std::function<double(const sim::ScanChannel&)>;

    // Blocks of a signal from now on, one window each; with `lagOf` each
    // position of the scan is read that much late.
    void useSignal(const sim::SignalContent& content, const ScanLag& lagOf = {})
    {
        const int code = header_.setup.window_cycles;
        synthesiser_ = std::make_unique<sim::SignalSynthesiser>(content, header_.ini.sample_rate);
        // A card may scan more channels than the analysis reads.
        sim::ScanLayout layout = sim::harmonicsScanLayout(header_.ini, header_.setup.cur_chan, code);
        if (lagOf)
            for (sim::ScanChannel& channel : layout)
                channel.lagSamples = lagOf(channel);
        layout.resize(std::max(layout.size(), static_cast<std::size_t>(header_.ini.channels)));
        layout_ = layout;
        generator_ = std::make_unique<sim::SampleGenerator>(*synthesiser_, std::move(layout));
    }

    // The next block of `samples` scans (0: one window), acquired now (or
    // `lateBy` ms past its deadline); then the clock moves on by the block.
    int32_t block(int32_t lateBy = -1, int32_t samples = 0)
    {
        const int32_t n = samples > 0 ? samples : static_cast<int32_t>(header_.ini.window_samples);
        const int32_t deadline =
            static_cast<int32_t>(1500.0 * header_.ini.window_samples / header_.ini.sample_rate);
        const int32_t acquired = static_cast<int32_t>(clock.tickCount()) - (lateBy >= 0 ? deadline + 1 + lateBy : 0);
        const int32_t result = blockAcquiredAt(acquired, n);
        clock.advance(static_cast<uint32_t>(1000.0 * n / header_.ini.sample_rate));
        return result;
    }

    // The next block of `samples` scans (0: one window), acquired at the
    // tick `acquired` and handed over at the clock's time, which stays.
    int32_t blockAcquiredAt(int32_t acquired, int32_t samples = 0)
    {
        const int32_t n = samples > 0 ? samples : static_cast<int32_t>(header_.ini.window_samples);
        samples_.resize(static_cast<std::size_t>(n) * generator_->channels());
        generator_->fill(samples_, scan_);
        scan_ += n;
        input.samples = n;
        input.time_stamp = acquired + 1;
        return session_->harmonicsBlock(samples_.data(), input, output, stats, waves, history.data(), acquired, oh,
                                        of);
    }

    int32_t blockOf(int32_t samples) { return block(-1, samples); }

    // The next block, acquired now, with the voltages of the phases `gone`
    // at their channels' zero: their supply has gone. Neither the signal nor
    // the clock moves on, so that the blocks after it are those that would
    // have come had it never come.
    int32_t blockWithoutSupply(std::initializer_list<int> gone)
    {
        const auto n = static_cast<int32_t>(header_.ini.window_samples);
        const std::size_t channels = generator_->channels();
        samples_.resize(static_cast<std::size_t>(n) * channels);
        generator_->fill(samples_, scan_);
        for (std::size_t c = 0; c < channels; ++c) {
            const sim::ScanChannel& channel = layout_[c];
            if (channel.quantity != sim::Quantity::Voltage
                || std::find(gone.begin(), gone.end(), channel.phase) == gone.end())
                continue;
            for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
                samples_[k * channels + c] = static_cast<int16_t>(channel.zeroPoints);
        }
        const auto acquired = static_cast<int32_t>(clock.tickCount());
        input.samples = n;
        input.time_stamp = acquired + 1;
        return session_->harmonicsBlock(samples_.data(), input, output, stats, waves, history.data(), acquired, oh,
                                        of);
    }

    std::string dataPath() const { return dataPath_; }

    VirtualClock clock{100000};
    harlo_input input{};
    harlo_output output{};
    harlo_stats stats{};
    harlo_waves waves{};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    std::vector<history_struct> history = std::vector<history_struct>(1);

private:
    TempFolder folder_;
    ScopedEnv home_{"HARLO_HOME", (folder_.path() / "home").string()};
    ScopedEnv system_{"HARLO_SYSTEM_DIR", (folder_.path() / "system").string()};
    std::string dataPath_ = (folder_.path() / "HARLOL_H-000001.harlo_data").string();
    std::string rawPath_ = (folder_.path() / "HARLOL_H-000001.harlo_wave").string();

public:
    harlo_fn fn{dataPath_.c_str(), rawPath_.c_str()};

private:
    FileHeader header_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<sim::SignalSynthesiser> synthesiser_;
    std::unique_ptr<sim::SampleGenerator> generator_;
    sim::ScanLayout layout_;
    std::vector<int16_t> samples_;
    int64_t scan_ = 0;
};

} // namespace harlo::testing
