#pragma once

#include "AnalysisLibrary.h"

namespace harlo {

// The frame's calls answered by the analysis library itself.
class ZarnlAnalysisLibrary final : public AnalysisLibrary {
public:
    int16_t harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn& fn,
                             harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) override;
};

} // namespace harlo
