/*
 * Declares the implementation of the session interface that goes straight to the analysis library.
 * Callers that hold a SessionLibrary reach the library through these overrides, with live calls
 * taking a sample buffer and replay calls doing without one. The class adds no data of its own.
 */
#pragma once

#include "SessionLibrary.h"

namespace harlo {

// The session calls made on the analysis library itself.
class ZarnlSessionLibrary final : public SessionLibrary {
public:
    // All parameters are const, so a live session starts without changing the caller's settings.
    int32_t harlo_initialization(const harlo_version& version, const setup_struct& setup, const harlo_ini& ini,
                                 const harlo_fn& fn, const harlo_harmonic_var& harmonicVar,
                                 const harlo_flicker_var& flickerVar) override;
    int32_t harlo_termination() override;
    // The sample buffer is not const, so it must be writable memory.
    int32_t harlo_harm0(int16_t* data, harlo_input& input, harlo_output& output, harlo_stats& stats,
                        harlo_waves& waves, history_struct& history, int32_t next_tick,
                        harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) override;
    int32_t harlo_flicker(int16_t* data, harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                          int32_t next_tick, harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) override;
    // The first three parameters are writable, so pass objects whose contents may be replaced.
    int32_t harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn& fn,
                             const harlo_harmonic_var& harmonicVar, const harlo_flicker_var& flickerVar) override;
    int32_t harlo_ini_hist(int32_t historySize) override;
    int32_t harlo_replay(harlo_input& input, harlo_output& output, harlo_stats& stats, harlo_waves& waves,
                         history_struct& history, harlo_harmonic_var& harmonicVar,
                         harlo_flicker_var& flickerVar) override;
    int32_t harlo_flicker_replay(harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                                 harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) override;
};

} // namespace harlo
