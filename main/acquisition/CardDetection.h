#pragma once

#include "CardDrivers.h"
#include "CardState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

// Finds out once, at start-up, which card family is installed and working,
// from the card word of cardtype.txt and a probe of that family's driver,
// and reads the card's serial number.
//
// A driver that is not installed fails each of its calls; the probe skips a
// failing step and goes on, so such a family ends as "no card" (an Exacq
// probe that finds no board ends the program). Every NI-DAQmx status passes
// the DAQmx status check.
class CardDetection {
public:
    CardDetection(CardDrivers& drivers, CardState& state) : drivers_(drivers), state_(state) {}

    // The family code; leaves the device variables of the family behind.
    int32_t ProbeADBoard();
    // Runs the probe, keeps its code in CardCode and returns the serial
    // number (0 for Exacq cards, whose serial the calibration import reads).
    int32_t DetectADCard();
    // After a probe that found no card: why, when the cause is plain to see
    // (a card word that names no family, or no simulated card where no
    // vendor driver is loaded), as the whole message; else empty.
    std::string noCardCause() const;

private:
    std::string chosenWord();
    int32_t probeExacq();
    int32_t probeNiDaq();
    int32_t probeDaqmx();
    int32_t byDeviceType(int32_t deviceType);

    CardDrivers& drivers_;
    CardState& state_;
    std::string word_;
};

} // namespace harlo
