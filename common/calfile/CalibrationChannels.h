#pragma once

#include "CalibrationValues.h"

#include <optional>
#include <string>

namespace harlo {

// A channel of a calibration as the configuration editor lists it:
// "channel 5 (phase 2 low range current)"; the channels after the three
// phases have no part in them and only their number.
std::string calibrationChannelName(int channel);

// The channel of the calibration record that a channel of a setup's
// calibration copy takes on a card family: the NI-DAQ E-series, Exacq and
// NI-DAQmx cards scan the current channels 1 and 3, 5 and 7, 9 and 11 the
// other way round; the DATAQ card, the simulation from its recordings and
// the interval-scanning card, whose scans the block copy puts in channel
// order, deliver the record's own order.
int calibrationRecordChannel(int copyChannel, int cardCode);

// A gain (Chan_coef) that cannot measure: its channel and why.
struct GainFault {
    int channel = 0;
    std::string reason;
};

// The first gain that no test can measure with: one that is negative or not
// finite, or 0 on a channel the calibration measures. The calibration
// program gives a gain to the voltage of each phase it calibrates and to its
// current ranges (all three with the internal current transformer, the one
// range of an external transformer, by ExternalCT), and leaves every other
// channel at 0; phase 1 is always calibrated, phases 2 and 3 when they hold
// any gain at all.
std::optional<GainFault> gainFault(const CalibrationValues& values);
// Why the gain of one channel cannot measure, by the same rule; nothing when
// it can.
std::optional<std::string> channelGainFault(const CalibrationValues& values, int channel);

} // namespace harlo
