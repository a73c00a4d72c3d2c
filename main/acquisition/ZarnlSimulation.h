#pragma once

#include "SimulationLibrary.h"

namespace harlo {

// The recorded sample file read through the analysis library itself.
class ZarnlSimulation final : public SimulationLibrary {
public:
    int32_t simu_start(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_simu& fn) override;
    int32_t simu_copy_buffer(int16_t* data, int32_t totalLength) override;
    int32_t simu_stop(int16_t reread) override;
};

} // namespace harlo
