#pragma once

#include "FlickerCoefficients.h"
#include "WindowLayout.h"
#include "harlo_zarnl.h"

#include <array>
#include <cstdint>

namespace harlo {

// Which flicker test a session runs; a normal test is neither procedure.
enum class FlickerProcedure { Normal, Inrush, Dmax24 };

// The limits a flicker session judges by, after its class code: a Pst or
// Plt limit of 0 switches that judgement off.
struct FlickerLimits {
    float dt = 0.0f;   // d(t) threshold in %, for Tmax
    float dmax = 0.0f; // %
    float dc = 0.0f;   // %
    float pst = 0.0f;
    float plt = 0.0f;
};

// Everything a flicker session takes from its settings, checked once at the
// session's start.
struct FlickerSettings {
    // Block layout: one second of samples, cut into its mains half-cycles;
    // a half-cycle's samples may have a fraction.
    flicker_block block;

    float sampleRate = 0.0f;
    float nominalVoltage = 0.0f;
    float nominalFrequency = 0.0f;

    int phases = 1;   // phases analysed: 1, or 3 for a three-phase load
    int channels = 1; // channels per scan
    int curChan = 0;
    std::array<float, 12> channelScale{};
    std::array<int16_t, 12> channelZero{};

    std::int32_t settleBlocks = 1;
    int minPeak = 0; // counts
    bool compensation = false;
    double impedance = 0.0; // |Z| of the compensation, ohms

    FlickerProcedure procedure = FlickerProcedure::Normal;
    int16_t frequencyCode = 0; // setup freq: 0 50 Hz, 1 60 Hz
    float tmaxLimitMs = 0.0f;  // setup dt_time
    float thresholdCurrent = 0.0f;

    float steadyTolerance = 0.0f;  // thresh_dc, %
    float minChange = 0.0f;        // %
    float frequencyLimit = 0.0f;   // Hz
    float voltageTargetLimit = 0.0f; // V
    float voltageDeviationLimit = 0.0f; // %
    FlickerLimits limits;

    float eventWaveCode = 0.0f; // misc 21: 0 spreads the event waveform over the block, else its first 400 samples

    FlickerCoefficients coefficients;

    bool normalTest() const { return procedure == FlickerProcedure::Normal; }
};

// Reads and checks the flicker settings of a session; designs the
// flickermeter's coefficients when the limit set leaves them zero. False when
// the settings do not describe a flicker block this library can analyse: the
// card's window must be a flicker block the window rules accept (one second
// of a 50 or 60 Hz supply within a sample, at least 10 samples a half-cycle,
// no more than kMaxFlickerBlockSamples), the scan must hold every analysed
// phase's voltage, at least one block must settle the filters, and the
// coefficients a limit set gives must be numbers.
bool readFlickerSettings(const harlo_ini& ini, const setup_struct& setup, FlickerSettings& settings);

// The limits in use for a class code (100 to 104).
FlickerLimits flickerLimitsInUse(const harlo_ini& ini);

} // namespace harlo
