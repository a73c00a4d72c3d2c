#pragma once

#include "Daqmx.h"

#include <cstdint>
#include <string>

namespace harlo {

// The card family codes.
enum CardFamily : int32_t {
    NoCard = 0,
    DataqCard = 1,
    NiDaqCard = 2,
    NiDaqIntervalCard = 3, // the card whose scans the block copy re-orders
    ExacqCard = 4,
    ExacqThreePhaseCard = 5,
    DaqmxCard = 6,
    DaqmxFastCard = 7,
};

inline bool isExacqFamily(int32_t cardCode) { return cardCode == ExacqCard || cardCode == ExacqThreePhaseCard; }
inline bool isDaqmxFamily(int32_t cardCode) { return cardCode == DaqmxCard || cardCode == DaqmxFastCard; }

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
