#pragma once

#include "AD.h"
#include "CardDrivers.h"
#include "CardState.h"
#include "ImpedanceRelay.h"

namespace harlo {

// The impedance relay on the acquisition card of the detected family, as
// the source facade drives it: DATAQ writes its whole output byte, NI-DAQ
// and Exacq their line 2, NI-DAQmx its eight-line buffer of the card's
// preparation; without a card nothing happens.
class CardRelayLine final : public ImpedanceRelay {
public:
    CardRelayLine(CardDrivers& drivers, CardState& card, AD& ad) : drivers_(drivers), card_(card), ad_(ad) {}

    void setLevel(int level) override;

private:
    CardDrivers& drivers_;
    CardState& card_;
    AD& ad_;
};

} // namespace harlo
