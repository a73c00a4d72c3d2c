#pragma once

#include <cstdint>

namespace harlo {

// The card family codes, the same in every program of the system.
enum CardFamily : int32_t {
    NoCard = 0,
    DataqCard = 1,
    NiDaqCard = 2,
    NiDaqIntervalCard = 3, // the DAQCard-700, whose scans run from the highest channel down
    ExacqCard = 4,
    ExacqThreePhaseCard = 5,
    DaqmxCard = 6,
    DaqmxFastCard = 7,
};

inline bool isExacqFamily(int32_t cardCode) { return cardCode == ExacqCard || cardCode == ExacqThreePhaseCard; }
inline bool isDaqmxFamily(int32_t cardCode) { return cardCode == DaqmxCard || cardCode == DaqmxFastCard; }
inline bool isNiDaqFamily(int32_t cardCode) { return cardCode == NiDaqCard || cardCode == NiDaqIntervalCard; }

} // namespace harlo
