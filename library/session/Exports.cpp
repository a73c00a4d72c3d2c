// The library's C interface over its one session. No exception leaves the
// library: whatever goes wrong inside a call becomes its result.

#include "Session.h"
#include "harlo_zarnl.h"

#include <new>

namespace harlo {
namespace {

// The session is built at the first call that reaches it, not when the library loads. If its
// construction throws, the next call tries again.
Session& theSession()
{
    static Session session;
    return session;
}

// Runs one call on the session and turns what it throws into a result code. An exception must not
// cross into a C caller, so each exported function reaches the session through here.
template <typename Call>
int32_t guarded(Call call)
{
    try {
        // theSession() is called inside the try, so a failure while the session is being built is
        // also caught.
        return call(theSession());
    } catch (const std::bad_alloc&) {
        // Running out of memory has its own code, so the caller can tell it from other failures.
        return HARLO_E_NO_MEMORY;
    } catch (...) {
        return HARLO_E_INTERNAL;
    }
}

template <typename... Records>
bool present(const Records*... records)
{
    // True when none of the pointers is null. The exports ask this before they turn pointers into
    // references, which must not be made from null.
    return ((records != nullptr) && ...);
}

} // namespace
} // namespace harlo

using harlo::guarded;
using harlo::present;
using harlo::Session;

extern "C" {

int32_t harlo_initialization(const harlo_version* harlo_ver, const setup_struct* setup_settings,
                             const harlo_ini* ini_data, const harlo_fn* fn, const harlo_harmonic_var* oh,
                             const harlo_flicker_var*)
{
    // fn is not checked here because it is handed on as a pointer, null or not. The flicker
    // variables are unnamed and unused, so null is accepted for them.
    if (!present(harlo_ver, setup_settings, ini_data, oh))
        return HARLO_E_BAD_ARGUMENT;
    return guarded([&](Session& s) { return s.initialise(*harlo_ver, *setup_settings, *ini_data, fn, *oh); });
}

int32_t harlo_termination(void)
{
    return guarded([](Session& s) { return s.terminate(); });
}

int32_t harlo_harm0(int16_t* data, harlo_input* i_params, harlo_output* o_params, harlo_stats* o_stats,
                    harlo_waves* o_waves, history_struct* o_hist, int32_t next_tick, harlo_harmonic_var* oh,
                    harlo_flicker_var* of)
{
    // o_hist is left out of the check: the trend array may be null and is passed on as a pointer.
    if (!present(data, i_params, o_params, o_stats, o_waves, oh, of))
        return HARLO_E_BAD_ARGUMENT;
    return guarded([&](Session& s) {
        return s.harmonicsBlock(data, *i_params, *o_params, *o_stats, *o_waves, o_hist, next_tick, *oh, *of);
    });
}

int32_t harlo_flicker(int16_t* data, harlo_input* i_params, harlo_output_f* o_params_f, harlo_stats_f* o_stats_f,
                      int32_t next_tick, harlo_harmonic_var*, harlo_flicker_var* of)
{
    // The harmonic variables are not used by a flicker block, so they are not checked.
    if (!present(data, i_params, o_params_f, o_stats_f, of))
        return HARLO_E_BAD_ARGUMENT;
    return guarded(
        [&](Session& s) { return s.flickerBlock(data, *i_params, *o_params_f, *o_stats_f, next_tick, *of); });
}

int32_t harlo_ini_replay(harlo_version* harlo_ver, setup_struct* setup_settings, harlo_ini* ini_data,
                         const harlo_fn* fn, const harlo_harmonic_var* oh, const harlo_flicker_var*)
{
    if (!present(harlo_ver, setup_settings, ini_data, oh))
        return HARLO_E_BAD_ARGUMENT;
    // Version, setup and settings go in as writable references here, unlike in
    // harlo_initialization, where they are const.
    return guarded([&](Session& s) { return s.openReplay(*harlo_ver, *setup_settings, *ini_data, fn, *oh); });
}

int32_t harlo_ini_hist(int32_t hist_size)
{
    // There is no pointer to check; the size is handed to the session as it comes.
    return guarded([&](Session& s) { return s.setHistorySize(hist_size); });
}

int32_t harlo_replay(harlo_input* i_params, harlo_output* o_params, harlo_stats* o_stats, harlo_waves* o_waves,
                     history_struct* o_hist, harlo_harmonic_var* oh, harlo_flicker_var* of)
{
    // As for a live block, o_hist may be null. There is no data pointer or tick, since the records
    // come from the stored file.
    if (!present(i_params, o_params, o_stats, o_waves, oh, of))
        return HARLO_E_BAD_ARGUMENT;
    return guarded([&](Session& s) {
        return s.replayHarmonics(*i_params, *o_params, *o_stats, *o_waves, o_hist, *oh, *of);
    });
}

int32_t harlo_flicker_replay(harlo_input* i_params, harlo_output_f* o_params_f, harlo_stats_f* o_stats_f,
                             harlo_harmonic_var*, harlo_flicker_var* of)
{
    if (!present(i_params, o_params_f, o_stats_f, of))
        return HARLO_E_BAD_ARGUMENT;
    return guarded([&](Session& s) { return s.replayFlicker(*i_params, *o_params_f, *o_stats_f, *of); });
}

int32_t harlo_history(const index_group* i_grp, float* hist, time_hms* hist_time, int16_t label_code,
                      int32_t* pts, int16_t* stop_code)
{
    // pts and stop_code are handed on as references, so both must point to storage even if the
    // caller has no use for them.
    if (!present(i_grp, hist, hist_time, pts, stop_code))
        return HARLO_E_BAD_ARGUMENT;
    return guarded([&](Session& s) { return s.history(*i_grp, hist, hist_time, label_code, *pts, *stop_code); });
}

int32_t simu_start(harlo_version* harlo_ver, setup_struct* setup_settings, harlo_ini* ini_data,
                   const harlo_simu* fn)
{
    // The order matters: the file name is read only once fn itself is known not to be null.
    if (!present(harlo_ver, setup_settings, ini_data, fn) || !fn->file_name)
        return HARLO_E_BAD_ARGUMENT;
    return guarded([&](Session& s) {
        return s.simulation().start(fn->file_name, *harlo_ver, *setup_settings, *ini_data);
    });
}

int32_t simu_copy_buffer(int16_t* data, int32_t total_length)
{
    // A null buffer is accepted only with length 0; a negative length is refused before it can
    // reach the copy.
    if (total_length < 0 || (total_length > 0 && !data))
        return HARLO_E_BAD_ARGUMENT;
    return guarded([&](Session& s) { return s.simulation().copy(data, total_length); });
}

int32_t simu_stop(int16_t reread)
{
    return guarded([&](Session& s) { return s.simulation().stop(reread); });
}

} // extern "C"
