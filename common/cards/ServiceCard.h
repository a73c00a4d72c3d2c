#pragma once

#include "CardFamily.h"
#include "Daqmx.h"

#include <cstdint>
#include <string>

namespace harlo {

// The card variables of a service program (the calibration program and the
// tuning tool): what the detection or the operator chose, and how the card
// samples one channel.
struct ServiceCard {
    int32_t CardCode = NoCard;
    // Every raw NI-DAQ point is multiplied by it: 16 on the 12-bit cards.
    int16_t PointMultiplier = 1;
    int16_t NiDevice = 1;
    int16_t ExacqBoard = -1;
    std::string DaqmxDevice;
    std::string DaqmxChannel;
    DaqmxTaskHandle DaqmxTask = 0;
    double DaqmxVoltsPerPoint = 0.0;
    // 1-based channel picked out of the DAQCard-700's four-channel scan; 0
    // for a scan of one channel.
    int16_t Card700Channel = 0;
    // Points per buffer of the DATAQ and NI-DAQ families.
    int32_t SamplesPerBuffer = 32000;
    // Points per read of the Exacq (30720) and NI-DAQmx (30721) families.
    int32_t BufferSamples = 0;
    // Base clock ticks between two samples.
    int16_t ClockDivisor = 500;
};

} // namespace harlo
