/* Harmonics records: the results of one block (also stored in every
 * harmonics record of a data file), the caller's harmonics variables, the
 * statistics and display block of the whole test, the display waveforms and
 * the trend history. */
#ifndef HARLO_RECORDS_HARMONICS_H
#define HARLO_RECORDS_HARMONICS_H

#include "harlo_records_session.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Measured values of one phase: 9 named, the window's over-range and
 * clipping marks, its current range's usable peak and number, 6 reserved. */
typedef struct harlo_phase_values {
    float frequency;      /* Hz */
    float v_rms;          /* V */
    float i_peak;         /* A */
    float i_rms;          /* A */
    float i_fund;         /* A */
    float crest_factor;
    float apparent_power; /* kVA */
    float active_power;   /* kW */
    float power_factor;
    /* 1.0 when the window's current lay beyond the usable peak of every
     * range the phase scans, so that it was analysed on the highest of
     * them; else 0.0. */
    float current_over_range;
    /* 1.0 when a reading of the range the window's current was analysed on
     * lay at an end of the converter's codes (-32768 or 32767; on a 12-bit
     * card, whose codes arrive times 16, 32752 or -32752 and below): a
     * sample the converter clipped; else 0.0. */
    float current_clipped;
    /* A: the usable peak of the range the window's current was analysed
     * on, its largest usable reading times its amperes a point. */
    float current_range_peak;
    /* The range the window's current was analysed on: 1.0 low, 2.0
     * middle, 3.0 high; 0.0 in a record written before it was kept. */
    float current_range;
    float reserved[6];
} harlo_phase_values;
HARLO_ASSERT_SIZE(harlo_phase_values, 76);
HARLO_ASSERT_OFFSET(harlo_phase_values, current_over_range, 36);
HARLO_ASSERT_OFFSET(harlo_phase_values, current_clipped, 40);
HARLO_ASSERT_OFFSET(harlo_phase_values, current_range_peak, 44);
HARLO_ASSERT_OFFSET(harlo_phase_values, current_range, 48);

typedef struct harlo_phase_harmonics {
    float v_harm[HARLO_ORDERS]; /* V */
    float i_harm[HARLO_ORDERS]; /* A */
} harlo_phase_harmonics;
HARLO_ASSERT_SIZE(harlo_phase_harmonics, 400);

/* Display waveforms of one phase in A/D points with their scales. */
typedef struct harlo_phase_wave {
    float v_scale;
    int16_t v_wave[256];
    float i_scale;
    int16_t i_wave[256];
    float class_d_pct;
    int16_t class_d_flag;
    int16_t reserved;
} harlo_phase_wave;
HARLO_ASSERT_SIZE(harlo_phase_wave, 1040);

/* The last failure of one kind. */
typedef struct harlo_fail_record {
    int32_t block;
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t phase;
    int16_t status;
    int16_t pad1;
} harlo_fail_record;
HARLO_ASSERT_SIZE(harlo_fail_record, 16);

/* Failure codes of a block (harlo_output.failure_code). */
enum harlo_failure_code {
    HARLO_FAIL_NONE = 0,
    HARLO_FAIL_VOLTAGE = 1,
    HARLO_FAIL_CURRENT = 2,
    HARLO_FAIL_BOTH = 3
};

/* The results of one harmonics block (4952 bytes; files written before
 * version 2.21 hold its first 4904 bytes only). */
typedef struct harlo_output {
    int32_t window_no;
    harlo_phase_values phase_values[HARLO_PHASES];
    harlo_phase_harmonics harmonics[HARLO_PHASES];
    harlo_phase_wave wave[HARLO_PHASES];
    int16_t failure_code;           /* enum harlo_failure_code */
    int16_t pad1;
    harlo_fail_record last_v_fail;
    harlo_fail_record last_i_fail;
    int16_t reference_code;
    int16_t rated_in_use;
    float phase_a_averages[HARLO_ORDERS]; /* window_avg of phase A by display slot */
    float pohc[HARLO_PHASES];
    float pohl[HARLO_PHASES];
    int16_t reserved1;
    int16_t pad2;
    float thc[HARLO_PHASES];
    float thc_pct[HARLO_PHASES];
    float windows_analysed; /* windows analysed, this one included */
    float reserved2[5];
    float share_order3[HARLO_PHASES];
    float share_order5[HARLO_PHASES];
    float c25_option_result[HARLO_PHASES]; /* 1.0 option 1, 3.0 option 2, 2.0 failed */
    /* Not in files written before version 2.21: */
    float share_order7[HARLO_PHASES];
    float share_order9[HARLO_PHASES];
    float share_order11[HARLO_PHASES];
    float share_order2[HARLO_PHASES];
} harlo_output;
HARLO_ASSERT_SIZE(harlo_output, 4952);
HARLO_ASSERT_OFFSET(harlo_output, harmonics, 232);
HARLO_ASSERT_OFFSET(harlo_output, wave, 1432);
HARLO_ASSERT_OFFSET(harlo_output, failure_code, 4552);
HARLO_ASSERT_OFFSET(harlo_output, last_i_fail, 4572);
HARLO_ASSERT_OFFSET(harlo_output, phase_a_averages, 4592);
HARLO_ASSERT_OFFSET(harlo_output, thc, 4820);
HARLO_ASSERT_OFFSET(harlo_output, windows_analysed, 4844);
HARLO_ASSERT_OFFSET(harlo_output, share_order7, 4904);

/* Bytes of harlo_output in files written before version 2.21. */
#define HARLO_OUTPUT_OLD_SIZE 4904

/* The caller's harmonics variables (1824 bytes). The caller sets
 * voltage_page, ignore_below_5w and limit_table_value; the library writes the
 * named per-phase values; the caller_* bytes belong to the caller and are
 * carried and stored unchanged. Per-phase values lie 52 bytes apart, so they
 * interleave with each other and are named per phase. */
typedef struct harlo_harmonic_var {
    float comp_flag_a;        /* 1.0 when supply-compensated harmonics were taken */
    uint8_t caller_4[48];
    float comp_flag_b;
    uint8_t caller_56[48];
    float comp_flag_c;
    uint8_t caller_108[52];
    float verdict_a;          /* 0 pass, 1 fail, 2 exceeding now */
    uint8_t caller_164[16];
    float dc_current_a;       /* A */
    float zero_a;             /* written as 0.0 */
    uint8_t caller_188[24];
    float verdict_b;
    uint8_t caller_216[16];
    float dc_current_b;
    float zero_b;
    uint8_t caller_240[24];
    float verdict_c;
    uint8_t caller_268[16];
    float dc_current_c;
    float zero_c;
    uint8_t caller_292[28];
    float verdict_200_a;
    uint8_t caller_324[48];
    float verdict_200_b;
    uint8_t caller_376[48];
    float verdict_200_c;
    uint8_t caller_428[52];
    float condition_a;
    uint8_t caller_484[4];
    float mode_200_flag_a;
    uint8_t caller_492[12];
    int16_t voltage_page;     /* > 0 hides the voltage limits in the display arrays */
    int16_t ignore_below_5w;  /* 1: a Class C <= 25 W window below 5 W passes */
    uint8_t caller_508[2];
    int16_t limit_table_value; /* < 1: the voltage distortion band counts once, else three times */
    uint8_t caller_512[20];
    float condition_b;
    uint8_t caller_536[4];
    float mode_200_flag_b;
    uint8_t caller_544[40];
    float condition_c;
    uint8_t caller_588[4];
    float mode_200_flag_c;
    uint8_t caller_596[428];
    /* Class C <= 25 W results: largest peak (mA), max_angle, ref_60 (mA),
     * ref_90 (mA), ref_negated, peak_late, low_at_60, low_at_90. */
    float c25_results[8];
    uint8_t caller_1056[168];
    float window_avg[HARLO_PHASES][HARLO_ORDERS]; /* by display slot */
} harlo_harmonic_var;
HARLO_ASSERT_SIZE(harlo_harmonic_var, 1824);
HARLO_ASSERT_OFFSET(harlo_harmonic_var, verdict_a, 160);
HARLO_ASSERT_OFFSET(harlo_harmonic_var, verdict_200_a, 320);
HARLO_ASSERT_OFFSET(harlo_harmonic_var, condition_a, 480);
HARLO_ASSERT_OFFSET(harlo_harmonic_var, voltage_page, 504);
HARLO_ASSERT_OFFSET(harlo_harmonic_var, limit_table_value, 510);
HARLO_ASSERT_OFFSET(harlo_harmonic_var, mode_200_flag_c, 592);
HARLO_ASSERT_OFFSET(harlo_harmonic_var, c25_results, 1024);
HARLO_ASSERT_OFFSET(harlo_harmonic_var, window_avg, 1224);

/* A captured display waveform in A/D points; stored after a harmonics record
 * that failed. */
typedef struct wave_block {
    int32_t block_no;
    float scale; /* units per A/D point */
    int16_t samples[256];
} wave_block;
HARLO_ASSERT_SIZE(wave_block, 520);

/* Running statistics of one measured value. */
typedef struct harlo_stats_entry {
    float sum;
    float mean;
    float sum_squares;
    float std_dev;
    float max_value;
    time_hms max_time;
    int16_t pad1;
    int32_t max_block;
    float min_value;
    time_hms min_time;
    int16_t pad2;
    int32_t min_block;
} harlo_stats_entry;
HARLO_ASSERT_SIZE(harlo_stats_entry, 48);

/* One order of the result tables. */
typedef struct harlo_order_row {
    int16_t order;
    int16_t pad1;
    float v_value;
    float v_limit;
    float v_pct;
    int16_t v_state;
    int16_t pad2;
    float i_max;
    float i_limit;
    float i_limit_150;
    float i_max_pct;
    int16_t i_max_fail;
    int16_t pad3;
    float i_avg_pct;
    int16_t i_avg_fail;
    int16_t pad4;
} harlo_order_row;
HARLO_ASSERT_SIZE(harlo_order_row, 48);

/* The worst window of one kind so far. */
typedef struct harlo_worst_window {
    int32_t block;
    time_hms time;
    int16_t order;
    float pct;
    int16_t state; /* state (voltage) or flag (current) */
    int16_t pad1;
} harlo_worst_window;
HARLO_ASSERT_SIZE(harlo_worst_window, 20);

/* The window with the largest current peak so far. */
typedef struct harlo_peak_window {
    int32_t window;
    time_hms time;
    int16_t class_d_flag;
    float class_d_pct;
    float i_peak;
} harlo_peak_window;
HARLO_ASSERT_SIZE(harlo_peak_window, 20);

/* Statistics of one phase (8224 bytes). */
typedef struct harlo_stats_phase {
    harlo_phase_values values;
    uint8_t reserved[400];
    int16_t v_status;
    int16_t i_status;
    /* Worst orders of the block. */
    int16_t worst_v_order;
    int16_t pad1;
    float worst_v_pct;
    int16_t worst_v_state;
    int16_t worst_max_order;
    float worst_max_pct;
    int16_t worst_max_flag;
    int16_t worst_avg_order;
    float worst_avg_pct;
    int16_t worst_avg_flag;
    int16_t class_d_flag;
    float class_d_pct;
    /* Worst windows of the test. */
    harlo_worst_window worst_v_window;
    harlo_worst_window worst_max_window;
    harlo_worst_window worst_avg_window;
    harlo_peak_window peak_window;
    harlo_stats_entry harmonic_stats[HARLO_ORDERS]; /* entry h for order h + 1; entry 0 not used */
    harlo_stats_entry value_stats[9];               /* the 9 measured values */
    harlo_order_row order_rows[HARLO_ORDERS];       /* row h for order h + 1; row 0 not used */
    harlo_order_row largest_rows[HARLO_ORDERS];
} harlo_stats_phase;
HARLO_ASSERT_SIZE(harlo_stats_phase, 8224);
HARLO_ASSERT_OFFSET(harlo_stats_phase, v_status, 476);
HARLO_ASSERT_OFFSET(harlo_stats_phase, worst_max_pct, 492);
HARLO_ASSERT_OFFSET(harlo_stats_phase, class_d_pct, 508);
HARLO_ASSERT_OFFSET(harlo_stats_phase, worst_v_window, 512);
HARLO_ASSERT_OFFSET(harlo_stats_phase, harmonic_stats, 592);
HARLO_ASSERT_OFFSET(harlo_stats_phase, order_rows, 3424);

/* Display arrays of one phase (8024 bytes). The waveform arrays hold m points
 * each (m up to 256): envelope at 0, current at m, voltage at 2m. The
 * harmonic displays hold nh slots per series (nh 40, or 50 at 400 Hz). */
typedef struct harlo_stats_display {
    float waveform[768];
    float peak_waveform[768];   /* the window with the largest current peak */
    float current_display[150]; /* values, limits, second limits */
    float voltage_display[100]; /* values, limits */
    float current_largest[120];
    float voltage_largest[100];
} harlo_stats_display;
HARLO_ASSERT_SIZE(harlo_stats_display, 8024);

/* The statistics block of a harmonics test (48752 bytes, memory only). */
typedef struct harlo_stats {
    int16_t test_verdict;   /* 1 when the test has failed so far */
    int16_t voltage_failed; /* 1 once any block had a voltage failure */
    int16_t failure_code;   /* copy of the block's */
    int16_t reserved;
    harlo_stats_phase phase[HARLO_PHASES];
    harlo_stats_display display[HARLO_PHASES];
} harlo_stats;
HARLO_ASSERT_SIZE(harlo_stats, 48752);
HARLO_ASSERT_OFFSET(harlo_stats, phase, 8);
HARLO_ASSERT_OFFSET(harlo_stats, display, 24680);

/* One phase of a trend entry, in display slot order. */
typedef struct harlo_history_phase {
    float values[9];
    float current[HARLO_ORDERS];
    float limits[HARLO_ORDERS];
    float second_limits[HARLO_ORDERS];
} harlo_history_phase;
HARLO_ASSERT_SIZE(harlo_history_phase, 636);

/* One trend entry (1920 bytes). */
typedef struct history_struct {
    int32_t window;
    time_hms time;
    int16_t pad1;
    harlo_history_phase phase[HARLO_PHASES];
} history_struct;
HARLO_ASSERT_SIZE(history_struct, 1920);

/* The display waveforms of the newest block (10112 bytes, memory only). */
typedef struct harlo_waves {
    float current_wave[256];       /* A */
    float voltage_wave[256];       /* V */
    float current_waves_3ph[768];  /* phase q's m values from index q*m */
    float voltage_waves_3ph[768];
    history_struct history;        /* history.window is the window counter */
} harlo_waves;
HARLO_ASSERT_SIZE(harlo_waves, 10112);
HARLO_ASSERT_OFFSET(harlo_waves, history, 8192);

#ifdef __cplusplus
}

/* The per-phase fields of harlo_harmonic_var by phase index. */
namespace harlo::harmonic_var {
inline constexpr float harlo_harmonic_var::*comp_flag[HARLO_PHASES] = {
    &harlo_harmonic_var::comp_flag_a, &harlo_harmonic_var::comp_flag_b, &harlo_harmonic_var::comp_flag_c};
inline constexpr float harlo_harmonic_var::*verdict[HARLO_PHASES] = {
    &harlo_harmonic_var::verdict_a, &harlo_harmonic_var::verdict_b, &harlo_harmonic_var::verdict_c};
inline constexpr float harlo_harmonic_var::*dc_current[HARLO_PHASES] = {
    &harlo_harmonic_var::dc_current_a, &harlo_harmonic_var::dc_current_b, &harlo_harmonic_var::dc_current_c};
inline constexpr float harlo_harmonic_var::*zero[HARLO_PHASES] = {
    &harlo_harmonic_var::zero_a, &harlo_harmonic_var::zero_b, &harlo_harmonic_var::zero_c};
inline constexpr float harlo_harmonic_var::*verdict_200[HARLO_PHASES] = {
    &harlo_harmonic_var::verdict_200_a, &harlo_harmonic_var::verdict_200_b, &harlo_harmonic_var::verdict_200_c};
inline constexpr float harlo_harmonic_var::*condition[HARLO_PHASES] = {
    &harlo_harmonic_var::condition_a, &harlo_harmonic_var::condition_b, &harlo_harmonic_var::condition_c};
inline constexpr float harlo_harmonic_var::*mode_200_flag[HARLO_PHASES] = {
    &harlo_harmonic_var::mode_200_flag_a, &harlo_harmonic_var::mode_200_flag_b,
    &harlo_harmonic_var::mode_200_flag_c};
} // namespace harlo::harmonic_var

namespace harlo::largest_rows {
/* The voltage limit of the window that row h of the largest values took its
 * voltage harmonic from. The analysis writes a row's voltage part only in a
 * window whose voltage harmonic of the order rises above every earlier one;
 * a row never written stands for windows that all measured none, and the
 * latest window's limit is theirs. */
inline float voltage_limit(const harlo_stats_phase& phase, int h)
{
    const harlo_order_row& largest = phase.largest_rows[h];
    return largest.v_value > 0.0f ? largest.v_limit : phase.order_rows[h].v_limit;
}
} // namespace harlo::largest_rows
#endif

#endif
