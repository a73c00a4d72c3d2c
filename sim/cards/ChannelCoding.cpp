/*
 * Converts between a channel's physical value and its converter code, with units per code and an
 * offset held for each of 16 channels. The constructors fill these from nominal values or from a
 * calibration; code and decode then apply them in opposite directions.
 */
#include "ChannelCoding.h"

#include "CurrentRanges.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

// Each range's input as the phase's inputs ladder them, the finest last.
double nominalUnitsPerCode(int channel)
{
    static constexpr std::array<double, 4> byRange = {0.02, 0.0005, 0.002, 0.008};
    return byRange[std::size_t(inputRange(channel % kPhaseInputs))];
}

} // namespace

ChannelCoding::ChannelCoding()
{
    for (int n = 0; n < 16; ++n)
        unitsPerCode_[n] = nominalUnitsPerCode(n);
}

ChannelCoding::ChannelCoding(const CalibrationValues& calibration)
{
    for (int n = 0; n < 16; ++n) {
        const double units = double(calibration.chanScale[n]) * double(calibration.chanCoef[n]);
        // A channel the calibration leaves at zero still gets a usable code.
        unitsPerCode_[n] = units > 0.0 ? units : nominalUnitsPerCode(n);
        offset_[n] = calibration.chanOffset[n];
    }
}

int16_t ChannelCoding::code(int channel, double value, bool twelveBit, double noisePoints) const
{
    const int n = std::clamp(channel, 0, 15);
    // On a nominal voltage channel 230 V is 230 / 0.02 = 11500 points; a 12-bit card delivers
    // 11500 / 16 = 718.75, rounded to 719.
    const double code16 = value / unitsPerCode_[n] + offset_[n] + noisePoints;
    if (twelveBit)
        return static_cast<int16_t>(std::clamp(std::nearbyint(code16 / 16.0), -2048.0, 2047.0));
    return static_cast<int16_t>(std::clamp(std::nearbyint(code16), -32768.0, 32767.0));
}

// Expects a 16-bit code: one from a 12-bit card must be multiplied by 16 first.
double ChannelCoding::decode(int channel, int16_t code16) const
{
    const int n = std::clamp(channel, 0, 15);
    return (double(code16) - offset_[n]) * unitsPerCode_[n];
}

} // namespace harlo
