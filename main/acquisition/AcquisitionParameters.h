#pragma once

#include "AcquisitionSetup.h"
#include "Dataq.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace harlo {

// The samples of the DATAQ card's ring: the size its driver is handed (as a
// 16-bit word) and the ring the blocks are read from.
inline constexpr int32_t DataqRing = 65532;

// What the parameters of a test are worked out from, besides the setup.
struct AcquisitionInputs {
    AcquisitionSetup setup;
    int32_t cardCode = 0;
    int32_t baseFreq = 0; // Hz: BaseFreq of the current calibration
    // Seconds added to the test: value 19 of the limits table's last record
    // for harmonics, value 45 for flicker. Not read for steady-state tests.
    float limitsExtraSeconds = 0.0f;
    // Fields 1 to 12 of the last Chan_assignement record, one for each input:
    // for phase p the voltage channel at index 4p, its current-range channels
    // at 4p + 1 (high range) to 4p + 3 (low range).
    std::array<int16_t, 12> channelAssignment {};
    std::string daqmxDevice;
    // A/D points a converter code spans: 16 on the 12-bit cards, else 1.
    int16_t pointsPerCode = 1;
    std::filesystem::path simuDataDir;
    // The NI-DAQmx channel list of the previous test, kept where no list
    // applies.
    std::string previousDaqmxAIChannels;
};

// How the card samples one test: channels per scan, clock divisor, sample
// rate, window, test length, ring size and channel lists.
struct AcquisitionParameters {
    int32_t CardCode = 0; // the card family they are worked out for
    float NominalFrequency = 0.0f;
    float BaseClock = 0.0f;
    int16_t ChannelCount = 0;
    int16_t WindowCycles = 0;
    int16_t ScanInterval = 0; // not set for families 4 to 7
    int16_t AveragingCount = 0;
    double SamplesPerWindow = 0.0;
    // Samples per channel of a window. Held in 32 bits: a flicker block of
    // one second at 400 Hz has 80 000.
    int32_t WindowSamples = 0;
    float SampleRate = 0.0f;
    float TotalSamples = 0.0f;
    // The analysis's minimum voltage peak (A/D points, the channel's zero
    // removed) of the test it opens: the flicker blocks tell a signal by it.
    float MinimumVoltagePeak = 0.0f;
    float ExtraSeconds = 0.0f;
    int32_t RingSize = 0;
    DataqChannelList ChannelList {};
    // The inputs the scan delivers, position by position, as the analysis
    // reads them (CurrentRanges.h); the scan holds the first ChannelCount.
    std::vector<int> ScanInputs;
    int16_t PointsPerCode = 1; // A/D points a converter code spans
    std::string DaqmxAIChannels;
    std::filesystem::path SimulationFile; // family 0
};

// The cycles of a standard harmonics window at the frequency choice.
int16_t CyclesPerWindow(int16_t freq);

// Works the parameters out. Throws AcquisitionSetupError for a setup out of
// range and for a window that the card's ring cannot hold.
AcquisitionParameters computeAcquisitionParameters(const AcquisitionInputs& inputs);

// Throws AcquisitionSetupError when a window of the DATAQ or NI-DAQ cards
// does not fit their ring, which the card's preparation may have made
// smaller.
void checkWindowFitsRing(int32_t cardCode, const AcquisitionParameters& parameters);

} // namespace harlo
