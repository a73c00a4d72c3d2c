#pragma once

#include "harlo_zarnl.h"

#include <cstdint>

namespace harlo {

// The analysis library's reading of a recorded sample file, which stands in
// for the card in simulation mode.
class SimulationLibrary {
public:
    virtual ~SimulationLibrary() = default;
    // Opens the file and fills the three records from its header; 1 when
    // the file cannot be opened.
    virtual int32_t simu_start(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_simu& fn) = 0;
    // Reads `totalLength` samples; 1 when the file ended first.
    virtual int32_t simu_copy_buffer(int16_t* data, int32_t totalLength) = 0;
    // Closes the file (reread -1).
    virtual int32_t simu_stop(int16_t reread) = 0;
};

} // namespace harlo
