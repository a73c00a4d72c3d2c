/*
 * Checks the words and lines that FlickerReport writes for a flicker test. Most tests build a
 * fresh context with reportContext, change its records, let write_flicker_report fill a PhaseBlock
 * and look up single "bk" lines in the block's text with valueOf. The pass words are checked
 * directly on their static functions, and the dmax table is checked as a list of rows.
 */
#include "FlickerReport.h"
#include "CaseName.h"
#include "ReportFixture.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

// The two tables differ only at codes 3, 4 and 6, so swapping them would pass unnoticed with the
// common codes 0 and 1.
TEST(FlickerReportTest, PassCodeTables)
{
    const char* table1[] = {"Pass", "Fail", "Pass", "Fail", "Pass", "Fail", "Fail", "Fail"};
    const char* table2[] = {"Pass", "Fail", "Pass", "Pass", "Fail", "Fail", "Pass", "Fail"};
    for (int16_t code = 0; code < 8; ++code) {
        EXPECT_EQ(FlickerReport::passWord1(code), table1[code]) << code;
        EXPECT_EQ(FlickerReport::passWord2(code), table2[code]) << code;
    }
    // The codes just outside 0 to 7 give an empty word, neither a pass nor a fail.
    for (const int16_t code : {-1, 8}) {
        EXPECT_EQ(FlickerReport::passWord1(code), "");
        EXPECT_EQ(FlickerReport::passWord2(code), "");
    }
}

// The value of a key line of a block's text.
std::string valueOf(const std::string& text, const std::string& key)
{
    // The " = " belongs to the search text, so that looking for "bk1" does not stop at "bk13".
    const std::string start = key + " = ";
    const std::size_t at = text.find(start);
    // A match counts only at the start of the text or just after a line break. The marker
    // "<missing>" keeps an absent key apart from a key with an empty value.
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n'))
        return "<missing>";
    const std::size_t end = text.find("\r\n", at);
    // In "bk13 = Pass\r\n" the value starts at 7 and the line ends at 11, which leaves 4
    // characters. Without a line end, end is npos and substr cuts the length down to the rest of
    // the text.
    return text.substr(at + start.size(), end - at - start.size());
}

struct ResultCase {
    const char* name;
    int16_t params;
    bool dmax24;
    int16_t codeA, codeC, codeD;
    int32_t overall;
    int32_t status;
    const char* result;       // bk13
    const char* statusText;   // bk14
};

// The hint about the source quality appears where the overall result failed but bk13 still reads
// "Pass", so the two seem to disagree. Where bk13 reads "Fail", or the overall result is 0, the
// status stands alone. Status 6 reads as completed and 7 as aborted.
const ResultCase ResultCases[] = {
    {"all codes pass, test passed", 0, false, 0, 0, 0, 0, 6, "Pass", "Test Completed"},
    {"all codes pass, test failed", 0, false, 0, 0, 0, 1, 6, "Pass", "Test Completed(check source quality)"},
    {"a code fails", 0, false, 1, 0, 0, 1, 6, "Fail", "Test Completed"},
    {"Pst failed but not tested", 2, false, 0, 1, 1, 1, 7, "Pass", "Test Aborted(check source quality)"},
    {"Plt failed but not tested", 1, false, 0, 0, 1, 1, 6, "Pass", "Test Completed(check source quality)"},
    {"Plt failed and tested", 0, false, 0, 0, 1, 0, 6, "Pass", "Test Completed"},
    // The 24 x dmax test has no parameter codes: its failure says nothing
    // of the source.
    {"24 x dmax failed", 0, true, 0, 0, 0, 1, 6, "Fail", "Test Completed"},
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of ResultCase. A failed case is then printed by its name and not as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlickerResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(FlickerResultTest, ResultAndStatusWords)
{
    const ResultCase& c = GetParam();
    auto context = testing::reportContext(2, 0);
    context->records.setup.Test_Params = c.params;
    context->dmax24Test = c.dmax24;
    context->flickerLimits.dmax = 4.0f;
    // This is just above the limit of 4.0 in every case, also in those expected to read "Pass", so
    // it may count only when dmax24Test is set.
    context->records.outputF.dmax24_result = 4.01f;
    context->records.outputF.fail_dc[0] = c.codeA;
    context->records.outputF.fail_pst[0] = c.codeC;
    context->records.outputF.fail_plt[0] = c.codeD;
    context->OverallResult = c.overall;
    context->TestStatus = c.status;
    PhaseBlock block("");
    FlickerReport(*context).write_flicker_report(-1, 0, block);
    EXPECT_EQ(valueOf(block.text(), "bk13"), c.result);
    EXPECT_EQ(valueOf(block.text(), "bk14"), c.statusText);
}

// The names hold spaces and commas, which GoogleTest does not accept in a test name, so they go
// through caseName.
INSTANTIATE_TEST_SUITE_P(Codes, FlickerResultTest, ::testing::ValuesIn(ResultCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST(FlickerReportTest, DataFileNameOfALiveTestUnderAnyBrandIsTheFileTheRunNamed)
{
    auto context = testing::reportContext(2, 0);
    // Only the last part of the path may reach the report; the folders are dropped and the name is
    // kept as it is.
    context->dataFile = "/srv/harlo/data_files/HARLOL_F-000123.harlo_data";
    PhaseBlock block("");
    FlickerReport(*context).write_flicker_report(-1, 0, block);
    EXPECT_EQ(valueOf(block.text(), "bk10"), "HARLOL_F-000123.harlo_data");
}

// A test that ended before its first 10-minute period has no Pst and no
// Plt: the highest values and their verdicts say so instead of 0.000 and
// Pass; from the first Pst on they show their values.
TEST(FlickerReportTest, APhaseWithoutAPstSaysItWasNotEvaluated)
{
    struct Case {
        int16_t pstCount;
        const char* pst;
        const char* plt;
        const char* pstVerdict;
        const char* pltVerdict;
    };
    // Both cases get the same maxima and the same Plt failure. With a count of 0 neither the
    // values nor the failure may show; with a count of 1 Pst passes, as its fail code is still
    // zero, and Plt fails.
    const Case cases[] = {{0, "not evaluated", "not evaluated", "not evaluated", "not evaluated"},
                          {1, "0.734", "0.512", "Pass", "Fail"}};
    for (const Case& c : cases) {
        auto context = testing::reportContext(2, 0);
        flicker_phase& phase = context->records.outputF.phase[0];
        // Only the Pst count is set, and it governs the Plt lines as well.
        phase.pst_rec.count = c.pstCount;
        phase.pst_rec.maximum = 0.734f;
        phase.plt_rec.maximum = 0.512f;
        context->records.outputF.fail_plt[0] = 1;
        PhaseBlock block("");
        FlickerReport(*context).write_flicker_report(-1, 0, block);
        EXPECT_EQ(valueOf(block.text(), "bk24"), "Highest Pst (10 min. period):" + std::string(9, ' ') + c.pst);
        EXPECT_EQ(valueOf(block.text(), "bk26"), "Highest Plt (2 hr. period):" + std::string(15, ' ') + c.plt);
        EXPECT_EQ(valueOf(block.text(), "bk31"), c.pstVerdict);
        EXPECT_EQ(valueOf(block.text(), "bk32"), c.pltVerdict);
    }
}

TEST(FlickerReportTest, Dmax24TableMarksLowestOnATie)
{
    auto context = testing::reportContext(2, 0);
    context->dmax24Test = true;
    harlo_output_f& output = context->records.outputF;
    for (int i = 0; i < 24; ++i)
        output.dmax_steps[i] = 1.0f + 0.1f * float(i);
    // The index counts from 0, so 4 marks the row of step 5. It is taken from the record and not
    // worked out from the steps: step 1 is lower at 1.000 but gets no mark. With both indices
    // equal, the row is marked as the lowest only.
    output.dmax24_min_index = 4;
    output.dmax24_max_index = 4;
    output.dmax24_result = 2.25f;
    output.dmax24_min = 1.0f;
    output.dmax24_max = 3.3f;
    std::vector<std::string> rows;
    FlickerReport(*context).write_dmax24_table(rows);
    // 24 step rows are followed by the result, the minimum and the maximum. The check is an ASSERT
    // because the lines below index up to row 26.
    ASSERT_EQ(rows.size(), 27u);
    EXPECT_EQ(rows[0], "\t1\t1.000");
    EXPECT_EQ(rows[4], "\t5\t1.400\tLowest dmax (Disregarded)");
    EXPECT_EQ(rows[23], "\t24\t3.300");
    EXPECT_EQ(rows[24], "\t2.250");
    EXPECT_EQ(rows[25], "\t1.000");
    EXPECT_EQ(rows[26], "\t3.300");
}

} // namespace
} // namespace harlo
