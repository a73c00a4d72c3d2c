#pragma once

#include "CardDrivers.h"

namespace harlo {

// What the bypass tool does at start, decided the way the calibration
// program finds its card, except that a missing cardtype.txt lets the
// machine decide as an empty word does.
class BypassMain {
public:
    enum class Outcome {
        End,      // nothing to hold: the Exacq driver keeps its output
        HoldLine, // NI-DAQ holds the line only while the program runs
    };

    explicit BypassMain(CardDrivers& drivers) : drivers_(drivers) {}

    // Exacq: port 0 all outputs with line 2 at level 0. NI-DAQ: line 2 of
    // port 0 configured as an output. Any other card touches no card and
    // ends the program after a message naming the cards the tool serves, as
    // do no Exacq board and an NI-DAQ call that fails.
    Outcome run();

private:
    Outcome setExacqLine();
    Outcome configureNiDaqLine();

    CardDrivers& drivers_;
};

} // namespace harlo
