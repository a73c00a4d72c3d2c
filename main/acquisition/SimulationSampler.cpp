#include "SimulationSampler.h"

#include <string>

namespace harlo {

int32_t SimulationSampler::start()
{
    harlo_version version {};
    setup_struct setup {};
    harlo_ini ini {};
    fileName_ = c_.parameters.SimulationFile.string();
    const harlo_simu file {fileName_.c_str()};
    return library_.simu_start(version, setup, ini, file);
}

int32_t SimulationSampler::copyBlock(std::span<int16_t> data, const BlockRequest& request)
{
    if (data.size() < std::size_t(request.blockLength))
        return -1;
    return library_.simu_copy_buffer(data.data(), request.blockLength) == 0 ? request.blockLength : -1;
}

int16_t SimulationSampler::stop() { return static_cast<int16_t>(library_.simu_stop(-1)); }

} // namespace harlo
