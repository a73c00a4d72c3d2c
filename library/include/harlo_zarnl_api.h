/* The twelve functions of the analysis library. One session at a time, held
 * by the library; the caller owns every record, which the library reads or
 * fills only during a call. Not re-entrant: call from one thread. */
#ifndef HARLO_ZARNL_API_H
#define HARLO_ZARNL_API_H

#include "harlo_records_flicker.h"
#include "harlo_records_harmonics.h"
#include "harlo_records_session.h"
#include "harlo_records_setup.h"

#if defined(HARLO_ZARNL_BUILDING)
#define HARLO_API __attribute__((visibility("default")))
#else
#define HARLO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results shared by the functions. Each function's own results (0 and 1, the
 * recorded block count, -1 "no voltage signal" of harlo_harm0 and
 * harlo_flicker) stand in its description; these negative codes report what
 * keeps a call from its work. */
#define HARLO_OK 0
#define HARLO_E_NOT_BUILT (-2)     /* the analysis this call needs is not part of this build */
#define HARLO_E_CANNOT_OPEN (-3)   /* a file could not be opened or created */
#define HARLO_E_BAD_FILE (-4)      /* a file is cut short or holds values out of range */
#define HARLO_E_BAD_SETTINGS (-5)  /* the session records hold values out of range */
#define HARLO_E_WRITE_FAILED (-6)  /* a file could not be written (disk full?) */
#define HARLO_E_NO_SESSION (-7)    /* no session of the kind this call needs is open */
#define HARLO_E_BAD_BLOCK (-8)     /* the block's sample count does not fit the session */
#define HARLO_E_BAD_ARGUMENT (-9)  /* a record the call needs is missing */
#define HARLO_E_NO_MEMORY (-10)
#define HARLO_E_INTERNAL (-11)
#define HARLO_E_FILE_ENDS_EARLY (-12) /* a data file ends inside a record: the one cut short is left out */

/* Opens a live session: takes copies of the settings, creates the data file
 * (save code 3) or the raw sample file (save code 4) with its header, and
 * empties the result tables. 0, or a negative code; a session that could not
 * open is closed. Each record stored in the data file reaches the operating
 * system before the block's call returns, and the disk with the first block
 * two seconds or more after the last sync, and at harlo_termination. */
HARLO_API int32_t harlo_initialization(const harlo_version* harlo_ver, const setup_struct* setup_settings,
                                       const harlo_ini* ini_data, const harlo_fn* fn,
                                       const harlo_harmonic_var* oh, const harlo_flicker_var* of);

/* Ends the session: writes the records still held back, closes every file.
 * 0, or HARLO_E_WRITE_FAILED when something could not be written. Calling
 * it again is harmless. */
HARLO_API int32_t harlo_termination(void);

/* One harmonics block. 1 accepted; 0 accepted but late (it is analysed,
 * counted and stored all the same); -1 no voltage signal: the voltage of a
 * phase of the load, its zero removed, stays below the minimum voltage peak
 * of the settings (misc entry HARLO_MISC_FLICKER_MIN_PEAK, in A/D points; 0
 * or less finds a signal in every block), and the block is no window of the
 * test: nothing of it is analysed, counted or stored, and the records passed
 * are left as they were; in raw recording the number of blocks recorded so
 * far (no block is refused there); or a negative code. */
HARLO_API int32_t harlo_harm0(int16_t* data, harlo_input* i_params, harlo_output* o_params, harlo_stats* o_stats,
                              harlo_waves* o_waves, history_struct* o_hist, int32_t next_tick,
                              harlo_harmonic_var* oh, harlo_flicker_var* of);

/* One flicker block. 1 accepted; 0 accepted but late (as for harmonics);
 * -1 no voltage signal: a phase's voltage peak, its DC part removed, stays
 * below the minimum voltage peak of the settings, and, as for harmonics, the
 * block is no window of the test and the records passed are left as they
 * were; in raw recording the number of blocks recorded so far; or a
 * negative code. */
HARLO_API int32_t harlo_flicker(int16_t* data, harlo_input* i_params, harlo_output_f* o_params_f,
                                harlo_stats_f* o_stats_f, int32_t next_tick, harlo_harmonic_var* oh,
                                harlo_flicker_var* of);

/* Opens a stored test for replay: fills the caller's version, setup and
 * settings from the data file's header. 0, HARLO_E_CANNOT_OPEN or
 * HARLO_E_BAD_FILE. */
HARLO_API int32_t harlo_ini_replay(harlo_version* harlo_ver, setup_struct* setup_settings, harlo_ini* ini_data,
                                   const harlo_fn* fn, const harlo_harmonic_var* oh, const harlo_flicker_var* of);

/* Sizes and empties the trend history. 0. */
HARLO_API int32_t harlo_ini_hist(int32_t hist_size);

/* The next stored harmonics record, 0; 1 at the end of the file;
 * HARLO_E_FILE_ENDS_EARLY at the end of a file cut inside a record (every
 * whole record before it has been returned; the one cut short changes
 * nothing, and the next call returns 1); or another negative code. */
HARLO_API int32_t harlo_replay(harlo_input* i_params, harlo_output* o_params, harlo_stats* o_stats,
                               harlo_waves* o_waves, history_struct* o_hist, harlo_harmonic_var* oh,
                               harlo_flicker_var* of);

/* The next stored flicker record; results as harlo_replay. */
HARLO_API int32_t harlo_flicker_replay(harlo_input* i_params, harlo_output_f* o_params_f,
                                       harlo_stats_f* o_stats_f, harlo_harmonic_var* oh, harlo_flicker_var* of);

/* Three trend series of one index group. 0, or a negative code. */
HARLO_API int32_t harlo_history(const index_group* i_grp, float* hist, time_hms* hist_time, int16_t label_code,
                                int32_t* pts, int16_t* stop_code);

/* Opens a raw sample file to read in place of the card and fills the three
 * records from its header. 0; 1 when the file cannot be opened; or
 * HARLO_E_BAD_FILE. */
HARLO_API int32_t simu_start(harlo_version* harlo_ver, setup_struct* setup_settings, harlo_ini* ini_data,
                             const harlo_simu* fn);

/* Reads total_length samples into data. 0 when all were read; 1 when the
 * file ended first (it is then closed, the samples read are in data and the
 * rest of data is unchanged) or is not open. */
HARLO_API int32_t simu_copy_buffer(int16_t* data, int32_t total_length);

/* Closes the simulation file. When bit 15 of reread is clear, reopens it and
 * places the next read reread 16-bit words after its version record. 0, or
 * HARLO_E_CANNOT_OPEN when the file could not be reopened. */
HARLO_API int32_t simu_stop(int16_t reread);

#ifdef __cplusplus
}
#endif

#endif
