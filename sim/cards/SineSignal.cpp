/*
 * Computes one sample of a three-phase sine from the channel and the time, keeping no state
 * between calls.
 */
#include "SineSignal.h"

#include <cmath>
#include <numbers>

namespace harlo {

double SineSignal::value(int channel, double seconds) const
{
    if (channel < 0 || channel >= 12)
        return 0.0;
    const int phase = channel / 4;
    const bool voltage = channel % 4 == 0;
    // Channel 5 is a current of phase 1: with a currentAngle of 30 it lies at -150 degrees.
    const double degrees = -120.0 * phase - (voltage ? 0.0 : settings_.currentAngle);
    const double angle = 2.0 * std::numbers::pi * settings_.frequency * seconds + degrees * std::numbers::pi / 180.0;
    const double rms = voltage ? settings_.voltage : settings_.current;
    return rms * std::numbers::sqrt2 * std::sin(angle);
}

} // namespace harlo
