#pragma once

#include "harlo_zarnl.h"

#include <cstdint>

namespace harlo {

// The calls of the analysis library that the test-run control makes, as the
// library offers them: records by reference, integer results (the library's
// own, unchanged).
class SessionLibrary {
public:
    virtual ~SessionLibrary() = default;

    // Opens the session of a live test; 0, or a negative code when the
    // session could not open (its files could not be made, its settings are
    // out of range).
    virtual int32_t harlo_initialization(const harlo_version& version, const setup_struct& setup, const harlo_ini& ini,
                                         const harlo_fn& fn, const harlo_harmonic_var& harmonicVar,
                                         const harlo_flicker_var& flickerVar) = 0;

    // Ends the session, live or replay: writes what the library still holds
    // and closes its files. 0, or a negative code.
    virtual int32_t harlo_termination() = 0;

    // One block of a live test: harmonics (1 accepted, 0 accepted but late,
    // -1 no signal, the recorded block count in raw recording) and flicker
    // (the same).
    virtual int32_t harlo_harm0(int16_t* data, harlo_input& input, harlo_output& output, harlo_stats& stats,
                                harlo_waves& waves, history_struct& history, int32_t next_tick,
                                harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) = 0;
    virtual int32_t harlo_flicker(int16_t* data, harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                                  int32_t next_tick, harlo_harmonic_var& harmonicVar,
                                  harlo_flicker_var& flickerVar) = 0;

    // Replay of a stored test: opens it and fills the records from its
    // header, sizes the trend history, and reads one stored record after the
    // other (1 at the end of the file, HARLO_E_FILE_ENDS_EARLY at the end of
    // a file cut inside a record).
    virtual int32_t harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn& fn,
                                     const harlo_harmonic_var& harmonicVar, const harlo_flicker_var& flickerVar) = 0;
    virtual int32_t harlo_ini_hist(int32_t historySize) = 0;
    virtual int32_t harlo_replay(harlo_input& input, harlo_output& output, harlo_stats& stats, harlo_waves& waves,
                                 history_struct& history, harlo_harmonic_var& harmonicVar,
                                 harlo_flicker_var& flickerVar) = 0;
    virtual int32_t harlo_flicker_replay(harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                                         harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) = 0;
};

} // namespace harlo
