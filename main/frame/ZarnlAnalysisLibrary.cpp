#include "ZarnlAnalysisLibrary.h"

#include "harlo_zarnl_api.h"

#include <algorithm>
#include <limits>

namespace harlo {

int16_t ZarnlAnalysisLibrary::harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini,
                                               const harlo_fn& fn, harlo_harmonic_var& harmonicVar,
                                               harlo_flicker_var& flickerVar)
{
    const int32_t result = ::harlo_ini_replay(&version, &setup, &ini, &fn, &harmonicVar, &flickerVar);
    // Callers only tell 0 from a failure; a clamped code can never turn a
    // failure into 0.
    return static_cast<int16_t>(std::clamp<int32_t>(result, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

} // namespace harlo
