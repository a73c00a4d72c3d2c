// The stored queries of the test database: views over its tables, read only.

#include "SchemaBuild.h"

namespace harlo::db::detail {
namespace {

// The test list: one row per test in test order. The category text starts
// with "F" for flicker tests; its words are the setup form's.
SourceDefinition testSummaryBrief()
{
    return {Source::TestSummaryBrief, DatabaseKind::Test, "Test_summary_brief",
            {
                int32("Test_Num"),        text("Test_Category"), date("Test_Date"),
                time("Test_Start"),       time("Test_End"),      text("Test_Completion"),
                text("Pass_Fail"),        text("Source_Qual"),   text("Power_Source"),
                text("EUT"),              text("Test_By"),       text("Comment"),
                text("Customer_Info"),    int16("Test_Margin"),  single("Test_Duration"),
            },
            "SELECT test_num AS Test_Num, "
            "CASE harms_flicker WHEN 0 THEN 'Steady State Harmonics' "
            "WHEN 1 THEN 'Harmonics IEC61000-3-2' WHEN 2 THEN 'Flicker IEC61000-3-3' END "
            "AS Test_Category, "
            "Test_Date, Test_start AS Test_Start, Test_end AS Test_End, Test_Completion, "
            "pass_fail AS Pass_Fail, source_qual AS Source_Qual, Power_Source, EUT, "
            "Test_by AS Test_By, Comment, Customer_info AS Customer_Info, "
            "Test_margin AS Test_Margin, Test_duration AS Test_Duration "
            "FROM Test_summary ORDER BY rowid"};
}

// Current harmonics of the latest harmonics test against their limits.
SourceDefinition harmonicsData()
{
    return {Source::HarmonicsData, DatabaseKind::Test, "Harmonics Data",
            {
                text("Phase"),      int16("Harm_No"),   single("aharm"),     single("limit1"),
                single("pct_limit"), single("limit2"),  single("pct_over1"), text("pf_all"),
            },
            "SELECT phase AS Phase, Harm_no AS Harm_No, aharm, limit1, pct_limit, limit2, "
            "pct_over1, pf_all FROM Harmonics ORDER BY rowid"};
}

// Voltage harmonics of the latest harmonics test against the source limits.
SourceDefinition voltageHarmonics()
{
    return {Source::VoltageHarmonics, DatabaseKind::Test, "Voltage Harmonics",
            {
                text("Phase"),  int16("Harm_No"), single("vharm"),
                single("limitv"), single("pct_v"), int16("source_qual"),
            },
            "SELECT phase AS Phase, Harm_no AS Harm_No, vharm, limitv, pct_v, source_qual "
            "FROM Harmonics ORDER BY rowid"};
}

} // namespace

std::vector<SourceDefinition> storedQueries()
{
    return {testSummaryBrief(), harmonicsData(), voltageHarmonics()};
}

} // namespace harlo::db::detail
