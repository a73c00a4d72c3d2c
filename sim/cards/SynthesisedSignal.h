#pragma once

#include "SignalSource.h"
#include "SignalSynthesiser.h"
#include "SimCardConfig.h"

namespace harlo {

// The signals of the shared synthesiser on the channel layout of the
// system: on phase p (0 to 2) channel 4p carries the voltage and channels
// 4p + 1 to 4p + 3 the current, one channel for each current range. Channels
// 12 to 15 carry nothing.
class SynthesisedSignal final : public SignalSource {
public:
    explicit SynthesisedSignal(const SimSignalSettings& settings);
    explicit SynthesisedSignal(sim::SignalContent content);
    double value(int channel, double seconds) const override;

    // The three phases of the settings, 120 degrees apart (a harmonic of
    // order h of phase p lags by 120 h p degrees).
    static sim::SignalContent contentOf(const SimSignalSettings& settings);

private:
    sim::SignalSynthesiser synthesiser_;
};

} // namespace harlo
