#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <complex>

namespace harlo {

// The fifteen coefficients of the flickermeter, as a flicker limit set stores
// them (single precision):
//   0 to 4   the demodulation section, applied three times:
//            y = c0 x + c1 x[-1] + c2 x[-2] + c3 y[-1] + c4 y[-2]
//   5        the input gain of the weighting filter
//   10, 11   poles of weighting section 1 (subtracted); 6, 7 its zeros (added)
//   12, 13   poles of weighting section 2 (subtracted); 8, 9 its zeros (added)
//   14       the factor a of the first-order sliding mean
struct FlickerCoefficients {
    std::array<float, 15> c{};

    // A limit set that leaves every coefficient zero asks for designed ones.
    bool isSet() const;
};

// The flicker coefficients of a session's limit set (voltage_limits 2 to 16).
FlickerCoefficients coefficientsOfLimitSet(const harlo_ini& ini);

// The lamp of the eye-weighting filter: the 120 V lamp for nominal voltages up
// to 130 V, the 230 V lamp above.
enum class FlickerLamp { Lamp230V, Lamp120V };
FlickerLamp lampForNominalVoltage(double nominalVoltage);

// The relative change (peak to peak) of a sinusoidal fluctuation of 8.8 Hz
// that gives a largest instantaneous flicker sensation of 1.00 on the lamp.
double calibrationChange(FlickerLamp lamp);

// The squared output of the chain is multiplied by this gain squared.
inline constexpr double kFlickerSquaringGain = 1092.0;
// Time constant of the first-order sliding mean, in seconds.
inline constexpr double kFlickerSmoothingSeconds = 0.3;

// Coefficients for a session of the given sample rate and mains frequency:
// the demodulation low-pass and the eye-weighting filter of the standard
// flickermeter brought to the sample rate by the bilinear transform with
// pre-warped corners, scaled so that the calibration fluctuation gives a
// largest sensation of exactly 1.00.
FlickerCoefficients designFlickerCoefficients(double sampleRate, double mainsFrequency, FlickerLamp lamp);

// Response of the chain from the flickermeter input to the weighted output g
// (before squaring) at a fluctuation frequency, with the coefficients as
// stored.
std::complex<double> chainResponse(const FlickerCoefficients& coefficients, double frequencyHz,
                                   double sampleRate);

// Largest steady sensation of a sinusoidal fluctuation of relative change
// (peak to peak) `change` at `frequencyHz`: the squared, scaled output's mean
// plus the ripple that the sliding mean leaves.
double steadySensationPeak(const FlickerCoefficients& coefficients, double change, double frequencyHz,
                           double sampleRate);

} // namespace harlo
