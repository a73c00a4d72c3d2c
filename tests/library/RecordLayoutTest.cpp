// Every record's size and the byte position of every field, as the record
// layouts state them. A row that fails names the record and the field.

#include "CaseName.h"
#include "harlo_zarnl.h"

#include <cstddef>
#include <gtest/gtest.h>

namespace {

// One row of a table: a size or a position as the compiler gives it, beside the number the layout
// states. The two texts come from the macros below as string literals, so the pointers stay valid
// for the whole run.
struct Layout {
    const char* record;
    const char* field;
    // Worked out by sizeof or offsetof, so it follows the header and the compiler's packing.
    std::size_t actual;
    // Written by hand as a plain number. Deriving it from the header would make the row agree with
    // whatever the header says.
    std::size_t expected;
};

// gtest finds this operator by the argument's type, because it stands in the same namespace as
// Layout. Without it a row would be printed as raw bytes instead of, say, harlo_ini.chan_scale.
std::ostream& operator<<(std::ostream& out, const Layout& row)
{
    return out << row.record << "." << row.field;
}

// The field is turned into text as it is written, so a nested or indexed one such as cal.Date or
// phase[1] names itself in full. AT(harlo_ini, source_text, 2) becomes {"harlo_ini",
// "source_text", offsetof(harlo_ini, source_text), 2}.
#define AT(type, field, expected) Layout{#type, #field, offsetof(type, field), expected}
// The size row guards the end of a record, which no offset shows: a longer last field or padding
// after it moves only the size. "(size)" stands where a field's name would.
#define SIZE(type, expected) Layout{#type, "(size)", sizeof(type), expected}

// Where one field ends the next must start, so a changed length shows in every later row. In
// harlo_ini the four tables from voltage_limits to waveshape_table and misc start 208 bytes apart:
// 180, 388, 596, 804, 1012, and 1012 + 208 = 1220 is sample_rate. harlo_input is 16 bytes long
// though its last field starts at 12, so its size row holds the tail.
const Layout kSessionRecords[] = {
    SIZE(harlo_version, 10),
    AT(harlo_version, major, 0), AT(harlo_version, minor, 2), AT(harlo_version, revision, 4),
    AT(harlo_version, format_word1, 6), AT(harlo_version, format_word2, 8),

    SIZE(harlo_ini, 1276),
    AT(harlo_ini, test_number, 0), AT(harlo_ini, source_text, 2), AT(harlo_ini, class_code, 82),
    AT(harlo_ini, dimmer_test, 84), AT(harlo_ini, save_code, 86), AT(harlo_ini, ph_correct, 88),
    AT(harlo_ini, cycles_per_window, 90), AT(harlo_ini, channels, 92), AT(harlo_ini, load_type, 94),
    AT(harlo_ini, max_range, 96), AT(harlo_ini, chan_offset, 102), AT(harlo_ini, points_per_code, 126),
    AT(harlo_ini, chan_scale, 128),
    AT(harlo_ini, offset_flag, 176), AT(harlo_ini, voltage_limits, 180), AT(harlo_ini, steady_limits, 388),
    AT(harlo_ini, transitory_limits, 596), AT(harlo_ini, waveshape_table, 804), AT(harlo_ini, misc, 1012),
    AT(harlo_ini, sample_rate, 1220), AT(harlo_ini, window_samples, 1224), AT(harlo_ini, u_nominal, 1228),
    AT(harlo_ini, f_nominal, 1232), AT(harlo_ini, fixed_value1, 1236), AT(harlo_ini, fixed_value2, 1248),
    AT(harlo_ini, windows_150s, 1260), AT(harlo_ini, windows_150s_10pct, 1262), AT(harlo_ini, test_date, 1264),
    AT(harlo_ini, start_time, 1270),

    SIZE(harlo_input, 16),
    AT(harlo_input, time_stamp, 0), AT(harlo_input, samples, 4), AT(harlo_input, hour, 8),
    AT(harlo_input, minute, 10), AT(harlo_input, second, 12),

    SIZE(time_hms, 6), AT(time_hms, hour, 0), AT(time_hms, minute, 2), AT(time_hms, second, 4),
    SIZE(index_group, 6), AT(index_group, phase, 0), AT(index_group, kind, 2), AT(index_group, index, 4),
};

// The nested records are checked through setup_struct, with positions counted from its start.
// user_input occurs twice, at 32 and 464, and its fields keep the same distances: margin lies 400
// bytes in, at 432 and at 864. The sizes close the gaps: 32 + 408 = 440 is Wait_Time, 464 + 408 =
// 872 is limits, and cal at 880 + 428 = 1308 is sys_variant. A change to either nested record
// therefore moves everything behind it.
const Layout kSetupRecord[] = {
    SIZE(setup_struct, 1344), SIZE(user_input, 408), SIZE(cal_record, 428),
    AT(setup_struct, test_cat, 0), AT(setup_struct, test_class, 2), AT(setup_struct, C_Fixed, 4),
    AT(setup_struct, D_Fixed, 6), AT(setup_struct, cycle_per_buff, 8), AT(setup_struct, other_cycle, 10),
    AT(setup_struct, InterH, 12), AT(setup_struct, CD_Fixed, 14), AT(setup_struct, Test_Params, 16),
    AT(setup_struct, freq, 18), AT(setup_struct, voltage, 20), AT(setup_struct, other_voltage, 24),
    AT(setup_struct, Limit_Type, 28), AT(setup_struct, load_type, 30), AT(setup_struct, test_input, 32),
    AT(setup_struct, test_input.EUT, 32), AT(setup_struct, test_input.testby, 112),
    AT(setup_struct, test_input.comment, 192), AT(setup_struct, test_input.customer, 352),
    AT(setup_struct, test_input.margin, 432), AT(setup_struct, test_input.duration, 436),
    AT(setup_struct, Wait_Time, 440), AT(setup_struct, Interface_method, 442), AT(setup_struct, FrontCntrl, 444),
    AT(setup_struct, save_code, 446), AT(setup_struct, limit_table, 448), AT(setup_struct, Fix_option, 450),
    AT(setup_struct, cur_chan, 452), AT(setup_struct, ph_correct, 454), AT(setup_struct, fixed_dura, 456),
    AT(setup_struct, filter_time, 460), AT(setup_struct, default_input, 464),
    AT(setup_struct, default_input.EUT, 464), AT(setup_struct, default_input.testby, 544),
    AT(setup_struct, default_input.comment, 624), AT(setup_struct, default_input.customer, 784),
    AT(setup_struct, default_input.margin, 864), AT(setup_struct, default_input.duration, 868),
    AT(setup_struct, limits, 872), AT(setup_struct, cal, 880),
    AT(setup_struct, cal.calibration_num, 880), AT(setup_struct, cal.Pc_card, 884), AT(setup_struct, cal.Date, 888),
    AT(setup_struct, cal.Time, 896), AT(setup_struct, cal.Chan_scale, 908), AT(setup_struct, cal.Chan_offset, 972),
    AT(setup_struct, cal.Chan_coef, 1036), AT(setup_struct, cal.Max_range, 1100),
    AT(setup_struct, cal.BaseFreq, 1112), AT(setup_struct, cal.System_code, 1116),
    AT(setup_struct, cal.Imp_pair, 1120), AT(setup_struct, cal.ExternalCT, 1184),
    AT(setup_struct, cal.Varrow_serial, 1186), AT(setup_struct, cal.Source_serial, 1206),
    AT(setup_struct, cal.Cal_by, 1226), AT(setup_struct, cal.Update_by, 1256),
    AT(setup_struct, cal.Update_date, 1286), AT(setup_struct, cal.Update_time, 1294),
    AT(setup_struct, sys_variant, 1308), AT(setup_struct, rated_value, 1312), AT(setup_struct, JPNLT2535W, 1316),
    AT(setup_struct, air_cond, 1318), AT(setup_struct, interharm_on, 1320), AT(setup_struct, window_cycles, 1322),
    AT(setup_struct, volt_comp, 1324), AT(setup_struct, comp_r, 1328), AT(setup_struct, comp_l, 1332),
    AT(setup_struct, dt_time, 1336), AT(setup_struct, distort_pct, 1340),
};

// Indexed rows fix the length of one array element as well as the start of the array.
// phase_values[1] at 80 less 4 gives 76 bytes a phase, and 4 + 3 * 76 = 232 is harmonics. wave[2]
// at 3512 lies two elements after 1432, so an element is 1040 bytes, and 1432 + 3 * 1040 = 4552 is
// failure_code.
const Layout kHarmonicsOutput[] = {
    SIZE(harlo_output, 4952),
    AT(harlo_output, window_no, 0), AT(harlo_output, phase_values, 4),
    AT(harlo_output, phase_values[1], 80), AT(harlo_output, phase_values[0].power_factor, 36),
    AT(harlo_output, harmonics, 232), AT(harlo_output, harmonics[2].i_harm, 1232),
    AT(harlo_output, wave, 1432), AT(harlo_output, wave[0].v_wave, 1436), AT(harlo_output, wave[0].i_scale, 1948),
    AT(harlo_output, wave[0].i_wave, 1952), AT(harlo_output, wave[0].class_d_pct, 2464),
    AT(harlo_output, wave[0].class_d_flag, 2468), AT(harlo_output, wave[2], 3512),
    AT(harlo_output, failure_code, 4552), AT(harlo_output, last_v_fail, 4556),
    AT(harlo_output, last_v_fail.hour, 4560), AT(harlo_output, last_v_fail.status, 4568),
    AT(harlo_output, last_i_fail, 4572), AT(harlo_output, reference_code, 4588),
    AT(harlo_output, rated_in_use, 4590), AT(harlo_output, phase_a_averages, 4592), AT(harlo_output, pohc, 4792),
    AT(harlo_output, pohl, 4804), AT(harlo_output, reserved1, 4816), AT(harlo_output, thc, 4820),
    AT(harlo_output, thc_pct, 4832), AT(harlo_output, windows_analysed, 4844), AT(harlo_output, reserved2, 4848),
    AT(harlo_output, share_order3, 4868),
    AT(harlo_output, share_order5, 4880), AT(harlo_output, c25_option_result, 4892),
    AT(harlo_output, share_order7, 4904), AT(harlo_output, share_order9, 4916),
    AT(harlo_output, share_order11, 4928), AT(harlo_output, share_order2, 4940),

    SIZE(wave_block, 520), AT(wave_block, block_no, 0), AT(wave_block, scale, 4), AT(wave_block, samples, 8),
};

// These rows are grouped by name, not by position, because the phases' fields interleave:
// dc_current_a at 180 lies between verdict_a at 160 and verdict_b at 212. Single fields sit in the
// gaps too, as voltage_page at 504 does between mode_200_flag_a at 488 and condition_b at 532. A
// field put in or widened here would shift the phases behind it. The three window_avg parts are
// 200 bytes each and end at 1824, the record's size.
const Layout kHarmonicVar[] = {
    SIZE(harlo_harmonic_var, 1824),
    AT(harlo_harmonic_var, comp_flag_a, 0), AT(harlo_harmonic_var, comp_flag_b, 52),
    AT(harlo_harmonic_var, comp_flag_c, 104),
    AT(harlo_harmonic_var, verdict_a, 160), AT(harlo_harmonic_var, verdict_b, 212),
    AT(harlo_harmonic_var, verdict_c, 264),
    AT(harlo_harmonic_var, dc_current_a, 180), AT(harlo_harmonic_var, dc_current_b, 232),
    AT(harlo_harmonic_var, dc_current_c, 284),
    AT(harlo_harmonic_var, zero_a, 184), AT(harlo_harmonic_var, zero_b, 236), AT(harlo_harmonic_var, zero_c, 288),
    AT(harlo_harmonic_var, verdict_200_a, 320), AT(harlo_harmonic_var, verdict_200_b, 372),
    AT(harlo_harmonic_var, verdict_200_c, 424),
    AT(harlo_harmonic_var, condition_a, 480), AT(harlo_harmonic_var, condition_b, 532),
    AT(harlo_harmonic_var, condition_c, 584),
    AT(harlo_harmonic_var, mode_200_flag_a, 488), AT(harlo_harmonic_var, mode_200_flag_b, 540),
    AT(harlo_harmonic_var, mode_200_flag_c, 592),
    AT(harlo_harmonic_var, voltage_page, 504), AT(harlo_harmonic_var, ignore_below_5w, 506),
    AT(harlo_harmonic_var, limit_table_value, 510), AT(harlo_harmonic_var, c25_results, 1024),
    AT(harlo_harmonic_var, window_avg[0], 1224), AT(harlo_harmonic_var, window_avg[1], 1424),
    AT(harlo_harmonic_var, window_avg[2], 1624),
};

// The large record is made of the smaller ones, so the sizes must add up: 8 + 3 * 8224 = 24680 is
// display[0], and 24680 + 3 * 8024 = 48752 is the whole of harlo_stats. Inside a phase,
// harmonic_stats spans 592 to 2992, room for 50 entries of 48 bytes, and order_rows and
// largest_rows take 2400 bytes each, up to 8224. In history_struct the phases lie 636 bytes apart,
// and 1284 + 636 = 1920 is its end.
const Layout kHarmonicsStatistics[] = {
    SIZE(harlo_stats, 48752), SIZE(harlo_stats_phase, 8224), SIZE(harlo_stats_display, 8024),
    AT(harlo_stats, test_verdict, 0), AT(harlo_stats, voltage_failed, 2), AT(harlo_stats, failure_code, 4),
    AT(harlo_stats, phase[0], 8), AT(harlo_stats, phase[1], 8232), AT(harlo_stats, phase[2], 16456),
    AT(harlo_stats, display[0], 24680), AT(harlo_stats, display[2], 40728),

    AT(harlo_stats_phase, values, 0), AT(harlo_stats_phase, reserved, 76), AT(harlo_stats_phase, v_status, 476),
    AT(harlo_stats_phase, i_status, 478), AT(harlo_stats_phase, worst_v_order, 480),
    AT(harlo_stats_phase, worst_v_pct, 484), AT(harlo_stats_phase, worst_v_state, 488),
    AT(harlo_stats_phase, worst_max_order, 490), AT(harlo_stats_phase, worst_max_pct, 492),
    AT(harlo_stats_phase, worst_max_flag, 496), AT(harlo_stats_phase, worst_avg_order, 498),
    AT(harlo_stats_phase, worst_avg_pct, 500), AT(harlo_stats_phase, worst_avg_flag, 504),
    AT(harlo_stats_phase, class_d_flag, 506), AT(harlo_stats_phase, class_d_pct, 508),
    AT(harlo_stats_phase, worst_v_window, 512), AT(harlo_stats_phase, worst_v_window.time, 516),
    AT(harlo_stats_phase, worst_v_window.order, 522), AT(harlo_stats_phase, worst_v_window.pct, 524),
    AT(harlo_stats_phase, worst_v_window.state, 528), AT(harlo_stats_phase, worst_max_window, 532),
    AT(harlo_stats_phase, worst_avg_window, 552), AT(harlo_stats_phase, peak_window, 572),
    AT(harlo_stats_phase, peak_window.time, 576), AT(harlo_stats_phase, peak_window.class_d_flag, 582),
    AT(harlo_stats_phase, peak_window.class_d_pct, 584), AT(harlo_stats_phase, peak_window.i_peak, 588),
    AT(harlo_stats_phase, harmonic_stats, 592), AT(harlo_stats_phase, value_stats, 2992),
    AT(harlo_stats_phase, order_rows, 3424), AT(harlo_stats_phase, largest_rows, 5824),

    SIZE(harlo_stats_entry, 48),
    AT(harlo_stats_entry, sum, 0), AT(harlo_stats_entry, mean, 4), AT(harlo_stats_entry, sum_squares, 8),
    AT(harlo_stats_entry, std_dev, 12), AT(harlo_stats_entry, max_value, 16), AT(harlo_stats_entry, max_time, 20),
    AT(harlo_stats_entry, max_block, 28), AT(harlo_stats_entry, min_value, 32), AT(harlo_stats_entry, min_time, 36),
    AT(harlo_stats_entry, min_block, 44),

    SIZE(harlo_order_row, 48),
    AT(harlo_order_row, order, 0), AT(harlo_order_row, v_value, 4), AT(harlo_order_row, v_limit, 8),
    AT(harlo_order_row, v_pct, 12), AT(harlo_order_row, v_state, 16), AT(harlo_order_row, i_max, 20),
    AT(harlo_order_row, i_limit, 24), AT(harlo_order_row, i_limit_150, 28), AT(harlo_order_row, i_max_pct, 32),
    AT(harlo_order_row, i_max_fail, 36), AT(harlo_order_row, i_avg_pct, 40), AT(harlo_order_row, i_avg_fail, 44),

    AT(harlo_stats_display, waveform, 0), AT(harlo_stats_display, peak_waveform, 3072),
    AT(harlo_stats_display, current_display, 6144), AT(harlo_stats_display, voltage_display, 6744),
    AT(harlo_stats_display, current_largest, 7144), AT(harlo_stats_display, voltage_largest, 7624),

    SIZE(harlo_waves, 10112), AT(harlo_waves, current_wave, 0), AT(harlo_waves, voltage_wave, 1024),
    AT(harlo_waves, current_waves_3ph, 2048), AT(harlo_waves, voltage_waves_3ph, 5120),
    AT(harlo_waves, history, 8192),

    SIZE(history_struct, 1920), AT(history_struct, window, 0), AT(history_struct, time, 4),
    AT(history_struct, phase[0], 12), AT(history_struct, phase[1], 648), AT(history_struct, phase[2], 1284),
    AT(history_struct, phase[0].current, 48), AT(history_struct, phase[0].limits, 248),
    AT(history_struct, phase[0].second_limits, 448),
};

// Here too the parts fill the whole. The three banks start 1464 bytes apart, which is 3 * 488 for
// half_cycle_set; wave at 4408 + 3 * 1608 = 9232 is fail_any; phase at 9248 + 3 * 1332 = 13244 is
// i_max. In flicker_phase the five event records step by 36 from 120 to 300, and the two severity
// records by 28 from there to 356. In harlo_stats_f, 6400 + 3 * 10224 = 37072 is window_time.
const Layout kFlickerRecords[] = {
    SIZE(harlo_output_f, 13444),
    AT(harlo_output_f, window_no, 0), AT(harlo_output_f, frequency, 4), AT(harlo_output_f, v_bank, 16),
    AT(harlo_output_f, aux_bank, 1480), AT(harlo_output_f, i_bank, 2944), AT(harlo_output_f, wave, 4408),
    AT(harlo_output_f, fail_any, 9232), AT(harlo_output_f, event_flag, 9234), AT(harlo_output_f, event_block, 9236),
    AT(harlo_output_f, event_phase, 9240), AT(harlo_output_f, event_time, 9242), AT(harlo_output_f, phase, 9248),
    AT(harlo_output_f, i_max, 13244), AT(harlo_output_f, i_over20, 13256),
    AT(harlo_output_f, i_over_threshold, 13262), AT(harlo_output_f, reserved1, 13264),
    AT(harlo_output_f, dmax_step_no, 13266), AT(harlo_output_f, analysed_count, 13268),
    AT(harlo_output_f, dmax_steps, 13272), AT(harlo_output_f, dmax24_max_index, 13368),
    AT(harlo_output_f, dmax24_min_index, 13370), AT(harlo_output_f, dmax24_result, 13372),
    AT(harlo_output_f, dmax24_max, 13376), AT(harlo_output_f, dmax24_min, 13380),
    AT(harlo_output_f, tmax_ms_int, 13384), AT(harlo_output_f, tmax_fail, 13390),
    AT(harlo_output_f, tmax_fail_copy, 13396), AT(harlo_output_f, fail_tmax, 13402),
    AT(harlo_output_f, fail_dc, 13408), AT(harlo_output_f, fail_dmax, 13414), AT(harlo_output_f, fail_pst, 13420),
    AT(harlo_output_f, fail_plt, 13426), AT(harlo_output_f, tmax_ms, 13432),

    SIZE(half_cycle_set, 488), AT(half_cycle_set, last, 0), AT(half_cycle_set, before_last, 4),
    AT(half_cycle_set, rms, 8),
    SIZE(flicker_wave, 1608), AT(flicker_wave, v_scale, 0), AT(flicker_wave, v_samples, 4),
    AT(flicker_wave, i_scale, 804), AT(flicker_wave, i_samples, 808),

    SIZE(flicker_phase, 1332),
    AT(flicker_phase, rms_low, 0), AT(flicker_phase, rms_high, 4), AT(flicker_phase, dev_low, 40),
    AT(flicker_phase, dev_high, 44), AT(flicker_phase, dmax_peak, 120), AT(flicker_phase, step_max, 156),
    AT(flicker_phase, dc_max, 192), AT(flicker_phase, dmax_event, 228), AT(flicker_phase, dc_event, 264),
    AT(flicker_phase, pst_rec, 300), AT(flicker_phase, plt_rec, 328), AT(flicker_phase, pst_running, 356),
    AT(flicker_phase, step_pct, 360), AT(flicker_phase, dev_pct, 840), AT(flicker_phase, fail_bits, 1320),
    AT(flicker_phase, last_rms, 1324), AT(flicker_phase, mean_rms, 1328),

    SIZE(event_record, 36),
    AT(event_record, value, 0), AT(event_record, start_hour, 4), AT(event_record, start_minute, 6),
    AT(event_record, start_second, 8), AT(event_record, start_window, 12), AT(event_record, start_index, 16),
    AT(event_record, end_hour, 20), AT(event_record, end_minute, 22), AT(event_record, end_second, 24),
    AT(event_record, end_window, 28), AT(event_record, end_index, 32),

    SIZE(severity_record, 28),
    AT(severity_record, count, 0), AT(severity_record, value, 4), AT(severity_record, hour, 8),
    AT(severity_record, minute, 10), AT(severity_record, second, 12), AT(severity_record, reserved, 14),
    AT(severity_record, start_hour, 16), AT(severity_record, start_minute, 18),
    AT(severity_record, start_second, 20), AT(severity_record, maximum, 24),

    SIZE(harlo_flicker_var, 4824),
    SIZE(event_wave_block, 808), AT(event_wave_block, block_no, 0), AT(event_wave_block, scale, 4),
    AT(event_wave_block, samples, 8),

    SIZE(harlo_stats_f, 41636), SIZE(flicker_history, 10224),
    AT(harlo_stats_f, v_wave, 0), AT(harlo_stats_f, event_wave, 4800), AT(harlo_stats_f, history, 6400),
    AT(harlo_stats_f, window_time, 37072), AT(harlo_stats_f, pst_time, 40672), AT(harlo_stats_f, plt_time, 41536),
    AT(harlo_stats_f, lim_dt, 41608), AT(harlo_stats_f, lim_dmax, 41612), AT(harlo_stats_f, lim_dc, 41616),
    AT(harlo_stats_f, lim_pst, 41620), AT(harlo_stats_f, lim_plt, 41624), AT(harlo_stats_f, u_nominal, 41628),
    AT(harlo_stats_f, window_no, 41632),
    AT(flicker_history, dmax_hist, 0), AT(flicker_history, dc_hist, 2400), AT(flicker_history, pst_run_hist, 4800),
    AT(flicker_history, rms_hist, 7200), AT(flicker_history, pst_hist, 9600), AT(flicker_history, plt_hist, 10176),
};

#undef AT
#undef SIZE

// Each row runs as a test of its own, so one wrong position does not hide the others, and a shift
// shows as a run of failures starting just after the field that changed.
class RecordLayout : public ::testing::TestWithParam<Layout> {};

// gtest calls this once for each row to name its test. Names must be unique within a suite and
// hold only letters, digits and underscores, so a table must not list the same field of a record
// twice.
std::string layoutRowName(const ::testing::TestParamInfo<Layout>& info)
{
    // The first part is made a std::string because two plain character pointers cannot be joined
    // with +. For the chan_scale row of harlo_ini the text handed on is harlo_ini_chan_scale.
    return harlo::testing::caseName(std::string(info.param.record) + "_" + info.param.field);
}

// Serves size rows and position rows alike, since both come down to two numbers.
TEST_P(RecordLayout, FieldLiesWhereTheLayoutPutsIt)
{
    // Both numbers are printed on a failure, and the streamed row adds the record and field they
    // belong to.
    EXPECT_EQ(GetParam().actual, GetParam().expected) << GetParam();
}

// A table is tested only through a line like this one, so a new table needs its own, with a prefix
// not yet used for RecordLayout.
INSTANTIATE_TEST_SUITE_P(Session, RecordLayout, ::testing::ValuesIn(kSessionRecords), layoutRowName);
INSTANTIATE_TEST_SUITE_P(Setup, RecordLayout, ::testing::ValuesIn(kSetupRecord), layoutRowName);
INSTANTIATE_TEST_SUITE_P(HarmonicsOutput, RecordLayout, ::testing::ValuesIn(kHarmonicsOutput), layoutRowName);
INSTANTIATE_TEST_SUITE_P(HarmonicVar, RecordLayout, ::testing::ValuesIn(kHarmonicVar), layoutRowName);
INSTANTIATE_TEST_SUITE_P(HarmonicsStatistics, RecordLayout, ::testing::ValuesIn(kHarmonicsStatistics), layoutRowName);
INSTANTIATE_TEST_SUITE_P(Flicker, RecordLayout, ::testing::ValuesIn(kFlickerRecords), layoutRowName);

// The per-phase names of the caller's harmonics variables lie 52 bytes apart.
TEST(HarmonicVarByPhase, PhaseFieldsAre52BytesApart)
{
    namespace hv = harlo::harmonic_var;
    // Only the addresses of its members matter; the values are never read.
    const harlo_harmonic_var var{};
    // Seen as char, so that the differences below come out in bytes.
    const auto* base = reinterpret_cast<const char*>(&var);
    // offsetof takes a member's name, not a pointer to member, so the position is measured in a
    // real object instead. The parameter's type admits float members of this record only.
    auto offset = [&](float harlo_harmonic_var::*field) {
        return reinterpret_cast<const char*>(&(var.*field)) - base;
    };
    // Ties the arrays that pick a field by phase number to the positions in the table above. For
    // phase 2, verdict must lie at 160 + 104 = 264, the row of verdict_c; two phases swapped in an
    // array would leave the table's rows passing but fail here.
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(offset(hv::comp_flag[p]), 0 + 52 * p);
        EXPECT_EQ(offset(hv::verdict[p]), 160 + 52 * p);
        // Starts 20 bytes after verdict of the same phase and keeps that distance: 180, 232, 284.
        EXPECT_EQ(offset(hv::dc_current[p]), 180 + 52 * p);
        EXPECT_EQ(offset(hv::zero[p]), 184 + 52 * p);
        EXPECT_EQ(offset(hv::verdict_200[p]), 320 + 52 * p);
        EXPECT_EQ(offset(hv::condition[p]), 480 + 52 * p);
        // The last of the seven starts at 488 for phase 0 and reaches 592 for phase 2.
        EXPECT_EQ(offset(hv::mode_200_flag[p]), 488 + 52 * p);
    }
}

} // namespace

// Defined in a file compiled as C, hence extern "C": without it the linker would look for a C++
// name. The declaration stands between the two unnamed namespaces because a name inside one is
// local to this file. It must be kept in step with the definition by hand.
extern "C" size_t harlo_header_bytes_seen_from_c(void);

namespace {

// The rows above hold for the C++ compiler; this asks the C compiler for its own sizes of the
// three records. A construct that is not C would already stop the build.
TEST(RecordHeader, CompilesAsCWithTheSameLayout)
{
    // 10 for harlo_version, 1344 for setup_struct and 1276 for harlo_ini. A record that grows on
    // purpose needs this sum changed along with its size row.
    EXPECT_EQ(harlo_header_bytes_seen_from_c(), 2630u);
}

} // namespace
