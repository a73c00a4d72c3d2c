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

bool measured(const CalibrationValues& values, int channel)
{
    const int phase = channel / PhaseChannels;
    const int slot = channel % PhaseChannels;
    if (phase >= Phases)
        return false;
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
    if (channel < 0 || channel >= Phases * PhaseChannels)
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

std::optional<std::string> channelGainFault(const CalibrationValues& values, int channel)
{
    const float gain = values.chanCoef.at(channel);
    const std::string what = "the gain of " + calibrationChannelName(channel);
    if (!std::isfinite(gain))
        return what + " is not a finite number";
    if (gain < 0.0f)
        return what + " is " + formatGeneral(gain) + ", below 0";
    if (gain == 0.0f && measured(values, channel))
        return what + " is 0, though the calibration measures that channel: it would read 0 whatever the signal";
    return std::nullopt;
}

std::optional<GainFault> gainFault(const CalibrationValues& values)
{
    for (int channel = 0; channel < int(values.chanCoef.size()); ++channel)
        if (std::optional<std::string> reason = channelGainFault(values, channel))
            return GainFault {channel, std::move(*reason)};
    return std::nullopt;
}

} // namespace harlo
