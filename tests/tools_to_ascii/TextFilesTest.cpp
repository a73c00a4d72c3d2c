// The rows and sections of the converter's text files, from records filled
// by hand.

#include "ConversionFailure.h"
#include "FlickerText.h"
#include "HarmonicsText.h"
#include "SplitText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace harlo {
namespace {

using testing::split;

// load_type is 2 for three phase and 0 for single phase. Fields that a test does not set keep what
// make_unique gives them; ValuesFollowTheLayout relies on this, as it expects OK and Pass without
// setting voltage_failed or test_verdict.
std::unique_ptr<ConverterRecords> recordsOf(harlo_version version, bool threePhase)
{
    auto records = std::make_unique<ConverterRecords>();
    records->version = version;
    records->ini.load_type = threePhase ? 2 : 0;
    return records;
}

// A version, the layout it must select and the header that layout must give. A three-phase header
// has the Phase column more, so 53 becomes 54 and layoutColumns starts at index 8 instead of 7.
struct LayoutCase {
    harlo_version version;
    HarmonicsLayout layout;
    int columns; // single phase
    std::vector<std::string> layoutColumns;
};

class HarmonicsLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HarmonicsLayouts, HeaderFollowsTheWritersVersion)
{
    const LayoutCase& c = GetParam();
    ASSERT_EQ(harmonicsLayout(c.version), c.layout);
    for (bool three : {false, true}) {
        const std::string header = HarmonicsText::headerRow(c.layout, three);
        ASSERT_EQ(header.back(), '\t') << "every name is followed by a TAB";
        // The TAB after the last name makes split return an empty piece at the end, which has to
        // go before the names are counted.
        std::vector<std::string> names = split(header, '\t');
        names.pop_back();
        EXPECT_EQ(int(names.size()), c.columns + (three ? 1 : 0));
        const std::size_t first = three ? 8 : 7;
        EXPECT_EQ(std::vector<std::string>(names.begin() + first, names.begin() + first + c.layoutColumns.size()),
                  c.layoutColumns);
        EXPECT_EQ(names[three ? 3 : 2], "Source condition");
        EXPECT_EQ(names.back(), "Harm-40");
        EXPECT_EQ(header.find('\r'), std::string::npos);
    }
    EXPECT_TRUE(HarmonicsText::headerRow(c.layout, true).starts_with("Win #\tTime\tPhase\tSource condition"));
}

// Crest and CrestWithH1 expect the same columns, so only the comparison of harmonicsLayout tells
// these two apart. Within 1.21 the revision decides: 3, 5 and 30 select three different layouts.
INSTANTIATE_TEST_SUITE_P(
    Versions, HarmonicsLayouts,
    ::testing::Values(
        LayoutCase{{2, 0, 0, 1, 0}, HarmonicsLayout::Newest, 53,
                   {"Unfiltered I-rms (Amps)", "I-ref (Amps)", "Fund. Current (Amps)", "H-5 Phase"}},
        LayoutCase{{1, 21, 30, 1, 0}, HarmonicsLayout::Newest, 53,
                   {"Unfiltered I-rms (Amps)", "I-ref (Amps)", "Fund. Current (Amps)", "H-5 Phase"}},
        LayoutCase{{1, 21, 5, 1, 0}, HarmonicsLayout::Phase, 52,
                   {"Current RMS (Amps)", "Fund. Current (Amps)", "H-5 Phase"}},
        LayoutCase{{1, 21, 3, 1, 0}, HarmonicsLayout::CrestWithH1, 52,
                   {"Current RMS (Amps)", "Fund. Current (Amps)", "Crest Factor"}},
        LayoutCase{{1, 2, 40, 1, 0}, HarmonicsLayout::Crest, 52,
                   {"Current RMS (Amps)", "Fund. Current (Amps)", "Crest Factor"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // GoogleTest needs a distinct name for each case, here for example Version1_21_30. The
        // last two numbers of the version are left out, so cases that differ only there would
        // clash.
        const harlo_version& v = info.param.version;
        return "Version" + std::to_string(v.major) + "_" + std::to_string(v.minor) + "_" + std::to_string(v.revision);
    });

// P0..P8 hold 1..9 (the fundamental current P4 is 5), order h holds h and
// H1 holds 0, as the chart's slot does when the setup does not show the
// fundamental; the library's variables at the I-ref and 5th-harmonic-phase
// places hold 2.5 and 37.25.
std::unique_ptr<ConverterRecords> windowOf(harlo_version version, bool threePhase)
{
    auto records = recordsOf(version, threePhase);
    history_struct& entry = records->waves.history;
    entry.window = 12;
    entry.time = {9, 5, 7};
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 9; ++k)
            entry.phase[p].values[k] = float(k + 1);
        // Order h sits in slot h - 1, so index 0 is H1 and the loop fills 1 to 49.
        entry.phase[p].current[0] = 0.0f;
        for (int h = 2; h <= 50; ++h)
            entry.phase[p].current[h - 1] = float(h);
        // The subscript binds before .*, so dc_current[p] and verdict[p] first pick phase p's
        // pointer to member, and the value is then written through it.
        records->harmonicVar.*harmonic_var::dc_current[p] = 2.5f;
        records->harmonicVar.*harmonic_var::verdict[p] = 37.25f;
    }
    return records;
}

TEST(HarmonicsRows, ValuesFollowTheLayout)
{
    struct Case {
        harlo_version version;
        std::vector<std::string> values; // the parameter cells
    };
    // Newest puts I-ref, 2.5 as 002.500, before the fundamental current and so has ten cells where
    // the others have nine. Newest and Phase print 37.25 where the crest factor, 6, stands in the
    // older two. 37.25 is exact in binary, a tie at one decimal: 037.3 requires rounding it up,
    // while rounding to even would give 037.2.
    const Case cases[] = {
        {{2, 0, 0, 1, 0}, {" 1 ", " 2 ", " 3 ", " 4 ", "002.500", " 5 ", "037.3", " 7 ", " 8 ", " 9 "}},
        {{1, 21, 5, 1, 0}, {" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", "037.3", " 7 ", " 8 ", " 9 "}},
        {{1, 21, 3, 1, 0}, {" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 ", " 9 "}},
        {{1, 2, 40, 1, 0}, {" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 ", " 9 "}},
    };
    for (const Case& c : cases) {
        const auto records = windowOf(c.version, false);
        const std::string row = HarmonicsText::parametersRow(*records, 0, false);
        ASSERT_EQ(row.substr(0, 2), "\r\n");
        std::vector<std::string> cells = split(row.substr(2), '\t');
        ASSERT_EQ(cells.back(), "") << "the row ends with a TAB";
        cells.pop_back();
        // Four leading cells, the layout's own and 39 for Harm-2 to Harm-40: 4 + 10 + 39 = 53 for
        // Newest, 4 + 9 + 39 = 52 for the others, as in the header.
        ASSERT_EQ(cells.size(), 4 + c.values.size() + 39) << c.version.revision;
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 4),
                  (std::vector<std::string>{" 12 ", "9:05:07", "OK", "Pass"}));
        EXPECT_EQ(std::vector<std::string>(cells.begin() + 4, cells.begin() + 4 + long(c.values.size())), c.values);
        EXPECT_EQ(cells[4 + c.values.size()], " 2 ") << "Harm-2 follows";
        EXPECT_EQ(cells.back(), " 40 ");
    }
}

TEST(HarmonicsRows, ThreePhaseRowsNameTheirPhaseAndIncludeVoltageOnlyInSinglePhase)
{
    auto records = windowOf({2, 0, 0, 1, 0}, true);
    records->stats.voltage_failed = 2;
    records->stats.test_verdict = 1;
    for (float& v : records->stats.display[0].voltage_display)
        v = 0.5f;
    // The voltage is asked for here too, so the count below shows that a three-phase row leaves it
    // out even then.
    const std::vector<std::string> cells = split(HarmonicsText::parametersRow(*records, 1, true).substr(2), '\t');
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 5),
              (std::vector<std::string>{" 12 ", "9:05:07", "B", "Dist.", "Fail"}));
    EXPECT_EQ(cells.size(), 54u + 1u) << "53 values and the phase, then the empty end";

    auto single = windowOf({2, 0, 0, 1, 0}, false);
    for (float& v : single->stats.display[0].voltage_display)
        v = 0.5f;
    const std::vector<std::string> withVoltage = split(HarmonicsText::parametersRow(*single, 0, true).substr(2), '\t');
    // In single phase the same request appends 100 voltage cells. The TAB at the end leaves an
    // empty piece, so the last real cell is at size() - 2.
    EXPECT_EQ(withVoltage.size(), 53u + 100u + 1u);
    EXPECT_EQ(withVoltage[withVoltage.size() - 2], " 0.5 ");
}

TEST(HarmonicsRows, CodesOutsideZeroToTwoFailTheConversion)
{
    // Each wrong code goes into fresh records whose other code is left valid, so the throw can
    // only come from the field under test.
    for (int16_t code : {-1, 3}) {
        auto source = windowOf({2, 0, 0, 1, 0}, false);
        source->stats.voltage_failed = code;
        EXPECT_THROW(HarmonicsText::parametersRow(*source, 0, false), ConversionFailure) << code;
        auto verdict = windowOf({2, 0, 0, 1, 0}, false);
        verdict->stats.test_verdict = code;
        EXPECT_THROW(HarmonicsText::parametersRow(*verdict, 0, false), ConversionFailure) << code;
    }
}

TEST(HarmonicsRows, TwoCycleSamplesAreSampleTimesScale)
{
    auto records = recordsOf({2, 0, 0, 1, 0}, false);
    harlo_phase_wave& wave = records->output.wave[0];
    wave.i_scale = 0.5f;
    wave.v_scale = 0.25f;
    // The scales are powers of two, so the products are exact: current sample 0 is -128 * 0.5 =
    // -64, sample 129 is 1 * 0.5 = 0.5 and voltage sample 255 is 510 * 0.25 = 127.5.
    for (int k = 0; k < 256; ++k) {
        wave.i_wave[k] = int16_t(k - 128);
        wave.v_wave[k] = int16_t(2 * k);
    }
    const std::string rows = HarmonicsText::twoCyclesRows(*records, 0, true);
    // The text opens with a line break, so piece 0 is only its CR. Piece 1 is the current, with
    // the CR of the next break still to be cut off, and piece 2 the voltage.
    const std::vector<std::string> lines = split(rows, '\n');
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> current = split(lines[1].substr(0, lines[1].size() - 1), '\t');
    ASSERT_EQ(current.size(), 256u);
    EXPECT_EQ(current[0], "-64 ");
    EXPECT_EQ(current[129], " 0.5 ");
    const std::vector<std::string> voltage = split(lines[2], '\t');
    ASSERT_EQ(voltage.size(), 256u) << "no TAB after the last";
    EXPECT_EQ(voltage[255], " 127.5 ");
    EXPECT_EQ(split(HarmonicsText::twoCyclesRows(*records, 0, false), '\n').size(), 2u);
}

TEST(WaveformSections, ValuesFollowTheSamplesPerChannel)
{
    // The pairs fit samples / 8 - 1, rounded half to even, plus one, held between 1 and 256. 20
    // gives 1.5, rounded to 2, so 3 values; 28 gives 2.5, also rounded to 2, so 3 again; 12 gives
    // 0.5, rounded to 0, so 1.
    const std::pair<int32_t, int> cases[] = {{2048, 256}, {1024, 128}, {4000, 256}, {4, 1}, {6144, 256},
                                             {12, 1},     {20, 3},     {28, 3},    {0, 1}};
    for (auto [samples, values] : cases)
        EXPECT_EQ(HarmonicsText::waveformValues(samples), values) << samples;
}

TEST(WaveformSections, HeadingsAndOrderOfTheFailedWaveforms)
{
    auto records = recordsOf({2, 0, 0, 1, 0}, false);
    records->input.samples = 1024;
    // In order: window, hour, minute, second, phase. The phase must not show in the heading while
    // the records are single phase.
    records->output.last_v_fail = {12, 9, 5, 7, 1, 0, 0};
    records->output.last_i_fail = {11, 10, 0, 59, 2, 0, 0};
    for (int k = 0; k < 256; ++k) {
        records->waves.voltage_wave[k] = float(k);
        // The current is the negated voltage, so a section that read the other wave would fail.
        // Sample 0 becomes -0.0, which must still print without a minus.
        records->waves.current_wave[k] = -float(k);
    }
    struct Case {
        int16_t selector;
        bool voltage;
        bool current;
    };
    // 1 selects the voltage, 2 the current and 3 both, but the selector is not read as bits alone:
    // 4 is there to give neither section.
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true},
                   Case{4, false, false}}) {
        records->output.failure_code = c.selector;
        EXPECT_EQ(!HarmonicsText::voltageSection(*records).empty(), c.voltage) << c.selector;
        EXPECT_EQ(!HarmonicsText::currentSection(*records).empty(), c.current) << c.selector;
    }
    records->output.failure_code = 3;
    const std::string voltage = HarmonicsText::voltageSection(*records);
    EXPECT_TRUE(voltage.starts_with("\r\n\r\nVoltage failed in window# 12  at 9:05:07\r\n"));
    // The section opens with two line breaks, 4 characters; the search from there finds the end of
    // the heading, and the values start 2 further on.
    const std::vector<std::string> values = split(voltage.substr(voltage.find("\r\n", 4) + 2), '\t');
    ASSERT_EQ(values.size(), 128u);
    EXPECT_EQ(values[127], " 127 ");
    const std::string current = HarmonicsText::currentSection(*records);
    EXPECT_TRUE(current.starts_with("\r\n\r\nCurrent failed in window# 11  at 10:00:59\r\n 0 \t-1 "));

    auto three = recordsOf({2, 0, 0, 1, 0}, true);
    three->input.samples = 2048;
    three->output.failure_code = 1;
    three->output.last_v_fail = {12, 9, 5, 7, 2, 0, 0};
    EXPECT_TRUE(HarmonicsText::voltageSection(*three).starts_with("\r\n\r\nVoltage failed in window# 12  at 9:05:07(Phase is C)\r\n"));
    // 7 names no phase: the heading then ends right after "(Phase is ", with no letter or closing
    // bracket, and nothing is thrown.
    three->output.last_v_fail.phase = 7;
    EXPECT_TRUE(HarmonicsText::voltageSection(*three).starts_with("\r\n\r\nVoltage failed in window# 12  at 9:05:07(Phase is \r\n"));
}

TEST(FlickerRows, PassFailTexts)
{
    // The borders lie between 63 and 64 and between 127 and 128. Below the first the code itself
    // goes into the text; a negative code reads as a pass, like 0.
    const std::pair<int16_t, const char*> cases[] = {{0, "pass"},     {-1, "pass"},     {3, "fail3"},
                                                     {63, "fail63"},  {64, "Wrong V"},  {100, "Wrong V"},
                                                     {127, "Wrong V"}, {128, "Wrong F"}, {200, "Wrong F"}};
    for (auto [code, text] : cases)
        EXPECT_EQ(FlickerText::passFailText(code), text) << code;
}

TEST(FlickerRows, HeaderColumnsByFrequencyCode)
{
    // 14 fixed columns come first, so index 14 is the first Vrms column, and the code decides
    // whether 100 or 120 of them follow.
    for (auto [code, columns] : {std::pair{0, 100}, std::pair{1, 120}}) {
        ASSERT_EQ(FlickerText::rmsColumns(int16_t(code)), columns);
        std::vector<std::string> names = split(FlickerText::headerRow(columns), '\t');
        names.pop_back();
        ASSERT_EQ(int(names.size()), 14 + columns);
        EXPECT_EQ(names[13], "pass/fail");
        EXPECT_EQ(names[14], "Vrms-1");
        EXPECT_EQ(names.back(), "Vrms-" + std::to_string(columns));
    }
    EXPECT_THROW(FlickerText::rmsColumns(2), ConversionFailure);
    EXPECT_THROW(FlickerText::rmsColumns(-1), ConversionFailure);
}

TEST(FlickerRows, ResultRowAndReferenceRow)
{
    auto records = recordsOf({2, 0, 0, 1, 0}, true);
    harlo_output_f& out = records->outputF;
    out.window_no = 7;
    // Any failure window but 0 would do here: it makes the test result Fail while fail_bits 0
    // still gives pass in the last fixed column.
    out.event_block = 5;
    records->input.hour = 13;
    records->input.minute = 0;
    records->input.second = 9;
    out.frequency[1] = 50.0f;
    flicker_phase& b = out.phase[1];
    b.mean_rms = 230.5f;
    // These eight values run from 1 to 8 in column order, so a misplaced column shows by its
    // number.
    b.step_max.value = 1.0f;
    b.dmax_peak.value = 2.0f;
    b.dc_max.value = 3.0f;
    b.dmax_event.value = 4.0f;
    b.dc_event.value = 5.0f;
    b.pst_running = 6.0f;
    b.pst_rec.value = 7.0f;
    b.plt_rec.value = 8.0f;
    b.fail_bits = 0;
    // All 120 slots are filled, but a row of 100 columns must stop at index 99, which holds 229 +
    // 0.99 = 229.99.
    for (int k = 0; k < 120; ++k)
        out.v_bank[1].rms[k] = 229.0f + float(k) / 100.0f;
    std::vector<std::string> cells = split(FlickerText::parametersRow(*records, 1, 100).substr(2), '\t');
    ASSERT_EQ(cells.back(), "");
    cells.pop_back();
    ASSERT_EQ(cells.size(), 114u);
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 14),
              (std::vector<std::string>{" 7 ", "13:00:09", "Fail", " 50 ", " 230.5 ", " 1 ", " 2 ", " 3 ", " 4 ",
                                        " 5 ", " 6 ", " 7 ", " 8 ", "pass"}))
        << "the failure window decides the test result, whatever the phase's code";
    EXPECT_EQ(cells.back(), " 229.99 ");

    // referenceRow prints the frequency slot of its phase as the voltage. The three TABs put the
    // text in the fourth column, where parametersRow has the frequency.
    out.frequency[0] = 230.1f;
    EXPECT_EQ(FlickerText::referenceRow(*records, 0), "\r\n\t\t\tReference Voltage RMS value is 230.1\t");
}

TEST(FlickerRows, WaveformSectionOnlyWithItsFlag)
{
    auto records = recordsOf({2, 0, 0, 1, 0}, true);
    harlo_output_f& out = records->outputF;
    out.event_block = 12;
    out.event_time[0] = 9;
    out.event_time[1] = 5;
    out.event_time[2] = 7;
    for (int k = 0; k < 400; ++k)
        records->statsF.event_wave[k] = float(k);
    // Window, time and wave are already set, so the empty text depends on event_flag alone.
    EXPECT_EQ(FlickerText::waveformSection(*records), "");
    out.event_flag = 1;
    const std::string section = FlickerText::waveformSection(*records);
    EXPECT_TRUE(section.starts_with("\r\n\r\nVoltage failed in window# 12  at 9:05:07\r\n"))
        << "no phase mark even in three phase";
    const std::vector<std::string> values = split(section.substr(section.find("\r\n", 4) + 2), '\t');
    ASSERT_EQ(values.size(), 400u);
    EXPECT_EQ(values[399], " 399 ");
}

TEST(FlickerRows, TwoCyclesRowsAreEachPhasesOwn)
{
    auto records = recordsOf({2, 0, 0, 1, 0}, true);
    for (int p = 0; p < 3; ++p) {
        records->outputF.wave[p].v_scale = 0.5f;
        // The offset of 100 per phase tells the rows apart: phase 1 runs from 100 * 0.5 = 50 to
        // 499 * 0.5 = 249.5, whereas phase 0 would start at 0.
        for (int k = 0; k < 400; ++k)
            records->outputF.wave[p].v_samples[k] = int16_t(100 * p + k);
    }
    const std::vector<std::string> b = split(FlickerText::twoCyclesRow(*records, 1).substr(2), '\t');
    ASSERT_EQ(b.size(), 400u);
    EXPECT_EQ(b[0], " 50 ");
    EXPECT_EQ(b[399], " 249.5 ");
}

} // namespace
} // namespace harlo
