/*
 * Fills report contexts by hand, has PrepareReport turn them into report text or a file, and
 * checks the outcome against stored golden files and by reading it back through ReportInputFile.
 * The context makers return a fresh context at each call, so a test may alter its own freely. One
 * table of cases feeds both parameterised tests, and a new case there also needs a golden file of
 * its name. The remaining tests cover bookmarks, line counts, operator texts and file names, and
 * check that a failed write leaves an older report as it was.
 */
#include "FileSizeLimit.h"
#include "PrepareReport.h"
#include "ReportFixture.h"
#include "ReportInputFile.h"
#include "ReportLayout.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::harmonicRecord;
using testing::reportContext;
using testing::setHighs;

// --- The tests of the golden files -----------------------------------

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    // Expects every line, the last one included, to end in "\r\n". "a\r\n\r\n" gives "a" and an
    // empty line, and an empty text gives no lines.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}


// Single-phase live Class A, present edition (10 cycles), the 200 % rule
// applied with its time condition.
std::unique_ptr<ReportContext> classAWithRule200()
{
    auto c = reportContext(1, 0);
    ReportRecords& r = c->records;
    r.setup.window_cycles = 10;
    r.ini.class_code = HARLO_CLASS_A;
    r.stats.phase[0].values.frequency = 50.02f;
    setHighs(*c, 0, {50.05f, 230.4567f, 2.5f, 1.2f, 1.1f, 2.083f, 0.276f, 0.2641f, 0.957f});
    r.harmonicVar.verdict_200_a = 1;
    r.stats.phase[0].worst_avg_pct = 50; // time percentage of the rule
    r.stats.phase[0].worst_avg_flag = 3; // its count
    // Records are indexed by order minus one, so index 2 is order 3. The percentages agree with
    // the currents beside them: 1.2 / 2.3 = 52.17 %, 2.1 / 3.45 = 60.87 %, and the window average
    // 1.8 set below gives 1.8 / 2.3 = 78.26 %. Change one number and the others have to follow, as
    // does the golden file.
    harmonicRecord(*c, 0, 2) = {3, 0, 1.2f, 2.3f, 52.17f, 0, 0, 2.1f, 2.3f, 3.45f, 60.87f, 0, 0, 78.26f, 0, 0};
    r.stats.phase[0].order_rows[2].v_limit = 2.3f;
    r.harmonicVar.window_avg[0][2] = 1.8f;
    // Order 21 has a small limit: 0.2 / 0.25 = 80 %, while 0.2 / 0.1667 = 120 % goes past the
    // plain limit, and the flag after it is set.
    harmonicRecord(*c, 0, 20) = {21, 0, 0.1f, 0.6f, 16.67f, 1, 0, 0.2f, 0.1667f, 0.25f, 80.0f, 0, 0, 120.0f, 1, 0};
    r.stats.phase[0].order_rows[20].v_limit = 0.6f;
    r.harmonicVar.window_avg[0][20] = 0.2f;
    r.output.thc[0] = 2.345f;
    r.output.thc_pct[0] = 45.6f;
    r.output.pohc[0] = 1.234f;
    r.output.pohl[0] = 2.5f;
    return c;
}

// Three-phase replay of a Class D test of the 1998 edition (16 cycles) at
// 50 W, below the Class D range from 75 W.
std::unique_ptr<ReportContext> classDBelowRange()
{
    // The false makes this a replay with TestMode 1, which is why its golden case expects the
    // ending rpt_replay.
    auto c = reportContext(1, 2, false);
    ReportRecords& r = c->records;
    r.setup.test_class = 3;
    r.setup.window_cycles = 16;
    r.ini.class_code = HARLO_CLASS_D;
    r.ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] = 600;
    // This threshold is in watts, but the powers given to setHighs are in kilowatts: 0.05 there is
    // the 50 W of the case.
    c->classDMinPower = 75;
    const float frequencies[] = {50.0f, 50.1f, 49.9f};
    const float envelopes[] = {5.25f, 0.0f, 1.04f};
    for (int p = 0; p < 3; ++p) {
        r.stats.phase[p].values.frequency = frequencies[p];
        // The voltages 231, 232 and 233 differ by phase, so a value taken from the wrong phase
        // shows up in the file.
        setHighs(*c, p, {50.1f, 231.0f + p, 0.9f, 0.4f, 0.22f, 2.25f, 0.092f, 0.05f, 0.543f});
        r.stats.phase[p].peak_window.class_d_pct = envelopes[p];
        harmonicRecord(*c, p, 2) = {3, 0, 0.5f, 2.0f, 25.0f, 0, 0, 0.17f, 0.17f, 0.255f, 100.0f, 1, 0, 0, 0, 0};
        r.stats.phase[p].order_rows[2].v_limit = 2.0f;
        r.stats.phase[p].order_rows[2].i_avg_pct = 12.5f;
        r.stats.phase[p].order_rows[2].i_avg_fail = 1;
    }
    return c;
}

// Single-phase live Class C (>=5 W and <=25 W) at 12 W, third and fifth
// harmonics below limit with the phase angle met, on blocks of 4096
// samples.
std::unique_ptr<ReportContext> classC25WContext()
{
    auto c = reportContext(1, 0);
    ReportRecords& r = c->records;
    r.setup.test_class = 2;
    r.setup.window_cycles = 10;
    r.ini.class_code = HARLO_CLASS_C_25W;
    // ClassC25WOnLargerBlocksNeverShowsNA starts from this context and raises the block to 6144
    // samples, so the golden file covers the 4096 case only.
    r.input.samples = 4096;
    r.stats.phase[0].values.frequency = 49.98f;
    // In kilowatts: 0.012 is the 12 W of the case, inside the range from 5 W to 25 W.
    r.stats.phase[0].values.active_power = 0.012f;
    r.stats.phase[0].worst_max_order = 2;
    setHighs(*c, 0, {50.0f, 230.0f, 0.25f, 0.1f, 0.08f, 2.5f, 0.023f, 0.0121f, 0.526f});
    r.output.c25_option_result[0] = 1;
    r.output.thc[0] = 65.4f;  // THD in percent
    r.output.pohc[0] = 0;     // positive
    r.output.share_order2[0] = 1.0f;
    r.output.share_order3[0] = 70.0f;
    r.output.share_order5[0] = 40.0f;
    r.output.share_order7[0] = 20.0f;
    r.output.share_order9[0] = 10.0f;
    r.output.share_order11[0] = 5.0f;
    r.harmonicVar.c25_results[1] = 58.0f; // angle
    r.harmonicVar.c25_results[2] = 20.0f; // I_60
    r.harmonicVar.c25_results[3] = 18.0f; // I_90
    harmonicRecord(*c, 0, 2) = {3, 0, 0.2f, 2.0f, 10.0f, 0, 0, 0.056f, 0.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0, 0};
    r.stats.phase[0].order_rows[2].v_limit = 2.0f;
    return c;
}

// Single-phase live steady-state Class A of the 1998 edition; order 2 has no
// limit.
std::unique_ptr<ReportContext> steadyState()
{
    auto c = reportContext(0, 0);
    ReportRecords& r = c->records;
    r.setup.window_cycles = 16;
    r.ini.class_code = HARLO_CLASS_A;
    r.stats.phase[0].values.frequency = 60.01f;
    setHighs(*c, 0, {60.0f, 120.2f, 3.0f, 1.5f, 1.4f, 2.0f, 0.18f, 0.17f, 0.944f});
    // Only the maximum is filled in. The limit stays at the zero of the fresh records, which is
    // how an order without a limit looks here.
    harmonicRecord(*c, 0, 1).i_max = 0.0456f;
    // Here the maximum is set against the plain limit, 0.8 / 2.3 = 34.78 %, and not against the
    // 3.45 used in the row of classAWithRule200.
    harmonicRecord(*c, 0, 2) = {3, 0, 0.3f, 1.08f, 27.78f, 0, 0, 0.8f, 2.3f, 3.45f, 34.78f, 0, 0, 20.0f, 0, 0};
    r.stats.phase[0].order_rows[2].v_limit = 1.08f;
    return c;
}

// Single-phase live standard flicker test.
std::unique_ptr<ReportContext> flickerStandard(int16_t params)
{
    // Base of the all-parameters, dt/dmax/dc and inrush contexts, so a change here alters three
    // golden files at once. OperatorTextsStayOnOneLine uses it too.
    auto c = reportContext(2, 0);
    ReportRecords& r = c->records;
    r.setup.Test_Params = params;
    r.setup.dt_time = 500;
    c->dataFile = "/home/op/.local/share/harlo/data_files/HARLOL_F-000123.harlo_data";
    c->flickerLimits = {4.0f, 3.3f, 1.0f, 0.65f};
    flicker_phase& f = r.outputF.phase[0];
    f.last_rms = 229.87f;
    f.step_max.value = 1.234f;
    f.dc_max.value = 0.567f;
    f.dmax_peak.value = 2.345f;
    f.pst_rec.maximum = 0.456f;
    f.plt_rec.maximum = 0.321f;
    r.outputF.tmax_ms[0] = 12.5f;
    return c;
}

std::unique_ptr<ReportContext> flickerAllParameters()
{
    auto c = flickerStandard(0);
    c->records.outputF.phase[0].pst_rec.count = 3; // the charts exist
    c->records.outputF.fail_plt[0] = 4;            // "Fail" by table 2
    c->records.outputF.tmax_fail_copy[0] = 3;      // "Pass" by table 2
    return c;
}

std::unique_ptr<ReportContext> flickerDtDmaxDc()
{
    auto c = flickerStandard(2);
    c->OverallResult = 1;
    c->records.outputF.fail_pst[0] = 1; // not tested
    return c;
}

// Three-phase replay of a 24 x dmax test.
std::unique_ptr<ReportContext> flickerDmax24()
{
    auto c = reportContext(2, 2, false);
    ReportRecords& r = c->records;
    c->dmax24Test = true;
    // The data file is numbered 120 while the test number is 123. The expected name
    // R-000123.rpt_replay shows that the report is named by the test number.
    c->dataFile = "C:\\HARLO\\data_files\\HARLOL_F-000120.harlo_data";
    c->flickerLimits = {4.0f, 3.3f, 1.0f, 0.65f};
    r.setup.Limit_Type = 1;
    // Gives steps from 3.00 to 3.30 in a pattern of seven. Indices 9 and 17 are then overwritten
    // with the extremes, and the minimum and maximum fields below must keep naming those two
    // places.
    for (int i = 0; i < 24; ++i)
        r.outputF.dmax_steps[i] = 3.0f + 0.05f * float(i % 7);
    r.outputF.dmax_steps[9] = 2.5f;
    r.outputF.dmax_steps[17] = 3.9f;
    r.outputF.dmax24_min_index = 9;
    r.outputF.dmax24_max_index = 17;
    // The mean of the 22 steps left without the smallest and the largest: 22 x 3.0 plus 0.05 x 61
    // is 69.05, and 69.05 / 22 = 3.1386. It is entered by hand and has to be worked out again when
    // the steps change.
    r.outputF.dmax24_result = 3.1386f;
    r.outputF.dmax24_min = 2.5f;
    r.outputF.dmax24_max = 3.9f;
    for (int p = 0; p < 3; ++p)
        r.outputF.phase[p].last_rms = 230.0f + float(p);
    return c;
}

std::unique_ptr<ReportContext> flickerInrush()
{
    auto c = flickerStandard(0);
    c->inrushTest = true;
    c->records.outputF.i_max[0] = 12.3456f;
    c->records.outputF.phase[0].pst_rec.count = 3; // no charts in an inrush block all the same
    return c;
}

struct GoldenCase {
    // Serves as the name of the golden file, of the .actual file and of the test itself, so it
    // must be unique and hold only letters, digits and underscores, as googletest demands of
    // parameter names.
    const char* name;
    // A maker rather than a finished context, so both tests of a case build their own.
    std::function<std::unique_ptr<ReportContext>()> make;
    const char* fileName;
};

const GoldenCase GoldenCases[] = {
    {"harmonics_class_a_rule200", classAWithRule200, "R-000123.rpt_runtime"},
    {"harmonics_class_d_below_range", classDBelowRange, "R-000123.rpt_replay"},
    {"harmonics_class_c_25w", classC25WContext, "R-000123.rpt_runtime"},
    {"harmonics_steady_state", steadyState, "R-000123.rpt_runtime"},
    {"flicker_all_parameters", flickerAllParameters, "R-000123.rpt_runtime"},
    {"flicker_dt_dmax_dc", flickerDtDmaxDc, "R-000123.rpt_runtime"},
    {"flicker_dmax24", flickerDmax24, "R-000123.rpt_replay"},
    {"flicker_inrush", flickerInrush, "R-000123.rpt_runtime"},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoldenCase. Without it a failure would print the bytes of the struct.
void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

class GoldenFileTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    testing::TempFolder folder;
};

TEST_P(GoldenFileTest, FileMatchesByteForByte)
{
    const auto context = GetParam().make();
    // The subfolder does not exist yet, so this also relies on write() making it.
    const ReportResult result = PrepareReport::write(*context, folder.path() / "report_files");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.file, folder.path() / "report_files" / GetParam().fileName);
    // The mode must be exactly 0644. A file left with the private 0600 of a typical temporary file
    // would fail here.
    EXPECT_EQ(fs::status(result.file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // A file that cannot be read counts as empty text. With no golden file the comparison
    // therefore fails and the written report is still saved below.
    const std::string written = readWholeFile(result.file).value_or("");
    const fs::path golden = fs::path(HARLO_REPORT_GOLDEN_DIR) / (std::string(GetParam().name) + ".rpt");
    const std::string expected = readWholeFile(golden).value_or("");
    EXPECT_EQ(written, expected) << golden;
    // The relative name puts the copy in the working directory of the test run, ready to be
    // compared with the golden file. Binary mode keeps the "\r\n" line ends as written.
    if (written != expected)
        std::ofstream(std::string(GetParam().name) + ".rpt.actual", std::ios::binary) << written;
}

// Checks the reader against the writer. The body lines are split into key lines and table rows,
// once from the raw file and once from the parsed blocks, and each pair of lists must agree in
// content and order.
TEST_P(GoldenFileTest, ReadsBackWithTheSameKeysAndValues)
{
    const auto context = GetParam().make();
    const ReportResult result = PrepareReport::write(*context, folder.path());
    ASSERT_TRUE(result.ok) << result.error;
    const report::ReportInputFile file = report::ReportInputFile::read(result.file);
    ASSERT_TRUE(file.ok()) << file.error();
    const ReportRecords& r = context->records;
    EXPECT_EQ(file.header().versionMajor, std::to_string(r.version.major));
    EXPECT_EQ(file.header().versionMinor, std::to_string(r.version.minor));
    EXPECT_EQ(file.header().customerLine1, "Norvale Test Lab");
    EXPECT_EQ(file.header().customerLine2, "Bench 2");
    EXPECT_EQ(file.header().footer, "Norvale HARLOL V2.40.3");
    EXPECT_EQ(file.header().testCategory, r.setup.test_cat);
    // Load type 0 gives one block; 1 and 2 both give three.
    const std::size_t phases = r.setup.load_type < 1 ? 1 : 3;
    EXPECT_EQ(file.header().phaseCount, static_cast<int>(phases));
    ASSERT_EQ(file.blocks().size(), phases);

    // The key lines and table lines of the blocks as read are the file's
    // body lines, in their order.
    std::vector<std::string> keyLines;
    std::vector<std::string> rows;
    const std::vector<std::string> lines = linesOf(readWholeFile(result.file).value_or(""));
    // Table rows are told from key lines by their leading tab alone.
    for (std::size_t i = report::ReportLayout::HeaderLines; i < lines.size(); ++i)
        (lines[i].starts_with("\t") ? rows : keyLines).push_back(lines[i]);
    std::vector<std::string> readKeyLines;
    std::vector<std::string> readRows;
    for (const report::ReportBlock& block : file.blocks()) {
        // The block's index is the distance of its address from the first block, so the loop must
        // go by reference: a copy would have an unrelated address.
        EXPECT_EQ(block.phaseLetter, report::ReportLayout::phaseLetter(static_cast<int>(phases),
                                                                       static_cast<int>(&block - &file.blocks()[0])));
        for (const auto& [key, value] : block.keyLines)
            readKeyLines.push_back(key + " = " + value);
        readRows.insert(readRows.end(), block.tableRows.begin(), block.tableRows.end());
    }
    EXPECT_EQ(readKeyLines, keyLines);
    EXPECT_EQ(readRows, rows);
}

INSTANTIATE_TEST_SUITE_P(Reports, GoldenFileTest, ::testing::ValuesIn(GoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Further behaviour ---------------------------------------------------

TEST(PrepareReportTest, ClassC25WOnLargerBlocksNeverShowsNA)
{
    const auto context = classC25WContext();
    // The golden case of this context has 4096 samples; only the block size changes here.
    context->records.input.samples = 6144;
    const report::ReportInputFile file = report::ReportInputFile::parse(PrepareReport::reportText(*context));
    ASSERT_TRUE(file.ok()) << file.error();
    const auto& rows = file.blocks()[0].tableRows;
    // Has to be an ASSERT, because the loop below indexes the first 39 rows and must not run on a
    // shorter table.
    ASSERT_EQ(rows.size(), 39u + 39u + 2u + 6u);
    for (std::size_t i = 0; i < 39; ++i)
        EXPECT_FALSE(rows[i].ends_with("\tN/A")) << rows[i];
}

// The frequency lines of each kind of harmonics block: phase A's frequency
// or the average of the three phases, at bookmarks 229 and 230 in present-
// edition and Class C tests and 225 and 226 in the others.
TEST(PrepareReportTest, FrequencyLinesOfEveryKindOfHarmonicsBlock)
{
    struct Case {
        int16_t code;
        int16_t loadType;
        bool classC;
        int bookmark;
        const char* frequency;
    };
    // With the frequencies below, "50.00" is phase A alone and "50.30" the average, (50.0 + 50.3 +
    // 50.6) / 3. Load type 1 goes both ways: averaged with code 12, phase A alone with code 16.
    // Class C moves code 16 from bookmark 225 to 229.
    const Case cases[] = {{10, 0, false, 229, "50.00"}, {12, 2, false, 229, "50.30"}, {12, 1, false, 229, "50.30"},
                          {16, 1, false, 225, "50.00"}, {20, 2, false, 225, "50.30"}, {16, 0, false, 225, "50.00"},
                          {10, 2, true, 229, "50.30"},  {16, 2, true, 229, "50.30"}};
    for (const Case& c : cases) {
        auto context = reportContext(1, c.loadType);
        ReportRecords& r = context->records;
        r.setup.window_cycles = c.code;
        if (c.classC) {
            r.setup.test_class = 2;
            r.ini.class_code = HARLO_CLASS_C_25W;
        }
        const float frequencies[] = {50.0f, 50.3f, 50.6f};
        for (int p = 0; p < 3; ++p)
            r.stats.phase[p].values.frequency = frequencies[p];
        const report::ReportInputFile file = report::ReportInputFile::parse(PrepareReport::reportText(*context));
        ASSERT_TRUE(file.ok()) << file.error();
        // Every block must show the same frequency, not the one of its own phase: 50.60 is
        // expected nowhere, not even in the block of phase C.
        for (const report::ReportBlock& block : file.blocks()) {
            EXPECT_EQ(block.value(c.bookmark), c.frequency) << c.code << " " << c.loadType;
            EXPECT_EQ(block.value(c.bookmark + 1), c.frequency) << c.code << " " << c.loadType;
            // Key lines and table rows are counted together, so a line dropped or added in any
            // kind of block is noticed even if its bookmark is not looked at.
            EXPECT_EQ(block.keyLines.size() + block.tableRows.size(), c.classC ? 171u : 151u);
        }
    }
}

TEST(PrepareReportTest, DistortionInPhaseARaisesTheSourceQualityOfEveryPhase)
{
    auto context = classDBelowRange();
    context->records.setup.volt_comp = 1;
    // Order 8 of phase A is the only record changed. Phases B and C have nothing of their own to
    // report, yet their blocks must read "Distorted" as well.
    harmonicRecord(*context, 0, 7).v_state = 2;
    // Taken after the two changes above, so the comparison at the end shows only what reportText()
    // did to the records.
    const ReportRecords before = context->records;
    const report::ReportInputFile file = report::ReportInputFile::parse(PrepareReport::reportText(*context));
    ASSERT_TRUE(file.ok()) << file.error();
    for (const report::ReportBlock& block : file.blocks()) {
        EXPECT_EQ(block.value(14), "Distorted") << block.phaseLetter;
        EXPECT_EQ(block.value(114), "Distorted") << block.phaseLetter;
        EXPECT_EQ(block.value(223), "") << block.phaseLetter;
        EXPECT_EQ(block.value(224), "") << block.phaseLetter;
    }
    // The records, the statistics among them, are as the library left them.
    EXPECT_EQ(std::memcmp(&before, &context->records, sizeof before), 0);
    EXPECT_EQ(context->records.stats.voltage_failed, 0);
}

TEST(PrepareReportTest, OperatorTextsStayOnOneLine)
{
    auto context = flickerStandard(0);
    putFixedField(context->records.setup.test_input.comment, "First line\r\nsecond\tline <&\"");
    context->customerLine1 = "Lab\r\nTwo";
    const std::string text = PrepareReport::reportText(*context);
    const std::vector<std::string> lines = linesOf(text);
    // Each control character becomes one space, so "\r\n" leaves two and a tab leaves one.
    EXPECT_EQ(lines[2], "Customer_Line1 = Lab  Two");
    // Eight header lines come first and bk1 is at index 8, so bk11 is at 8 + 10. The characters <,
    // & and " must come through unescaped.
    EXPECT_EQ(lines[8 + 10], "bk11 = First line  second line <&\"");
    EXPECT_EQ(lines.size(), 8u + 35u);
}

TEST(PrepareReportTest, FileNames)
{
    EXPECT_EQ(PrepareReport::fileName(123, 2), "R-000123.rpt_runtime");
    EXPECT_EQ(PrepareReport::fileName(123, 1), "R-000123.rpt_replay");
    // 40000 does not fit a signed 16-bit number, so a test number narrowed on the way would show
    // here.
    EXPECT_EQ(PrepareReport::fileName(40000, 2), "R-040000.rpt_runtime");
}

// Each test starts with an older report under the very name the new one will get, makes the write
// fail, and then checks that the older file is intact and alone.
class FailedReportTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    // Members are initialised in the order they are declared, so folder must stay above reports,
    // and reports above older.
    fs::path reports = folder.path() / "report_files";
    fs::path older = reports / "R-000123.rpt_runtime";
    const std::string olderText = "an older report\r\n";

    void SetUp() override
    {
        fs::create_directories(reports);
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the test body runs.
        std::ofstream(older, std::ios::binary) << olderText;
    }
    void expectOlderFileAlone()
    {
        EXPECT_EQ(readWholeFile(older), olderText);
        // Counting the entries also catches a half-written or temporary file left beside the older
        // report.
        EXPECT_EQ(std::distance(fs::directory_iterator(reports), fs::directory_iterator()), 1);
    }
};

TEST_F(FailedReportTest, AFlagSumNoResultHasLeavesNoFile)
{
    auto context = classAWithRule200();
    // Index 5 is order 6, the number the error text must name.
    harmonicRecord(*context, 0, 5).i_max_fail = 7;
    const ReportResult result = PrepareReport::write(*context, reports);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("order 6"), std::string::npos) << result.error;
    expectOlderFileAlone();
}

TEST_F(FailedReportTest, AFullDiskLeavesTheOlderFile)
{
    const auto context = classAWithRule200();
    ReportResult result;
    {
        // The inner block confines the limit to the write, so the checks after it run without it.
        // That is why result is declared outside.
        const testing::FileSizeLimit disk(1000);
        result = PrepareReport::write(*context, reports);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot be written"), std::string::npos) << result.error;
    expectOlderFileAlone();
}

TEST_F(FailedReportTest, AnUnwritableFolderIsAnError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    // Read and execute still let the folder be listed and entered, but no file can be created in
    // it.
    fs::permissions(reports, fs::perms::owner_read | fs::perms::owner_exec);
    const ReportResult result = PrepareReport::write(*classAWithRule200(), reports);
    // Given back before the checks, because expectOlderFileAlone() reads the folder and the
    // temporary folder has to be removable.
    fs::permissions(reports, fs::perms::owner_all);
    EXPECT_FALSE(result.ok);
    expectOlderFileAlone();
}

TEST(PrepareReportTest, AMissingFolderIsMadeAndAnImpossibleOneIsAnError)
{
    testing::TempFolder folder;
    const auto context = flickerInrush();
    // Neither "new" nor the folder below it exists, so both levels have to be made.
    EXPECT_TRUE(PrepareReport::write(*context, folder.path() / "new" / "report_files").ok);
    std::ofstream(folder.path() / "occupied") << "a file";
    // "occupied" is a regular file, so no folder can be made below it, whatever the user's rights.
    const ReportResult result = PrepareReport::write(*context, folder.path() / "occupied" / "report_files");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot be made"), std::string::npos) << result.error;
}

} // namespace
} // namespace harlo
