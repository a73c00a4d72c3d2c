/*
 * Forwards each session call to the analysis library's global function of the same name and
 * returns its result unchanged. References become addresses on the way, and no state is kept or
 * checked between calls.
 */
#include "ZarnlSessionLibrary.h"

#include "harlo_zarnl_api.h"

namespace harlo {

int32_t ZarnlSessionLibrary::harlo_initialization(const harlo_version& version, const setup_struct& setup,
                                                  const harlo_ini& ini, const harlo_fn& fn,
                                                  const harlo_harmonic_var& harmonicVar,
                                                  const harlo_flicker_var& flickerVar)
{
    // The leading :: selects the library's global function; inside this class the bare name would
    // find the member instead.
    return ::harlo_initialization(&version, &setup, &ini, &fn, &harmonicVar, &flickerVar);
}

// Without the :: this member would call itself without end, as it has the same name and the same
// empty parameter list.
int32_t ZarnlSessionLibrary::harlo_termination() { return ::harlo_termination(); }

int32_t ZarnlSessionLibrary::harlo_harm0(int16_t* data, harlo_input& input, harlo_output& output, harlo_stats& stats,
                                         harlo_waves& waves, history_struct& history, int32_t next_tick,
                                         harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar)
{
    // The sample pointer goes through as it is, while the records are passed by address, so what
    // the library writes lands directly in the caller's objects.
    return ::harlo_harm0(data, &input, &output, &stats, &waves, &history, next_tick, &harmonicVar, &flickerVar);
}

int32_t ZarnlSessionLibrary::harlo_flicker(int16_t* data, harlo_input& input, harlo_output_f& output,
                                           harlo_stats_f& stats, int32_t next_tick, harlo_harmonic_var& harmonicVar,
                                           harlo_flicker_var& flickerVar)
{
    return ::harlo_flicker(data, &input, &output, &stats, next_tick, &harmonicVar, &flickerVar);
}

int32_t ZarnlSessionLibrary::harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini,
                                              const harlo_fn& fn, const harlo_harmonic_var& harmonicVar,
                                              const harlo_flicker_var& flickerVar)
{
    // Version, setup and ini are passed as writable here, unlike in harlo_initialization, so a
    // caller must expect them to be changed.
    return ::harlo_ini_replay(&version, &setup, &ini, &fn, &harmonicVar, &flickerVar);
}

int32_t ZarnlSessionLibrary::harlo_ini_hist(int32_t historySize) { return ::harlo_ini_hist(historySize); }

int32_t ZarnlSessionLibrary::harlo_replay(harlo_input& input, harlo_output& output, harlo_stats& stats,
                                          harlo_waves& waves, history_struct& history,
                                          harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar)
{
    // A replay passes neither sample data nor next_tick, which the live harlo_harm0 call needs.
    return ::harlo_replay(&input, &output, &stats, &waves, &history, &harmonicVar, &flickerVar);
}

int32_t ZarnlSessionLibrary::harlo_flicker_replay(harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                                                  harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar)
{
    return ::harlo_flicker_replay(&input, &output, &stats, &harmonicVar, &flickerVar);
}

} // namespace harlo
