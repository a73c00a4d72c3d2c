#pragma once

#include "SignalSource.h"
#include "SimCardConfig.h"

namespace harlo {

// Pure sines on the channel layout of the system: on phase p (0 to 2, 120
// degrees apart) channel 4p carries the voltage and channels 4p + 1 to
// 4p + 3 the current, one channel for each current range. Channels 12 to 15
// carry nothing.
class SineSignal final : public SignalSource {
public:
    explicit SineSignal(const SimSignalSettings& settings) : settings_(settings) {}
    double value(int channel, double seconds) const override;

private:
    SimSignalSettings settings_;
};

} // namespace harlo
