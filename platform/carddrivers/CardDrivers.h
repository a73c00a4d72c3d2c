#pragma once

#include "Dataq.h"
#include "Daqmx.h"
#include "Exacq.h"
#include "NiDaq.h"

#include <memory>

namespace harlo {

// The four card driver families a program may find installed. A family whose
// driver is not there has its absent backend, so the acquisition code always
// has all four to call and meets a missing one as a failing call.
struct CardDrivers {
    std::shared_ptr<Dataq> dataq;
    std::shared_ptr<NiDaq> nidaq;
    std::shared_ptr<Exacq> exacq;
    std::shared_ptr<Daqmx> daqmx;

    static CardDrivers allAbsent();
};

} // namespace harlo
