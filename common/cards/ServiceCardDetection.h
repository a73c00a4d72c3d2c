#pragma once

#include "CardDrivers.h"
#include "ServiceCard.h"

#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

// The card word a service program acts on: "EXACQ", "NI" and "MNI" exactly
// as written ("ni" or "MNX" are no card). An empty word is decided by the
// machine: the Exacq driver file gives "EXACQ"; otherwise NI-DAQ device 1
// answering Init_DA_Brds gives "NI", and not answering "MNI".
std::string resolveCardWord(const std::string& word, NiDaq& nidaq);

// Finds the service programs' card (the calibration program's card
// detection): the family and point multiplier, the device of the family,
// and the card serial.
class ServiceCardDetection {
public:
    ServiceCardDetection(CardDrivers& drivers, ServiceCard& card) : drivers_(drivers), card_(card) {}

    // Detects the card and returns its serial (0 when none was read). No
    // Exacq board, an empty NI-DAQmx device list and an NI-DAQmx error each
    // end the program after their message.
    int32_t DetectADCard();
    // The same, and a card of no family ends the program after the no-card
    // message.
    int32_t CheckADCard();

private:
    int32_t probeExacq();
    int32_t probeNiDaq();
    int32_t probeDaqmx();
    int32_t byDeviceType(int32_t deviceType);
    int32_t serial();

    CardDrivers& drivers_;
    ServiceCard& card_;
};

} // namespace harlo
