#pragma once

#include "BenchFile.h"
#include "SignalSource.h"
#include "SignalSynthesiser.h"
#include "SimCardConfig.h"

#include <array>
#include <optional>

namespace harlo {

// The line between the source and the card's inputs: the impedance of each
// phase's conductor and of the neutral that the phases share. The load's
// current drops a voltage across it, which the card's voltage channels see.
struct SupplyLine {
    std::array<sim::LineImpedance, 3> phases {};
    sim::LineImpedance neutral {};

    bool empty() const { return *this == SupplyLine(); }
    bool operator==(const SupplyLine&) const = default;
};

// The signals of the shared synthesiser on the channel layout of the
// system: on phase p (0 to 2) channel 4p carries the voltage and channels
// 4p + 1 to 4p + 3 the current, one channel for each current range. Channels
// 12 to 15 carry nothing.
class SynthesisedSignal final : public SignalSource {
public:
    // The configured signal, with its calibration load if any.
    explicit SynthesisedSignal(const SimSignalSettings& settings);
    // `content` through `line`: the voltages are the source's less what the
    // currents drop in the line. A calibration load gives the range channels
    // its currents instead.
    SynthesisedSignal(sim::SignalContent content, const SupplyLine& line,
                      const std::optional<std::array<double, 3>>& calibrationLoad);
    double value(int channel, double seconds) const override;
    // Without the modulation and the steps of the supply.
    double mainsHz() const override { return synthesiser_.content().frequencyHz; }
    std::complex<double> voltagePhasor(int phase, int order) const override;

    // The three phases of the settings, 120 degrees apart (a harmonic of
    // order h of phase p lags by 120 h p degrees). With a calibration load
    // the load draws nothing through the line.
    static sim::SignalContent contentOf(const SimSignalSettings& settings);

private:
    double voltage(int phase, std::int64_t tick) const;
    double lineDrop(const sim::LineImpedance& impedance, double amps, double ampsPerSecond) const;
    // The calibration load's current at input 4 phase + slot (slot 1 to 3).
    double calibrationCurrent(int phase, int slot, double seconds) const;

    sim::SignalSynthesiser synthesiser_;
    SupplyLine line_;
    std::optional<std::array<double, 3>> calibrationLoad_;
};

} // namespace harlo
