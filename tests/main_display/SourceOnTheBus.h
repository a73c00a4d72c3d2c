#pragma once

#include "SimGpibInstrument.h"
#include "SourceLink.h"
#include "gpib/SimulatedBus.h"

namespace harlo::testing {

// The simulated source at GPIB address 5 for as long as the object lives,
// where a program whose setup names GPIB finds it. Made before the program's
// session, it goes after it.
struct SourceOnTheBus {
    SourceOnTheBus()
    {
        bus.attach(5, &instrument);
        gpib::Driver::install(&bus);
        SourceLink::instance().GpibAddress = 5;
    }
    ~SourceOnTheBus() { gpib::Driver::install(nullptr); }
    SourceOnTheBus(const SourceOnTheBus&) = delete;
    SourceOnTheBus& operator=(const SourceOnTheBus&) = delete;

    gpib::SimulatedBus bus;
    sim::SimGpibInstrument instrument;
};

} // namespace harlo::testing
