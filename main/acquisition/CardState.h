#pragma once

#include "CardFamily.h"
#include "Daqmx.h"

#include <cstdint>
#include <string>

namespace harlo {

// The card variables: set once at start-up by the card detection, read by
// every step of the acquisition. One instance for the whole run.
struct CardState {
    int32_t CardCode = NoCard;
    int16_t NiDevice = 0;
    // Every raw sample of the NI-DAQ and Exacq copies is multiplied by it:
    // 16 for the 12-bit cards, else 1.
    int16_t SignScale = 0;
    int16_t ExacqBoard = 0;
    std::string DaqmxDevice;
    DaqmxTaskHandle DaqmxTask = 0;
};

} // namespace harlo
