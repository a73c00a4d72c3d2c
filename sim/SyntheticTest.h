#pragma once

#include "FileHeader.h"

namespace harlo::sim {

// The few choices that make a consistent test header for synthetic data: the
// acquisition layout follows from them as the acquisition set-up would make
// it (harmonics: windows of 6144 samples over whole mains cycles, 30720 per
// second for 10 or 12 cycles, 19200 for 16 cycles of 50 Hz; flicker:
// one-second blocks of 100 samples a half-cycle, 80 at 60 Hz for three
// phases).
struct SyntheticTest {
    int testCategory = HARLO_TEST_HARMONICS;
    int frequencyChoice = 0;   // setup freq: 0 50 Hz, 1 60 Hz, 2 400 Hz
    bool threePhase = false;
    int analysisCode = 0;      // 0: the frequency's standard window (10, 12 or 20 cycles)
    int currentRanges = 0;     // setup cur_chan
    int saveCode = 3;
    int classCode = 0;         // 0: Class A for harmonics, 100 for flicker
    float nominalVoltage = 230.0f;
    float durationMinutes = 1.0f;
    float voltsPerPoint = 0.02f;
    float ampsPerPoint[3] = {0.0005f, 0.002f, 0.01f}; // low, middle, high range
};

FileHeader makeHeader(const SyntheticTest& test);

// The channels per scan that the layout of the header's test takes.
int scanChannels(const SyntheticTest& test);

} // namespace harlo::sim
