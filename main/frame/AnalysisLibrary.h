#pragma once

#include "harlo_zarnl.h"

#include <cstdint>

namespace harlo {

// The calls of the analysis library that the frame makes.
class AnalysisLibrary {
public:
    virtual ~AnalysisLibrary() = default;
    // Opens a stored test for replay and fills the three header records from
    // its file; 0 when the file was read.
    virtual int16_t harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn& fn,
                                     harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) = 0;
};

} // namespace harlo
