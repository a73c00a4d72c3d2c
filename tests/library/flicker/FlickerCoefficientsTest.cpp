/*
 * Checks the designed flicker filter coefficients against the analog flickermeter they imitate. A
 * reference function evaluates the analog filters at one frequency, and a parameterised fixture
 * designs coefficients from a session's sample rate, mains frequency and nominal voltage. The
 * fixture's tests compare frequency responses, then the absolute sensation along a table, then the
 * smoothing coefficient. Two plain tests at the end cover reading stored coefficients and choosing
 * the lamp.
 */
#include "MeterSetups.h"
#include "FlickerCoefficients.h"
#include "IecFlickerTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

namespace harlo {
namespace {

using testing::FluctuationPoint;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The flickermeter of the standard as analog filters, evaluated directly:
// a first-order high-pass at 0.05 Hz, a sixth-order Butterworth low-pass
// with its corner at 35 Hz (50 Hz systems) or 42 Hz (60 Hz systems), and the
// lamp's eye-weighting filter.
std::complex<double> analogFlickermeter(double frequencyHz, double mainsHz, bool lamp120)
{
    // A purely imaginary s gives the steady-state response to a sinusoid; at 0 Hz the high-pass
    // factor becomes zero.
    const std::complex<double> s(0.0, kTwoPi * frequencyHz);
    const std::complex<double> highPass = s / (s + kTwoPi * 0.05);
    const double corner = kTwoPi * (mainsHz == 60.0 ? 42.0 : 35.0);
    std::complex<double> butterworth = 1.0;
    for (int k = 0; k < 3; ++k) {
        // The six poles are taken as three conjugate pairs, one second-order section a pass, with
        // damping 0.518, 1.414 and 1.932. Every section has unit gain at 0 Hz, so their product
        // does too.
        const double damping = 2.0 * std::sin(std::numbers::pi * (2 * k + 1) / 12.0);
        butterworth *= corner * corner / (s * s + damping * corner * s + corner * corner);
    }
    const double gain = lamp120 ? 1.6357 : 1.74802;
    const double lambda = kTwoPi * (lamp120 ? 4.167375 : 4.05981);
    const double w1 = kTwoPi * (lamp120 ? 9.077169 : 9.15494);
    const double w2 = kTwoPi * (lamp120 ? 2.939902 : 2.27979);
    const double w3 = kTwoPi * (lamp120 ? 1.394468 : 1.22535);
    const double w4 = kTwoPi * (lamp120 ? 17.31512 : 21.9);
    const std::complex<double> weighting = gain * w1 * s / (s * s + 2.0 * lambda * s + w1 * w1) * (1.0 + s / w2)
        / ((1.0 + s / w3) * (1.0 + s / w4));
    return highPass * butterworth * weighting;
}

using testing::MeterSetup;
using testing::sessionName;

class DesignedCoefficients : public ::testing::TestWithParam<MeterSetup> {
protected:
    FlickerCoefficients designed() const
    {
        const MeterSetup& session = GetParam();
        return designFlickerCoefficients(session.sampleRate, session.mainsHz,
                                         lampForNominalVoltage(session.nominalVolts));
    }
    // The limit of 130 V, inclusive, must agree with lampForNominalVoltage; otherwise the analog
    // reference would use the other lamp's weighting than the design under test.
    bool lamp120() const { return GetParam().nominalVolts <= 130.0; }
};

TEST_P(DesignedCoefficients, FollowTheAnalogFlickermeterAcrossTheFluctuationBand)
{
    // The squared response relative to the calibration point, against the
    // analog prototype, up to two thirds of the mains frequency.
    const MeterSetup& session = GetParam();
    const FlickerCoefficients coefficients = designed();
    // Dividing both responses by their value at 8.8 Hz cancels any constant gain, so this test
    // checks shape alone. The absolute scale is checked by the sinusoidal table test.
    const double digitalAtCalibration = std::abs(chainResponse(coefficients, 8.8, session.sampleRate));
    const double analogAtCalibration = std::abs(analogFlickermeter(8.8, session.mainsHz, lamp120()));
    // Steps of 0.25 Hz are exact in binary, so the sweep gathers no rounding error: it ends at
    // 33.25 Hz for 50 Hz mains and at 40 Hz for 60 Hz.
    for (double f = 0.5; f <= session.mainsHz * 2.0 / 3.0; f += 0.25) {
        const double digital = std::abs(chainResponse(coefficients, f, session.sampleRate)) / digitalAtCalibration;
        const double analog = std::abs(analogFlickermeter(f, session.mainsHz, lamp120())) / analogAtCalibration;
        // A 6 % tolerance on the squared ratio allows about 3 % in amplitude.
        EXPECT_NEAR(digital * digital / (analog * analog), 1.0, 0.06) << f << " Hz";
    }
}

TEST_P(DesignedCoefficients, RemoveTheCarrierOfTheSquaringDemodulator)
{
    const MeterSetup& session = GetParam();
    const FlickerCoefficients coefficients = designed();
    const double atCalibration = std::abs(chainResponse(coefficients, 8.8, session.sampleRate));
    // Squaring a mains sinusoid puts a component at twice its frequency. The neighbours cover
    // mains 0.5 % off nominal: 99.5, 100 and 100.5 Hz for a 50 Hz supply.
    for (double carrier : {2.0 * session.mainsHz * 0.995, 2.0 * session.mainsHz, 2.0 * session.mainsHz * 1.005})
        EXPECT_LT(std::abs(chainResponse(coefficients, carrier, session.sampleRate)) / atCalibration, 1e-4)
            << carrier << " Hz";
}

TEST_P(DesignedCoefficients, GiveSensationOneAlongTheSinusoidalTable)
{
    const MeterSetup& session = GetParam();
    const FlickerCoefficients coefficients = designed();
    for (const FluctuationPoint& point : testing::sinusoidalTable(session.mainsHz, session.nominalVolts)) {
        // The table gives the change in percent and the function takes a fraction, so 0.25 % is
        // passed as 0.0025.
        const double peak = steadySensationPeak(coefficients, point.changePercent / 100.0, point.frequencyHz,
                                                session.sampleRate);
        EXPECT_NEAR(peak, 1.0, testing::kSensationTolerance) << point.frequencyHz << " Hz";
    }
}

TEST_P(DesignedCoefficients, SmoothOverThreeHundredMilliseconds)
{
    const double a = GetParam().sampleRate * 0.3;
    // At 10000 samples a second a is 3000, so c[14] must be 1/3000 to within one part in a
    // thousand.
    EXPECT_NEAR(designed().c[14], 1.0 / a, 1e-3 / a);
}

// The last setup has 10000 / 120 = 83.33 samples a half-cycle, where the others have a whole
// number (100 or 80).
INSTANTIATE_TEST_SUITE_P(EverySessionRate, DesignedCoefficients,
                         ::testing::Values(MeterSetup{10000, 50, 230}, MeterSetup{10000, 50, 120},
                                           MeterSetup{12000, 60, 120}, MeterSetup{12000, 60, 230},
                                           MeterSetup{9600, 60, 120}, MeterSetup{9600, 60, 230},
                                           MeterSetup{10000, 60, 120}),
                         sessionName);

TEST(FlickerCoefficients, SetWhenAnyCoefficientIsNotZero)
{
    harlo_ini ini{};
    EXPECT_FALSE(coefficientsOfLimitSet(ini).isSet());
    ini.voltage_limits[16] = 0.5f; // c14
    const FlickerCoefficients stored = coefficientsOfLimitSet(ini);
    EXPECT_TRUE(stored.isSet());
    // 0.5 is exact in binary floating point, so strict equality holds.
    EXPECT_EQ(stored.c[14], 0.5f);
}

TEST(FlickerCoefficients, LampFollowsTheNominalVoltage)
{
    EXPECT_EQ(lampForNominalVoltage(100.0), FlickerLamp::Lamp120V);
    EXPECT_EQ(lampForNominalVoltage(130.0), FlickerLamp::Lamp120V);
    EXPECT_EQ(lampForNominalVoltage(220.0), FlickerLamp::Lamp230V);
}

} // namespace
} // namespace harlo
