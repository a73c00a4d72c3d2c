#pragma once

#include "harlo_zarnl.h"

#include <cstddef>

// The fields of the analysis records that the report reads, each pinned to
// the byte at which the report's readers have always found it.
namespace harlo::report_fields {

// harlo_stats: the overall verdict and the source-quality code lead the
// record; phase p's block follows at 8 + 8224p.
static_assert(offsetof(harlo_stats, test_verdict) == 0);
static_assert(offsetof(harlo_stats, voltage_failed) == 2);
inline int16_t sourceQualityCode(const harlo_stats& stats)
{
    return stats.voltage_failed;
}

static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, values) == 8);
inline float presentFrequency(const harlo_stats& stats, int p)
{
    return stats.phase[p].values.frequency;
}
static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, values) +
                  offsetof(harlo_phase_values, active_power) == 36);
inline float presentPower(const harlo_stats& stats, int p) // kW
{
    return stats.phase[p].values.active_power;
}

// The nine parameter statistics from byte 3000, their HIGH at +16.
enum class Parameter { Frequency, VRms, IPeak, IRms, IFund, CrestFactor, ApparentPower, Power, PowerFactor };
static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, value_stats) == 3000);
static_assert(offsetof(harlo_stats_entry, max_value) == 16);
inline float high(const harlo_stats& stats, int p, Parameter parameter)
{
    return stats.phase[p].value_stats[static_cast<int>(parameter)].max_value;
}

// Bytes 498, 508 and 512 of a phase are read for what the report has always
// taken them to mean (count of harmonics above the minimum, time percentage
// and count of the 200 % rule); the library's names for them differ.
static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, worst_max_order) == 498);
inline int16_t harmonicsAboveMinimum(const harlo_stats& stats, int p)
{
    return stats.phase[p].worst_max_order;
}
static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, worst_avg_pct) == 508);
inline float ruleTimePercent(const harlo_stats& stats, int p)
{
    return stats.phase[p].worst_avg_pct;
}
static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, worst_avg_flag) == 512);
inline int16_t ruleCount(const harlo_stats& stats, int p)
{
    return stats.phase[p].worst_avg_flag;
}
static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, peak_window) +
                  offsetof(harlo_peak_window, class_d_pct) == 592);
inline float envelopePercent(const harlo_stats& stats, int p)
{
    return stats.phase[p].peak_window.class_d_pct;
}

// The over-limit records from byte 3432 and the harmonic records from 5832,
// record k holding order k + 1. Their fields by the column names of table
// Harmonics: Harm_no order, vharm v_value, limitv v_limit, pct_v v_pct,
// source_qual v_state, aharm i_max, limit1 i_limit, limit2 i_limit_150,
// pct_limit i_max_pct, pf_limit i_max_fail, pct_over1 i_avg_pct, pf_over1
// i_avg_fail.
static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, order_rows) == 3432);
static_assert(offsetof(harlo_stats, phase) + offsetof(harlo_stats_phase, largest_rows) == 5832);
static_assert(offsetof(harlo_order_row, v_state) == 16 && offsetof(harlo_order_row, i_max) == 20 &&
              offsetof(harlo_order_row, i_avg_pct) == 40 && offsetof(harlo_order_row, i_avg_fail) == 44);
inline const harlo_order_row& overLimitRecord(const harlo_stats& stats, int p, int k)
{
    return stats.phase[p].order_rows[k];
}
inline const harlo_order_row& harmonicRecord(const harlo_stats& stats, int p, int k)
{
    return stats.phase[p].largest_rows[k];
}
// The order a record stands for, whatever its Harm_no field holds: the
// analysis numbers a record only when its voltage harmonic first grows, so a
// clean supply leaves some records at 0.
inline int orderOfRecord(int k)
{
    return k + 1;
}

// harlo_output.
static_assert(offsetof(harlo_output, reference_code) == 4588);
inline int16_t withinTenPercent(const harlo_output& output)
{
    return output.reference_code;
}
static_assert(offsetof(harlo_output, rated_in_use) == 4590);
inline int16_t ratedUsed(const harlo_output& output)
{
    return output.rated_in_use;
}
static_assert(offsetof(harlo_output, pohc) == 4792 && offsetof(harlo_output, pohl) == 4804);
static_assert(offsetof(harlo_output, thc) == 4820 && offsetof(harlo_output, thc_pct) == 4832);
static_assert(offsetof(harlo_output, c25_option_result) == 4892);
// With class code 51 the POHC slot holds a polarity code and the THC slot
// the current THD in percent.
inline float pohcSlot(const harlo_output& output, int p)
{
    return output.pohc[p];
}
inline float pohcLimit(const harlo_output& output, int p)
{
    return output.pohl[p];
}
inline float thcSlot(const harlo_output& output, int p)
{
    return output.thc[p];
}
inline float currentThd(const harlo_output& output, int p)
{
    return output.thc_pct[p];
}
inline float routeCode(const harlo_output& output, int p)
{
    return output.c25_option_result[p];
}
static_assert(offsetof(harlo_output, share_order3) == 4868 && offsetof(harlo_output, share_order5) == 4880 &&
              offsetof(harlo_output, share_order7) == 4904 && offsetof(harlo_output, share_order9) == 4916 &&
              offsetof(harlo_output, share_order11) == 4928 && offsetof(harlo_output, share_order2) == 4940);
// Order 2, 3, 5, 7, 9 or 11 in percent of the fundamental; 0 for another.
inline float classCPercent(const harlo_output& output, int order, int p)
{
    switch (order) {
    case 2: return output.share_order2[p];
    case 3: return output.share_order3[p];
    case 5: return output.share_order5[p];
    case 7: return output.share_order7[p];
    case 9: return output.share_order9[p];
    case 11: return output.share_order11[p];
    default: return 0;
    }
}

// harlo_harmonic_var: per phase 52 bytes apart.
static_assert(offsetof(harlo_harmonic_var, verdict_200_b) - offsetof(harlo_harmonic_var, verdict_200_a) == 52);
static_assert(offsetof(harlo_harmonic_var, verdict_200_a) == 320);
inline float rule200Flag(const harlo_harmonic_var& var, int p)
{
    return var.*harmonic_var::verdict_200[p];
}
static_assert(offsetof(harlo_harmonic_var, condition_a) == 480);
static_assert(offsetof(harlo_harmonic_var, condition_b) - offsetof(harlo_harmonic_var, condition_a) == 52);
inline float pohcCode(const harlo_harmonic_var& var, int p)
{
    return var.*harmonic_var::condition[p];
}
// The Class C waveform results, one set for the test: angle at 1028, I_60
// and I_90 at 1032 and 1036, fail flags of angle, I_60, I_90 at 1044 to 1052.
static_assert(offsetof(harlo_harmonic_var, c25_results) == 1024);
inline float peakAngle(const harlo_harmonic_var& var)
{
    return var.c25_results[1];
}
inline float current60(const harlo_harmonic_var& var)
{
    return var.c25_results[2];
}
inline float current90(const harlo_harmonic_var& var)
{
    return var.c25_results[3];
}
inline float angleFailFlag(const harlo_harmonic_var& var)
{
    return var.c25_results[5];
}
inline float current60FailFlag(const harlo_harmonic_var& var)
{
    return var.c25_results[6];
}
inline float current90FailFlag(const harlo_harmonic_var& var)
{
    return var.c25_results[7];
}
static_assert(offsetof(harlo_harmonic_var, window_avg) == 1224);
inline float harmonicAverage(const harlo_harmonic_var& var, int p, int k)
{
    return var.window_avg[p][k];
}

// harlo_output_f: phase p's flicker results at 9248 + 1332p.
static_assert(offsetof(harlo_output_f, phase) == 9248 && sizeof(flicker_phase) == 1332);
static_assert(offsetof(harlo_output_f, phase) + offsetof(flicker_phase, last_rms) == 10572);
static_assert(offsetof(harlo_output_f, phase) + offsetof(flicker_phase, step_max) == 9404);
static_assert(offsetof(harlo_output_f, phase) + offsetof(flicker_phase, dc_max) == 9440);
static_assert(offsetof(harlo_output_f, phase) + offsetof(flicker_phase, dmax_peak) == 9368);
static_assert(offsetof(harlo_output_f, phase) + offsetof(flicker_phase, pst_rec) +
                  offsetof(severity_record, maximum) == 9572);
static_assert(offsetof(harlo_output_f, phase) + offsetof(flicker_phase, plt_rec) +
                  offsetof(severity_record, maximum) == 9600);
// The chart flag: phase A's count of Pst values.
static_assert(offsetof(harlo_output_f, phase) + offsetof(flicker_phase, pst_rec) + offsetof(severity_record, count) ==
              9548);
inline int16_t chartFlag(const harlo_output_f& output)
{
    return output.phase[0].pst_rec.count;
}
static_assert(offsetof(harlo_output_f, tmax_ms) == 13432 && offsetof(harlo_output_f, i_max) == 13244);
static_assert(offsetof(harlo_output_f, i_over20) == 13256);
inline int16_t inrushCode(const harlo_output_f& output)
{
    return output.i_over20[0];
}
static_assert(offsetof(harlo_output_f, dmax_steps) == 13272 && offsetof(harlo_output_f, dmax24_max_index) == 13368 &&
              offsetof(harlo_output_f, dmax24_min_index) == 13370 && offsetof(harlo_output_f, dmax24_result) == 13372 &&
              offsetof(harlo_output_f, dmax24_max) == 13376 && offsetof(harlo_output_f, dmax24_min) == 13380);
// The pass codes A to E of a phase.
static_assert(offsetof(harlo_output_f, fail_dc) == 13408 && offsetof(harlo_output_f, fail_dmax) == 13414 &&
              offsetof(harlo_output_f, fail_pst) == 13420 && offsetof(harlo_output_f, fail_plt) == 13426 &&
              offsetof(harlo_output_f, tmax_fail_copy) == 13396);
struct FlickerCodes {
    int16_t a, b, c, d, e;
};
inline FlickerCodes flickerCodes(const harlo_output_f& output, int p)
{
    return {output.fail_dc[p], output.fail_dmax[p], output.fail_pst[p], output.fail_plt[p], output.tmax_fail_copy[p]};
}

} // namespace harlo::report_fields
