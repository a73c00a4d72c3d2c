#pragma once

#include "CalibrationValues.h"

#include <array>
#include <optional>
#include <string>
#include <tuple>

namespace harlo {

// A channel of a calibration as the configuration editor lists it:
// "channel 1 (phase 1 high range current)", each input named by the range it
// carries; the channels after the three phases have no part in them and
// only their number.
std::string calibrationChannelName(int channel);

// A gain (Chan_coef) that cannot measure: its channel and why.
struct GainFault {
    int channel = 0;
    std::string reason;
};

// The gains as the text they came from gave them, before the record's single
// precision held them: a gain too small for a single is held as 0, and is
// named as it was read. Nothing for a gain that was not read from text.
using GainsAsRead = std::array<std::optional<double>, std::tuple_size_v<decltype(CalibrationValues::chanCoef)>>;

// The first gain that no test can measure with, on the channels of the
// three phases (0 to 11), which are the only ones a test reads: one that is
// negative or not finite, or one that is 0, or that the record holds as 0,
// on a channel the calibration measures. The calibration program gives a
// gain to the voltage of each phase it calibrates and to its current ranges
// (all three with the internal current transformer, the input of the range
// an external transformer is on, by ExternalCT), and leaves every other
// channel at 0; phase 1 is always calibrated, phases 2 and 3 when they hold
// any gain at all. The gains of the spare channels 12 to 15 are kept as they are,
// whatever they hold.
std::optional<GainFault> gainFault(const CalibrationValues& values, const GainsAsRead& read = {});
// Why the gain of one channel cannot measure, by the same rule; nothing when
// it can, or when the channel is a spare one.
std::optional<std::string> channelGainFault(const CalibrationValues& values, int channel,
                                            std::optional<double> read = std::nullopt);

} // namespace harlo
