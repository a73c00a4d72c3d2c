// Tables of the test database that the main program writes: the stored
// setups, the test list, the results of the latest harmonics test, the
// report header lines and the channel assignment.

#include "SchemaBuild.h"

namespace harlo::db::detail {
namespace {

// One record per stored setup, appended when a test starts; setup_num counts
// 1, 2, 3 … in the order of appending. The four texts are kept at their full
// blank-padded width.
SourceDefinition setup()
{
    return {Source::Setup, DatabaseKind::Test, "Setup",
            {
                int16("setup_num"),       int16("test_cat"),          int16("test_class"),
                int16("C_Fixed"),         int16("D_Fixed"),           int16("CD_Fixed"),
                int16("D_VSD_Fixed"),     int16("JPNLT2535W"),        int16("Air_Conditioner"),
                single("ratedPower"),     single("Power_A"),          int16("InterH"),
                int16("cycle_per_buff"),  int16("other_cycle"),       int16("freq"),
                int16("voltage"),         single("other_voltage"),    int16("Limit_Type"),
                int16("load_type"),       int16("Wait_Time"),         int16("Interface_method"),
                int16("FrontCntrl"),      int16("save_code"),         int16("limit_table"),
                int16("Fix_option"),      int16("fixed_dura"),        single("filter_time"),
                int16("cur_chan"),        int16("ph_correct"),        int16("Voltage_limit"),
                int16("Steady_state_limit"), int16("Transitory_limit"), int16("Waveshape_limit"),
                int16("Test_Params"),     text("d_EUT"),              text("d_testby"),
                text("d_comment"),        text("d_customer"),         int16("d_margin"),
                single("d_duration"),
            },
            {}};
}

// One record per live test: the first sixteen kinds of value are written when
// the test starts, the last four when it ends. test_num is 32-bit so that
// numbers beyond 32767 are kept.
SourceDefinition testSummary()
{
    return {Source::TestSummary, DatabaseKind::Test, "Test_summary",
            {
                int32("test_num"),     date("Test_Date"),     time("Test_start"),
                text("Power_Source"),  text("EUT"),           text("Test_by"),
                text("Comment"),       text("Customer_info"), int16("Test_margin"),
                single("Test_duration"), int16("Test_setup_num"), int16("Calibrate_num"),
                int32("fix_code"),     single("fix_value11"), single("fix_value12"),
                single("fix_value13"), single("fix_value21"), single("fix_value22"),
                single("fix_value23"), int16("harms_flicker"), time("Test_end"),
                text("Test_Completion"), text("pass_fail"),   text("source_qual"),
            },
            {}};
}

// Statistics of the latest harmonics test, one row per harmonic and phase.
// HIGH is text: the writer keeps it as "#.000" (0.5 is ".500").
SourceDefinition harmonicsSummary()
{
    return {Source::HarmonicsSummary, DatabaseKind::Test, "Harmonics_summary",
            {
                text("phase"),   int16("Harm_no"),   single("mean"),       single("std_dev"),
                text("HIGH"),    time("high_time"),  int32("high_buffer"), single("LOW"),
                time("low_time"), int32("low_buffer"),
            },
            {}};
}

// Statistics of the measured parameters of the latest harmonics test.
SourceDefinition rmsSummary()
{
    return {Source::RmsSummary, DatabaseKind::Test, "Rms_summary",
            {
                text("phase"),   text("Parameter"),  single("mean"),       single("std_dev"),
                single("HIGH"),  time("high_time"),  int32("high_buffer"), single("LOW"),
                time("low_time"), int32("low_buffer"),
            },
            {}};
}

// Voltage and current harmonics of the latest harmonics test against their
// limits, one row per phase and harmonic.
SourceDefinition harmonics()
{
    return {Source::Harmonics, DatabaseKind::Test, "Harmonics",
            {
                text("phase"),     int16("Harm_no"),   single("vharm"),  single("limitv"),
                single("pct_v"),   int16("source_qual"), single("aharm"), single("limit1"),
                single("limit2"),  single("pct_limit"), text("pf_limit"), single("pct_over1"),
                text("pf_over1"),  text("pf_all"),
            },
            {}};
}

// The two report header lines; the last record counts.
SourceDefinition headerFooter()
{
    return {Source::HeaderFooter, DatabaseKind::Test, "header_footer",
            {text("header1"), text("header2"), text("footer")},
            {}};
}

// The A/D channel of each signal, read from the last record: for phase p,
// field 4p + 1 is the voltage channel and fields 4p + 2 to 4p + 4 the three
// current-range channels. No program of the system writes it.
SourceDefinition chanAssignement()
{
    SourceDefinition table{Source::ChanAssignement, DatabaseKind::Test, "Chan_assignement",
                           {int16("Chan_assign_num")}, {}};
    for (int n = 1; n <= 12; ++n)
        table.columns.push_back(int16(QStringLiteral("Chan_%1").arg(n)));
    return table;
}

// The verdict a live test's report gives where it is not the Pass or Fail
// of its Test_summary record: "N/L" or "Not Class D" for a Class D test
// whose power lies outside the Class D range. One record per test number,
// that of its latest test; a person reads it beside pass_fail, which other
// programs read as it is.
SourceDefinition reportVerdict()
{
    return {Source::ReportVerdict, DatabaseKind::Test, "Report_verdict", {int32("test_num"), text("verdict")}, {}};
}

// What a test's verdict leaves unsaid ("No Pst evaluated: the test was
// shorter than 10 minutes.", why an aborted test has none), kept beside its
// Test_summary record, whose pass_fail holds only "Pass", "Fail" or nothing
// for the programs that match on it. One record per test number, that of
// its latest test.
SourceDefinition resultNote()
{
    return {Source::ResultNote, DatabaseKind::Test, "Result_note", {int32("test_num"), text("note")}, {}};
}

} // namespace

std::vector<SourceDefinition> testTables()
{
    return {setup(), testSummary(), harmonicsSummary(), rmsSummary(), harmonics(), headerFooter(),
            chanAssignement(), reportVerdict(), resultNote()};
}

std::vector<QVariantList> testTableSeeds(Source source)
{
    switch (source) {
    case Source::HeaderFooter:
        // Readers take the last record and expect one to exist; the lab
        // enters its own lines in the header editor.
        return {{QString(), QString(), QString()}};
    case Source::ChanAssignement: {
        // Channels in their natural order: phase p uses voltage channel 4p and
        // current channels 4p + 1 to 4p + 3, as the calibration numbers them.
        QVariantList row{1};
        for (int channel = 0; channel < 12; ++channel)
            row.append(channel);
        return {row};
    }
    default:
        return {};
    }
}

} // namespace harlo::db::detail
