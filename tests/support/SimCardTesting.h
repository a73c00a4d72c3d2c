#pragma once

#include "CalibrationValues.h"
#include "ChannelCoding.h"
#include "Clock.h"
#include "SimCardConfig.h"
#include "SimulatedCards.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace harlo::testing {

// A calibration unlike the default coding: every channel its own gain and
// offset, so that a card that mixed channels up would decode wrongly.
inline CalibrationValues testCalibration()
{
    CalibrationValues calibration;
    for (int n = 0; n < 16; ++n) {
        const bool voltage = n % 4 == 0;
        calibration.chanScale[n] = voltage ? 100.0f : 4.0f * (n % 4);
        calibration.chanCoef[n] = 1.5e-4f * (1.0f + n / 16.0f);
        calibration.chanOffset[n] = static_cast<int16_t>(n * 3 - 20);
    }
    return calibration;
}

// A sine of an RMS value and frequency, `degrees` behind one that rises
// through zero at 0 s, at a moment: what a simulated signal should carry,
// worked out on its own.
inline double sineAt(double rms, double hertz, double degrees, double seconds)
{
    return std::numbers::sqrt2 * rms
        * std::sin(2 * std::numbers::pi * hertz * seconds - degrees * std::numbers::pi / 180);
}

// The system's decoding of a 16-bit code, written out here on its own.
inline double decode(const CalibrationValues& calibration, int channel, int code16)
{
    return (code16 - calibration.chanOffset[channel]) * double(calibration.chanScale[channel])
           * double(calibration.chanCoef[channel]);
}

// RMS of every `stride`-th sample from `first`, decoded as `channel`.
inline double decodedRms(const CalibrationValues& calibration, std::span<const int16_t> samples,
                         std::size_t first, std::size_t stride, int channel, int signScale = 1)
{
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = first; i < samples.size(); i += stride, ++n) {
        const double value = decode(calibration, channel, samples[i] * signScale);
        sum += value * value;
    }
    return std::sqrt(sum / double(n));
}

// Amplitude (RMS) and phase in degrees of the sine component of `cycles` per
// window, from a plain DFT of one channel of the window.
inline std::pair<double, double> component(const std::vector<double>& values, int cycles)
{
    double re = 0.0, im = 0.0;
    const double n = double(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double angle = 2.0 * std::numbers::pi * cycles * double(i) / n;
        re += values[i] * std::cos(angle);
        im += values[i] * std::sin(angle);
    }
    return {std::hypot(re, im) * 2.0 / n / std::sqrt(2.0), std::atan2(re, im) * 180.0 / std::numbers::pi};
}

// The `n` samples a card wrote last into its ring, ending before `position`.
inline std::vector<int16_t> lastSamples(std::span<const int16_t> ring, std::size_t position, std::size_t n)
{
    std::vector<int16_t> block(n);
    for (std::size_t i = 0; i < n; ++i)
        block[i] = ring[(position + ring.size() - n + i) % ring.size()];
    return block;
}

inline SimCardConfig configFor(SimFamily family)
{
    SimCardConfig config;
    config.family = family;
    config.serial = 3054;
    config.serialText = "3054";
    return config;
}

template <typename Card>
std::shared_ptr<Card> makeCard(const SimCardConfig& config, Clock& clock)
{
    SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(testCalibration()), clock);
    return std::dynamic_pointer_cast<Card>(cards.card);
}

} // namespace harlo::testing
