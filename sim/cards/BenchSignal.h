#pragma once

#include "BenchFile.h"
#include "SignalSource.h"
#include "SimCardConfig.h"
#include "SynthesisedSignal.h"

#include <filesystem>
#include <optional>

namespace harlo {

// The signal at the card's inputs on the simulated bench. While a simulated
// source holds the bench file, the voltages are what it puts out: its
// frequency and the voltage of each phase, nothing while its output is off.
// The configured load draws its current at that frequency from each phase
// that has a voltage, through the impedance that the source puts in the
// line, so that a fluctuating load makes the voltage fluctuate as at a real
// bench; the configured voltage harmonics and modulation stay on the line.
// With no source on the bench the card samples its configured signal.
class BenchSignal final : public SignalSource {
public:
    BenchSignal(const SimSignalSettings& settings, std::filesystem::path benchFile);

    void refresh() override;
    double value(int channel, double seconds) const override { return signal_.value(channel, seconds); }
    double mainsHz() const override { return signal_.mainsHz(); }
    std::complex<double> voltagePhasor(int phase, int order) const override
    {
        return signal_.voltagePhasor(phase, order);
    }

    // The configured signal as the source's output changes it.
    static sim::SignalContent contentFor(const SimSignalSettings& settings,
                                         const std::optional<sim::SourceOutput>& output);
    // The line's impedance as the source on the bench gives it.
    static SupplyLine lineOf(const std::optional<sim::SourceOutput>& output);

private:
    SimSignalSettings settings_;
    std::filesystem::path benchFile_;
    std::optional<sim::SourceOutput> output_;
    SynthesisedSignal signal_;
};

} // namespace harlo
