#include "FlickerCoefficients.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace harlo {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kFirstCoefficientEntry = 2; // voltage_limits entry of c0

// The eye-weighting filter of a lamp:
// F(s) = K w1 s / (s^2 + 2 lambda s + w1^2) * (1 + s/w2) / ((1 + s/w3)(1 + s/w4)),
// its frequencies given in Hz.
struct LampModel {
    double gain;
    double lambdaHz;
    double f1, f2, f3, f4;
};

constexpr LampModel kLamp230V{1.74802, 4.05981, 9.15494, 2.27979, 1.22535, 21.9};
constexpr LampModel kLamp120V{1.6357, 4.167375, 9.077169, 2.939902, 1.394468, 17.31512};

const LampModel& lampModel(FlickerLamp lamp) { return lamp == FlickerLamp::Lamp120V ? kLamp120V : kLamp230V; }

// The demodulation low-pass of the standard is a sixth-order Butterworth with
// its corner at 0.7 times the mains frequency (35 Hz on 50 Hz systems, 42 Hz
// on 60 Hz). Here it is one second-order section used three times; no cube of
// one section is a Butterworth, so the section is placed to keep the cube's
// squared response within about 5 % of it from 0.5 Hz to the top of the
// fluctuation band, and its zeros sit on the carrier at twice the mains
// frequency, which the squaring demodulator leaves behind.
constexpr double kDemodulationCornerPerMainsHz = 0.7;
constexpr double kSectionCornerPerDemodulationCorner = 1.34;
constexpr double kSectionQuality = 0.88;

// (b0 s^2 + b1 s + b2) / (a0 s^2 + a1 s + a2)
struct AnalogSection {
    double b0, b1, b2;
    double a0, a1, a2;
};

// (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
struct DigitalSection {
    double b0, b1, b2;
    double a1, a2;
};

DigitalSection bilinear(const AnalogSection& s, double sampleRate)
{
    const double k = 2.0 * sampleRate;
    const double k2 = k * k;
    const double a0 = s.a0 * k2 + s.a1 * k + s.a2;
    return DigitalSection{
        (s.b0 * k2 + s.b1 * k + s.b2) / a0,
        2.0 * (s.b2 - s.b0 * k2) / a0,
        (s.b0 * k2 - s.b1 * k + s.b2) / a0,
        2.0 * (s.a2 - s.a0 * k2) / a0,
        (s.a0 * k2 - s.a1 * k + s.a2) / a0,
    };
}

// The analog angular frequency that the bilinear transform maps onto `hz`.
double prewarped(double hz, double sampleRate)
{
    return 2.0 * sampleRate * std::tan(std::numbers::pi * hz / sampleRate);
}

AnalogSection demodulationSection(double mainsFrequency, double sampleRate)
{
    const double corner = kSectionCornerPerDemodulationCorner * kDemodulationCornerPerMainsHz * mainsFrequency;
    const double w0 = prewarped(corner, sampleRate);
    const double wz = prewarped(2.0 * mainsFrequency, sampleRate);
    const double w02 = w0 * w0;
    // Unit gain at DC: (w0^2 / wz^2)(s^2 + wz^2) / (s^2 + (w0/Q) s + w0^2).
    return AnalogSection{w02 / (wz * wz), 0.0, w02, 1.0, w0 / kSectionQuality, w02};
}

AnalogSection weightingResonance(const LampModel& lamp, double sampleRate)
{
    const double w1 = prewarped(lamp.f1, sampleRate);
    const double lambda = kTwoPi * lamp.lambdaHz;
    return AnalogSection{0.0, lamp.gain * w1, 0.0, 1.0, 2.0 * lambda, w1 * w1};
}

AnalogSection weightingLeadLag(const LampModel& lamp, double sampleRate)
{
    const double w2 = prewarped(lamp.f2, sampleRate);
    const double w3 = prewarped(lamp.f3, sampleRate);
    const double w4 = prewarped(lamp.f4, sampleRate);
    return AnalogSection{0.0, 1.0 / w2, 1.0, 1.0 / (w3 * w4), 1.0 / w3 + 1.0 / w4, 1.0};
}

std::complex<double> sectionResponse(double b0, double b1, double b2, double a1, double a2,
                                     std::complex<double> zInverse)
{
    const std::complex<double> z2 = zInverse * zInverse;
    return (b0 + b1 * zInverse + b2 * z2) / (1.0 + a1 * zInverse + a2 * z2);
}

std::complex<double> unitDelay(double frequencyHz, double sampleRate)
{
    return std::polar(1.0, -kTwoPi * frequencyHz / sampleRate);
}

// Response of the sliding mean s = (1 - a) s[-1] + a q.
double smoothingGain(double a, double frequencyHz, double sampleRate)
{
    return std::abs(a / (1.0 - (1.0 - a) * unitDelay(frequencyHz, sampleRate)));
}

constexpr double kCalibrationHz = 8.8;

} // namespace

bool FlickerCoefficients::isSet() const
{
    return std::any_of(c.begin(), c.end(), [](float value) { return value != 0.0f; });
}

FlickerCoefficients coefficientsOfLimitSet(const harlo_ini& ini)
{
    FlickerCoefficients coefficients;
    std::copy_n(ini.voltage_limits + kFirstCoefficientEntry, coefficients.c.size(), coefficients.c.begin());
    return coefficients;
}

FlickerLamp lampForNominalVoltage(double nominalVoltage)
{
    return nominalVoltage <= 130.0 ? FlickerLamp::Lamp120V : FlickerLamp::Lamp230V;
}

double calibrationChange(FlickerLamp lamp) { return lamp == FlickerLamp::Lamp120V ? 0.00321 : 0.00250; }

FlickerCoefficients designFlickerCoefficients(double sampleRate, double mainsFrequency, FlickerLamp lamp)
{
    const LampModel& model = lampModel(lamp);
    const DigitalSection demodulation = bilinear(demodulationSection(mainsFrequency, sampleRate), sampleRate);
    const DigitalSection resonance = bilinear(weightingResonance(model, sampleRate), sampleRate);
    const DigitalSection leadLag = bilinear(weightingLeadLag(model, sampleRate), sampleRate);

    FlickerCoefficients result;
    auto& c = result.c;
    c[0] = static_cast<float>(demodulation.b0);
    c[1] = static_cast<float>(demodulation.b1);
    c[2] = static_cast<float>(demodulation.b2);
    c[3] = static_cast<float>(-demodulation.a1);
    c[4] = static_cast<float>(-demodulation.a2);
    c[5] = 1.0f;
    c[6] = static_cast<float>(resonance.b1 / resonance.b0);
    c[7] = static_cast<float>(resonance.b2 / resonance.b0);
    c[8] = static_cast<float>(leadLag.b1 / leadLag.b0);
    c[9] = static_cast<float>(leadLag.b2 / leadLag.b0);
    c[10] = static_cast<float>(resonance.a1);
    c[11] = static_cast<float>(resonance.a2);
    c[12] = static_cast<float>(leadLag.a1);
    c[13] = static_cast<float>(leadLag.a2);
    c[14] = static_cast<float>(1.0 - std::exp(-1.0 / (kFlickerSmoothingSeconds * sampleRate)));

    // The gain takes whatever the stored coefficients give at the
    // calibration point, so the single-precision rounding is calibrated out.
    const double peakAtUnitGain =
        steadySensationPeak(result, calibrationChange(lamp), kCalibrationHz, sampleRate);
    c[5] = static_cast<float>(1.0 / std::sqrt(peakAtUnitGain));
    return result;
}

std::complex<double> chainResponse(const FlickerCoefficients& coefficients, double frequencyHz,
                                   double sampleRate)
{
    const auto& c = coefficients.c;
    const std::complex<double> zInverse = unitDelay(frequencyHz, sampleRate);
    const std::complex<double> demodulation = sectionResponse(c[0], c[1], c[2], -c[3], -c[4], zInverse);
    const std::complex<double> resonance = sectionResponse(c[5], c[5] * c[6], c[5] * c[7], c[10], c[11], zInverse);
    const std::complex<double> leadLag = sectionResponse(1.0, c[8], c[9], c[12], c[13], zInverse);
    return demodulation * demodulation * demodulation * resonance * leadLag;
}

double steadySensationPeak(const FlickerCoefficients& coefficients, double change, double frequencyHz,
                           double sampleRate)
{
    // The squaring demodulator turns a relative amplitude swing of change/2
    // into a component of that amplitude.
    const double amplitude =
        kFlickerSquaringGain * (change / 2.0) * std::abs(chainResponse(coefficients, frequencyHz, sampleRate));
    const double mean = amplitude * amplitude / 2.0;
    return mean * (1.0 + smoothingGain(coefficients.c[14], 2.0 * frequencyHz, sampleRate));
}

} // namespace harlo
