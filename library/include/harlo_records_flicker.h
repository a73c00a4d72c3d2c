/* Flicker records: the results of one block (also stored in every flicker
 * record of a data file), the chart histories of the whole test and the
 * caller's flicker variables. */
#ifndef HARLO_RECORDS_FLICKER_H
#define HARLO_RECORDS_FLICKER_H

#include "harlo_records_session.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Half-cycle RMS values of one phase and block. The two carried values come
 * first, newest first; rms runs oldest first (100 used at 50 Hz, 120 at 60). */
typedef struct half_cycle_set {
    float last;        /* last half-cycle RMS of the previous block */
    float before_last;
    float rms[120];
} half_cycle_set;
HARLO_ASSERT_SIZE(half_cycle_set, 488);

/* Two-cycle display windows around the voltage peak, peak positive. */
typedef struct flicker_wave {
    float v_scale;          /* V per count */
    int16_t v_samples[400];
    float i_scale;          /* A per count */
    int16_t i_samples[400];
} flicker_wave;
HARLO_ASSERT_SIZE(flicker_wave, 1608);

/* A relative voltage change with the times of its start and end. */
typedef struct event_record {
    float value;
    int16_t start_hour;
    int16_t start_minute;
    int16_t start_second;
    int16_t pad1;
    int32_t start_window;
    int32_t start_index;    /* half-cycle index */
    int16_t end_hour;
    int16_t end_minute;
    int16_t end_second;
    int16_t pad2;
    int32_t end_window;
    int32_t end_index;
} event_record;
HARLO_ASSERT_SIZE(event_record, 36);

/* A Pst or Plt series: how many values so far, the latest and the largest. */
typedef struct severity_record {
    int16_t count;
    int16_t pad1;
    float value;
    int16_t hour;           /* time of the latest value */
    int16_t minute;
    int16_t second;
    int16_t reserved;       /* 0 */
    int16_t start_hour;     /* stamped at initialisation */
    int16_t start_minute;
    int16_t start_second;
    int16_t pad2;
    float maximum;
} severity_record;
HARLO_ASSERT_SIZE(severity_record, 28);

/* fail_bits of flicker_phase. */
enum harlo_flicker_fail_bit {
    HARLO_FLICKER_FAIL_TMAX = 1,
    HARLO_FLICKER_FAIL_DMAX = 2,
    HARLO_FLICKER_FAIL_DC = 4,
    HARLO_FLICKER_FAIL_PST = 8,
    HARLO_FLICKER_FAIL_PLT = 16,
    HARLO_FLICKER_FAIL_DEVIATION = 32,
    HARLO_FLICKER_FAIL_VOLTAGE = 64,
    HARLO_FLICKER_FAIL_FREQUENCY = 128
};

/* Flicker results of one phase (1332 bytes). */
typedef struct flicker_phase {
    float rms_low;
    float rms_high;
    uint8_t reserved1[32];
    float dev_low;
    float dev_high;
    uint8_t reserved2[72];
    event_record dmax_peak;
    event_record step_max;
    event_record dc_max;
    event_record dmax_event;
    event_record dc_event;
    severity_record pst_rec;
    severity_record plt_rec;
    float pst_running;
    float step_pct[120];
    float dev_pct[120];
    int16_t fail_bits;      /* enum harlo_flicker_fail_bit */
    int16_t reserved3;
    float last_rms;
    float mean_rms;
} flicker_phase;
HARLO_ASSERT_SIZE(flicker_phase, 1332);
HARLO_ASSERT_OFFSET(flicker_phase, dmax_peak, 120);
HARLO_ASSERT_OFFSET(flicker_phase, pst_rec, 300);
HARLO_ASSERT_OFFSET(flicker_phase, step_pct, 360);
HARLO_ASSERT_OFFSET(flicker_phase, fail_bits, 1320);

/* The results of one flicker block (13444 bytes). */
typedef struct harlo_output_f {
    int32_t window_no;               /* block counter - settle_blocks */
    float frequency[HARLO_PHASES];   /* Hz; Uref in V in the last settling record */
    half_cycle_set v_bank[HARLO_PHASES];
    half_cycle_set aux_bank[HARLO_PHASES];
    half_cycle_set i_bank[HARLO_PHASES];
    flicker_wave wave[HARLO_PHASES];
    int16_t fail_any;
    int16_t event_flag;              /* 1: a new fail event; the stored record carries the event waveform */
    int32_t event_block;
    int16_t event_phase;
    int16_t event_time[3];           /* hour, minute, second */
    flicker_phase phase[HARLO_PHASES];
    float i_max[HARLO_PHASES];
    int16_t i_over20[HARLO_PHASES];
    int16_t i_over_threshold;
    int16_t reserved1;
    int16_t dmax_step_no;            /* advanced by the caller */
    int16_t analysed_count;
    int16_t reserved2;
    float dmax_steps[24];
    int16_t dmax24_max_index;
    int16_t dmax24_min_index;
    float dmax24_result;
    float dmax24_max;
    float dmax24_min;
    int16_t tmax_ms_int[HARLO_PHASES];
    int16_t tmax_fail[HARLO_PHASES];
    int16_t tmax_fail_copy[HARLO_PHASES];
    int16_t fail_tmax[HARLO_PHASES];
    int16_t fail_dc[HARLO_PHASES];
    int16_t fail_dmax[HARLO_PHASES];
    int16_t fail_pst[HARLO_PHASES];
    int16_t fail_plt[HARLO_PHASES];
    float tmax_ms[HARLO_PHASES];
} harlo_output_f;
HARLO_ASSERT_SIZE(harlo_output_f, 13444);
HARLO_ASSERT_OFFSET(harlo_output_f, aux_bank, 1480);
HARLO_ASSERT_OFFSET(harlo_output_f, wave, 4408);
HARLO_ASSERT_OFFSET(harlo_output_f, fail_any, 9232);
HARLO_ASSERT_OFFSET(harlo_output_f, phase, 9248);
HARLO_ASSERT_OFFSET(harlo_output_f, i_max, 13244);
HARLO_ASSERT_OFFSET(harlo_output_f, dmax_steps, 13272);
HARLO_ASSERT_OFFSET(harlo_output_f, tmax_ms_int, 13384);
HARLO_ASSERT_OFFSET(harlo_output_f, tmax_ms, 13432);

/* The caller's flicker variables: carried and stored, never interpreted. */
typedef struct harlo_flicker_var {
    uint8_t content[4824];
} harlo_flicker_var;
HARLO_ASSERT_SIZE(harlo_flicker_var, 4824);

/* The event waveform; stored after a flicker record whose event_flag is 1. */
typedef struct event_wave_block {
    int32_t block_no;
    float scale;
    int16_t samples[400];
} event_wave_block;
HARLO_ASSERT_SIZE(event_wave_block, 808);

/* Chart histories of one phase (10224 bytes). */
typedef struct flicker_history {
    float dmax_hist[600];    /* 594 slots used, one per block of a period */
    float dc_hist[600];
    float pst_run_hist[600];
    float rms_hist[600];
    float pst_hist[144];     /* 24 hours of Pst */
    float plt_hist[12];
} flicker_history;
HARLO_ASSERT_SIZE(flicker_history, 10224);

/* The hour, minute and second of a chart slot that holds no window: in a
   replay, the slots of the windows its data file does not hold. */
#define HARLO_NO_WINDOW_TIME (-1)

/* The flicker statistics block (41636 bytes, memory only). */
typedef struct harlo_stats_f {
    float v_wave[1200];      /* phase p's W values at W*p + k; W 400 at 50 Hz, else 332 */
    float event_wave[400];   /* V */
    flicker_history history[HARLO_PHASES];
    int16_t window_time[600][3]; /* hour, minute, second of each chart slot */
    int16_t pst_time[144][3];
    int16_t plt_time[12][3];
    float lim_dt;
    float lim_dmax;
    float lim_dc;
    float lim_pst;
    float lim_plt;
    float u_nominal;
    int32_t window_no;
} harlo_stats_f;
HARLO_ASSERT_SIZE(harlo_stats_f, 41636);
HARLO_ASSERT_OFFSET(harlo_stats_f, history, 6400);
HARLO_ASSERT_OFFSET(harlo_stats_f, window_time, 37072);
HARLO_ASSERT_OFFSET(harlo_stats_f, lim_dt, 41608);

#ifdef __cplusplus
}
#endif

#endif
