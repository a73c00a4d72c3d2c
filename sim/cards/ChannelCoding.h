#pragma once

#include "CalibrationValues.h"

#include <array>
#include <cstdint>

namespace harlo {

// How a simulated card turns the physical value of a channel into its code,
// the inverse of the system's decoding (code - offset) x scale x coef. Codes
// saturate at the ends of their range; 12-bit cards deliver a sixteenth of
// the 16-bit code, in -2048 to 2047.
class ChannelCoding {
public:
    // Full scale of about 650 V on voltage channels and 16, 65 and 260 A on
    // the low, mid and high current ranges, each on the input that carries
    // it (the high range's first), no offset.
    ChannelCoding();
    explicit ChannelCoding(const CalibrationValues& calibration);

    // `noisePoints` of converter noise (16-bit points) come on top before
    // the code is rounded.
    int16_t code(int channel, double value, bool twelveBit, double noisePoints = 0.0) const;
    double decode(int channel, int16_t code16) const;

private:
    std::array<double, 16> unitsPerCode_ {};
    std::array<int16_t, 16> offset_ {};
};

} // namespace harlo
