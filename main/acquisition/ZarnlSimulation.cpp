/*
 * Forwards to the analysis library's global functions of the same names; without the leading ::
 * each call would find the member itself.
 */
#include "ZarnlSimulation.h"

#include "harlo_zarnl_api.h"

namespace harlo {

int32_t ZarnlSimulation::simu_start(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_simu& fn)
{
    return ::simu_start(&version, &setup, &ini, &fn);
}

int32_t ZarnlSimulation::simu_copy_buffer(int16_t* data, int32_t totalLength)
{
    return ::simu_copy_buffer(data, totalLength);
}

int32_t ZarnlSimulation::simu_stop(int16_t reread) { return ::simu_stop(reread); }

} // namespace harlo
