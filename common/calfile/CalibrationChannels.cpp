/*
 * Checks the gains of a calibration and words the first fault found. gainFault walks the channels
 * in order and asks channelGainFault about each, which refuses gains that are not finite or are
 * negative, and refuses zero only where the calibration measures the channel. Channels outside the
 * three phases are passed over.
 */
#include "CalibrationChannels.h"

#include "CurrentRanges.h"
#include "NumberText.h"

#include <cmath>
#include <utility>

namespace harlo {
namespace {

constexpr int InternalCt = 0;

// The channels of the three phases, the only ones a test reads; the spare
// channels after them have no part in a test.
bool ofAPhase(int channel) { return channel >= 0 && channel < kPhaseChannels; }

// The first phase always counts as present. A later phase counts only if one of its gains is not
// zero, so a single-phase calibration with zeros there has no fault.
bool measured(const CalibrationValues& values, int channel)
{
    if (!ofAPhase(channel))
        return false;
    const int phase = channel / kPhaseInputs;
    if (phase > 0) {
        bool anyGain = false;
        for (int n = phase * kPhaseInputs; n < (phase + 1) * kPhaseInputs; ++n)
            anyGain = anyGain || values.chanCoef[n] != 0.0f;
        if (!anyGain)
            return false;
    }
    // Range 0 is the voltage input, measured whatever the CT. A current range counts with the
    // internal CT, or when the external CT names that very range.
    const int range = inputRange(channel);
    return range == 0 || values.externalCT == InternalCt || namedRange(values.externalCT) == range;
}

} // namespace

// Channels are numbered from 0 but phases from 1, so the first channel belongs to phase 1.
std::string calibrationChannelName(int channel)
{
    const std::string number = "channel " + std::to_string(channel);
    if (!ofAPhase(channel))
        return number;
    const int range = inputRange(channel);
    const std::string part = range == 0 ? "voltage" : std::string(rangeWord(range)) + " range current";
    return number + " (phase " + std::to_string(channel / kPhaseInputs + 1) + " " + part + ")";
}

// Returns nothing when the gain is acceptable. Without a value in read, the gain held in the
// record is judged alone.
std::optional<std::string> channelGainFault(const CalibrationValues& values, int channel, std::optional<double> read)
{
    if (!ofAPhase(channel))
        return std::nullopt;
    const float held = values.chanCoef.at(channel);
    // Judged as read and as the record holds it; named as read.
    const double gain = read.value_or(held);
    const std::string number = read ? formatGeneral(*read) : formatGeneral(held);
    const std::string what = "the gain of " + calibrationChannelName(channel);
    const std::string readsNothing = ", though the calibration measures that channel: it would read 0 whatever the "
                                     "signal";
    // Both are tested because 1e39 is finite as read but too large for single precision. This
    // comes first, as NaN would pass the comparisons below.
    if (!std::isfinite(gain) || !std::isfinite(held))
        return what + " is not a finite number";
    if (gain < 0.0 || held < 0.0f)
        return what + " is " + number + ", below 0";
    // From here only zero is left to refuse, and an unmeasured channel may be zero.
    if (!measured(values, channel))
        return std::nullopt;
    if (gain == 0.0)
        return what + " is 0" + readsNothing;
    // A tiny gain such as 1e-50 is above 0 as read but becomes 0 in the record.
    if (held == 0.0f)
        return what + " is " + number + ", which the record's single precision holds as 0" + readsNothing;
    return std::nullopt;
}

// read is indexed by the same channel numbers, so it needs an entry for each gain in values.
std::optional<GainFault> gainFault(const CalibrationValues& values, const GainsAsRead& read)
{
    for (int channel = 0; channel < int(values.chanCoef.size()); ++channel)
        if (std::optional<std::string> reason = channelGainFault(values, channel, read[channel]))
            return GainFault {channel, std::move(*reason)};
    return std::nullopt;
}

} // namespace harlo
