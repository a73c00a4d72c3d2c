#include "CalibrationChannels.h"

#include "NumberText.h"

#include <array>
#include <cmath>
#include <utility>

namespace harlo {
namespace {

constexpr int PhaseChannels = 4;
constexpr int Phases = 3;
constexpr int InternalCt = 0;

// The channels of the three phases, the only ones a test reads; the spare
// channels after them have no part in a test.
bool ofAPhase(int channel) { return channel >= 0 && channel < Phases * PhaseChannels; }

bool measured(const CalibrationValues& values, int channel)
{
    if (!ofAPhase(channel))
        return false;
    const int phase = channel / PhaseChannels;
    const int slot = channel % PhaseChannels;
    if (phase > 0) {
        bool anyGain = false;
        for (int n = phase * PhaseChannels; n < (phase + 1) * PhaseChannels; ++n)
            anyGain = anyGain || values.chanCoef[n] != 0.0f;
        if (!anyGain)
            return false;
    }
    return slot == 0 || values.externalCT == InternalCt || values.externalCT == slot;
}

} // namespace

std::string calibrationChannelName(int channel)
{
    static constexpr std::array<const char*, PhaseChannels> parts = {"voltage", "low range current",
                                                                     "mid range current", "high range current"};
    const std::string number = "channel " + std::to_string(channel);
    if (!ofAPhase(channel))
        return number;
    return number + " (phase " + std::to_string(channel / PhaseChannels + 1) + " " + parts[channel % PhaseChannels]
           + ")";
}

int calibrationRecordChannel(int copyChannel, int cardCode)
{
    if (cardCode < 2 || cardCode == 3)
        return copyChannel;
    switch (copyChannel) {
    case 1: case 5: case 9: return copyChannel + 2;
    case 3: case 7: case 11: return copyChannel - 2;
    default: return copyChannel;
    }
}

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
    if (!std::isfinite(gain) || !std::isfinite(held))
        return what + " is not a finite number";
    if (gain < 0.0 || held < 0.0f)
        return what + " is " + number + ", below 0";
    if (!measured(values, channel))
        return std::nullopt;
    if (gain == 0.0)
        return what + " is 0" + readsNothing;
    if (held == 0.0f)
        return what + " is " + number + ", which the record's single precision holds as 0" + readsNothing;
    return std::nullopt;
}

std::optional<GainFault> gainFault(const CalibrationValues& values, const GainsAsRead& read)
{
    for (int channel = 0; channel < int(values.chanCoef.size()); ++channel)
        if (std::optional<std::string> reason = channelGainFault(values, channel, read[channel]))
            return GainFault {channel, std::move(*reason)};
    return std::nullopt;
}

} // namespace harlo
