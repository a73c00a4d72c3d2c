#include "FakeReportTestWindow.h"
#include "IecHarmonicLimits.h"
#include "LiveRunFixture.h"
#include "LimitFields.h"
#include "ReportError.h"
#include "ReportInputFile.h"
#include "ReportSources.h"
#include "SplitText.h"
#include "Text.h"
#include "WholeFile.h"

#include <QImage>
#include <cstdio>

namespace harlo::testing {
namespace {

std::string twoDigits(long long value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

std::string clockText(std::chrono::seconds timeOfDay)
{
    const long long s = timeOfDay.count() % 86400;
    return twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

class ReportSourcesTest : public LiveRunTest {
protected:
    void storeCustomerLines(const QString& first, const QString& second)
    {
        db::Recordset table(*database, db::Source::HeaderFooter);
        table.addNew();
        table.setValue(QStringLiteral("header1"), first);
        table.setValue(QStringLiteral("header2"), second);
        table.update();
    }

    // A short live Class A harmonics test of the present edition with the
    // operator's texts, which the accepted setup takes from its defaults.
    void runTest()
    {
        acceptSetup(1, 0.05f, 0, [](setup_struct& setup) {
            putFixedField(setup.default_input.EUT, " Power supply PS-12 ");
            putFixedField(setup.default_input.testby, "A. Operator");
            putFixedField(setup.default_input.comment, "First article");
            putFixedField(setup.default_input.customer, "Customer Ltd");
            setup.default_input.margin = 3;
        });
        ASSERT_EQ(app.setup.test_cat, 1);
        ASSERT_EQ(app.setup.window_cycles, 10);
        runLiveTest();
        ASSERT_EQ(app.TestStatus, 6);
    }
    fs::path reportFile() const
    {
        return Paths::inProgram(Paths::ReportFolder) / ("R-" + std::string(6 - std::to_string(app.CurrentTestNum).size(), '0') +
                                                        std::to_string(app.CurrentTestNum) + ".rpt_runtime");
    }
};

TEST_F(ReportSourcesTest, FillsTheHeaderAndIdentificationFromTheRun)
{
    storeCustomerLines(QStringLiteral("Old lab"), QStringLiteral("Old bench"));
    storeCustomerLines(QStringLiteral("Norvale Test Lab"), QStringLiteral("Bench 2"));
    runTest();

    const ReportResult result = ReportSources::write(app, run->runState(), database.get());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.file, reportFile());
    const report::ReportInputFile file = report::ReportInputFile::read(result.file);
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file.header().versionMajor, std::to_string(HARLO_PROGRAM_MAJOR));
    EXPECT_EQ(file.header().versionMinor, std::to_string(HARLO_PROGRAM_MINOR));
    EXPECT_EQ(file.header().customerLine1, "Norvale Test Lab");
    EXPECT_EQ(file.header().customerLine2, "Bench 2");
    EXPECT_EQ(file.header().footer, "Norvale HARLOL V2.40.3");
    EXPECT_EQ(file.header().testCategory, 1);
    ASSERT_EQ(file.blocks().size(), 1u);

    const report::ReportBlock& block = file.blocks()[0];
    const RunState& state = run->runState();
    const auto date = state.TestDate;
    const std::string dateText = std::to_string(int(date.year())) + "-" + twoDigits(unsigned(date.month())) + "-" +
                                 twoDigits(unsigned(date.day()));
    EXPECT_EQ(block.value(1), "Class-A per IEC 61000-3-2:2018/AMD1:2020(Run time)");
    EXPECT_EQ(block.value(2), "Power supply PS-12");
    EXPECT_EQ(block.value(3), "A. Operator");
    EXPECT_EQ(block.value(4), "Class-A  (European limits)");
    EXPECT_EQ(block.value(5), "3");
    EXPECT_EQ(block.value(6), dateText);
    EXPECT_EQ(block.value(7), clockText(app.TestStartTime));
    EXPECT_EQ(block.value(8), clockText(state.TestEndTime));
    EXPECT_EQ(block.value(9), "0.05");
    EXPECT_EQ(block.value(10), fs::path(app.DataFileName).filename().string());
    EXPECT_TRUE(block.value(10)->starts_with("HARLOL_H-")) << *block.value(10);
    EXPECT_EQ(block.value(11), "First article");
    EXPECT_EQ(block.value(12), "Customer Ltd");
    // The records are the run's own: the test's verdict and its highest
    // voltage, of the demonstration's 230 V supply.
    ASSERT_TRUE(state.OverallResult == 0 || state.OverallResult == 1);
    EXPECT_EQ(block.value(18), state.OverallResult == 0 ? "Pass" : "Fail");
    EXPECT_NEAR(std::stod(*block.value(115)), 230.0, 2.0);
}

// The voltage page of the demonstration's clean, steady supply: every
// order's limit is that of the limit set (IEC 61000-3-2 Annex A, in % of the
// window's voltage, 230 V in every window), also for the orders whose
// voltage never grew.
TEST_F(ReportSourcesTest, EveryVoltageRowCarriesItsOrdersLimit)
{
    runTest();
    const ReportResult result = ReportSources::write(app, run->runState(), database.get());
    ASSERT_TRUE(result.ok) << result.error;
    const report::ReportInputFile file = report::ReportInputFile::read(result.file);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file.blocks().size(), 1u);
    const std::vector<std::string> rows = file.blocks()[0].rows(report::LineForm::Table::VoltageHarmonics);
    ASSERT_EQ(rows.size(), 39u);
    const double volts = run->records().output.phase_values[0].v_rms;
    EXPECT_NEAR(volts, 230.0, 2.0);
    for (int order = 2; order <= 40; ++order) {
        const std::string& row = rows[std::size_t(order - 2)];
        const std::vector<std::string> cells = split(row.substr(1), '\t');
        ASSERT_EQ(cells.size(), 5u) << row;
        EXPECT_EQ(cells[0], std::to_string(order));
        const double limit = volts * iec::supplyVoltageLimit(order) / 100.0;
        EXPECT_NEAR(std::stod(cells[2]), limit, 0.0005 + 1e-6) << "order " << order << ": " << row;
        EXPECT_GT(std::stod(cells[2]), 0.0) << "order " << order;
    }
}

// A steady three-phase load of 5 A, in a test of 65 windows of 200 ms with
// its settling windows: the fundamental current's statistics leave out the
// first 51, in which its 1.5 s smoothing rises from 0, so that on every
// phase its mean, LOW and HIGH are the load's, and so is the highest
// fundamental current of the phase's report. The replay comes to the same.
TEST_F(ReportSourcesTest, EveryPhasesFundamentalCurrentIsTheSteadyLoads)
{
    acceptSetup(1, 0.05f, 0, [](setup_struct& setup) { setup.load_type = 2; });
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    expectSteadyFundamental(LoadFundamental, 3);

    const ReportResult result = ReportSources::write(app, run->runState(), database.get());
    ASSERT_TRUE(result.ok) << result.error;
    const report::ReportInputFile file = report::ReportInputFile::read(result.file);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file.blocks().size(), 3u);
    const std::vector<double> highs = rmsStatisticOfEachPhase("I_Fund", "HIGH");
    ASSERT_EQ(highs.size(), 3u);
    for (std::size_t phase = 0; phase < 3; ++phase) {
        const std::optional<std::string> highest = file.blocks()[phase].value(118);
        ASSERT_TRUE(highest.has_value()) << "phase " << phase;
        EXPECT_NEAR(std::stod(*highest), highs[phase], 0.0005 + 1e-9) << "phase " << phase;
        EXPECT_NEAR(std::stod(*highest), LoadFundamental, 0.01 * LoadFundamental) << "phase " << phase;
    }

    const auto parameters = rows(db::Source::RmsSummary);
    replayTest(app.DataFileName);
    ASSERT_EQ(app.TestStatus, 6);
    EXPECT_EQ(rows(db::Source::RmsSummary), parameters);
}

// Each row of the voltage page is one window's, on every phase: the orders
// the swinging supply carries are highest at 232.3 V, and their limits are
// those of 232.3 V, not those of the last window at 227.7 V.
class SwingingDistortedReportTest : public SwingingDistortedSupplyTest {};

TEST_F(SwingingDistortedReportTest, EveryVoltageRowIsOneWindows)
{
    runThreePhaseTest();
    const ReportResult result = ReportSources::write(app, run->runState(), database.get());
    ASSERT_TRUE(result.ok) << result.error;
    const report::ReportInputFile file = report::ReportInputFile::read(result.file);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file.blocks().size(), 3u);
    const double highVolts = highestVolts();
    for (int phase = 0; phase < 3; ++phase) {
        const std::vector<std::string> rows = file.blocks()[std::size_t(phase)].rows(report::LineForm::Table::VoltageHarmonics);
        ASSERT_EQ(rows.size(), 39u);
        for (int order = 2; order <= 40; ++order) {
            const std::string& row = rows[std::size_t(order - 2)];
            const std::vector<std::string> cells = split(row.substr(1), '\t');
            const std::string where = "phase " + std::to_string(phase) + ", order " + std::to_string(order) + ": " + row;
            ASSERT_EQ(cells.size(), 5u) << where;
            EXPECT_EQ(cells[0], std::to_string(order)) << where;
            const auto carried = SupplyHarmonics.find(order);
            if (carried == SupplyHarmonics.end())
                continue;
            EXPECT_NEAR(std::stod(cells[1]), 1.01 * carried->second, 0.005 * carried->second + 0.0005) << where;
            const double highLimit = highVolts * iec::supplyVoltageLimit(order) / 100.0;
            EXPECT_NEAR(std::stod(cells[2]), highLimit, 0.005 * highLimit + 0.0005) << where;
            EXPECT_NEAR(std::stod(cells[3]), 100.0 * 1.01 * carried->second / highLimit, 0.6) << where;
        }
    }
}

// A Class D test of the demonstration's load of 1132.5 W, above the Class D
// range of 75 to 600 W, on one phase or on each of three: its report says
// "Not Class D" in both verdicts of each phase, and the test's record keeps
// that one word beside its stored Pass or Fail, which the verdicts that
// ./run.sh prints at its end say both.
class ClassDAboveTheRangeTest : public ReportSourcesTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(ClassDAboveTheRangeTest, TheTestKeepsTheReportsVerdictWithItsRecord)
{
    const int16_t loadType = GetParam();
    acceptSetup(1, 0.05f, 0, [loadType](setup_struct& setup) {
        setup.test_class = 3;
        setup.load_type = loadType;
    });
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    const std::size_t phases = loadType == 0 ? 1 : 3;
    for (std::size_t p = 0; p < phases; ++p)
        ASSERT_NEAR(run->records().stats.phase[p].value_stats[7].max_value, 1.1325, 0.005) << "kW, phase " << p;
    const ReportResult result = ReportSources::write(app, run->runState(), database.get());
    ASSERT_TRUE(result.ok) << result.error;
    const report::ReportInputFile file = report::ReportInputFile::read(result.file);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file.blocks().size(), phases);
    for (const report::ReportBlock& block : file.blocks()) {
        EXPECT_EQ(block.value(13), "Not Class D");
        EXPECT_EQ(block.value(18), "Not Class D");
    }

    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    const QString stored = tests.text("pass_fail");
    EXPECT_TRUE(stored == "Pass" || stored == "Fail") << stored.toStdString();
    const auto verdicts = rows(db::Source::ReportVerdict);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0], (std::vector<std::string>{std::to_string(app.CurrentTestNum), "Not Class D"}));

    EXPECT_EQ(printedVerdicts(),
              "Test " + std::to_string(app.CurrentTestNum) + " (harmonics): Completed, " + stored.toStdString() +
                  " (report: Not Class D), source OK\n");
}

INSTANTIATE_TEST_SUITE_P(Phases, ClassDAboveTheRangeTest, ::testing::Values(int16_t{0}, int16_t{2}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return info.param == 0 ? std::string("OnePhase") : std::string("ThreePhases");
                         });

// A Class D test on the rated power a measuring run found and the operator
// accepted: the test is judged on it, so the Class D range is judged on it
// too, as on a measured power, since nothing checked it before the test.
// The loads draw their current in phase with the card's 230 V.
struct MeasuredClassDCase {
    const char* name;
    const char* amps;
    double watts;
    const char* rangeVerdict; // empty within the range
};

void PrintTo(const MeasuredClassDCase& c, std::ostream* out) { *out << c.name; }

const MeasuredClassDCase MeasuredClassDCases[] = {
    {"AboveTheRange", "5", 1150.0, "Not Class D"},
    {"BelowTheRange", "0.3", 69.0, "N/L"},
    {"WithinTheRange", "2", 460.0, ""},
};

class MeasuredClassDRangeTest : public ReportSourcesTest, public ::testing::WithParamInterface<MeasuredClassDCase> {
protected:
    void writeSimCard() override { writeResistiveLoadCard(GetParam().amps); }
};

TEST_P(MeasuredClassDRangeTest, TheRangeIsJudgedOnTheMeasuredRatedPower)
{
    const MeasuredClassDCase& c = GetParam();
    // Ticking "Rated Power" explains the option in a box of its own.
    prompt->answer(PromptAnswer::Ok);
    takeOverSetupFile({{"Test catagory", "1"}, {"Harmonics class", "3"}, {"Class D fixed", "1"},
                       {"Class D rated value", "500"}, {"Fixed dura", "2"}});
    if (HasFatalFailure())
        return;
    prompt->answer(PromptAnswer::Yes);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 3) << host.statusText(1);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
    ASSERT_NEAR(app.ini.fixed_value1[0], c.watts, c.watts * 0.005) << "the rated power in force";
    ASSERT_EQ(run->records().output.reference_code, 1) << "the rated power stands";

    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    const std::string stored = tests.text("pass_fail").toStdString();
    const auto verdicts = rows(db::Source::ReportVerdict);
    if (*c.rangeVerdict == '\0') {
        EXPECT_TRUE(verdicts.empty());
    } else {
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0], (std::vector<std::string>{std::to_string(app.CurrentTestNum), c.rangeVerdict}));
    }

    const ReportResult result = ReportSources::write(app, run->runState(), database.get());
    ASSERT_TRUE(result.ok) << result.error;
    const report::ReportInputFile file = report::ReportInputFile::read(result.file);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file.blocks().size(), 1u);
    EXPECT_EQ(file.blocks()[0].value(18), *c.rangeVerdict ? c.rangeVerdict : stored);
}

INSTANTIATE_TEST_SUITE_P(Loads, MeasuredClassDRangeTest, ::testing::ValuesIn(MeasuredClassDCases),
                         [](const ::testing::TestParamInfo<MeasuredClassDCase>& info) {
                             return std::string(info.param.name);
                         });

// The report takes the lowest Class D power from standard_limits, whichever
// limits table the setup names; the word kept with the test's record takes
// it from there too. Here new_limits, the setup's table, puts 1132.5 W below
// its lowest Class D power of 1200 W, standard_limits (75 W) does not, and
// both tables' highest (2000 W) lies above it: the report judges the test
// in the Class D range, and nothing else is kept beside its record.
TEST_F(ReportSourcesTest, TheWordKeptWithTheRecordIsTheReportsWhicheverTableTheSetupNames)
{
    for (const db::Source table : {db::Source::StandardLimits, db::Source::NewLimits}) {
        db::Recordset limits(*database, table);
        limits.moveLast();
        limits.edit();
        if (table == db::Source::NewLimits)
            limits.setValue(db::limits::field::ClassDMinPower, 1200.0);
        limits.setValue(db::limits::field::ClassDMaxPower, 2000.0);
        limits.update();
    }
    acceptSetup(1, 0.05f, 0, [](setup_struct& setup) {
        setup.test_class = 3;
        setup.limit_table = 1;
    });
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    ASSERT_NEAR(run->records().stats.phase[0].value_stats[7].max_value, 1.1325, 0.005) << "kW";
    ASSERT_FLOAT_EQ(app.ini.misc[HARLO_MISC_CLASS_D_MIN_POWER], 1200.0f) << "the analysis takes the setup's table";
    const ReportResult result = ReportSources::write(app, run->runState(), database.get());
    ASSERT_TRUE(result.ok) << result.error;
    const report::ReportInputFile file = report::ReportInputFile::read(result.file);
    ASSERT_TRUE(file.ok()) << file.error();
    const std::optional<std::string> verdict = file.blocks().at(0).value(13);
    EXPECT_TRUE(verdict == "Pass" || verdict == "Fail") << verdict.value_or("(none)");
    EXPECT_TRUE(rows(db::Source::ReportVerdict).empty());
}

TEST_F(ReportSourcesTest, AnEmptyLimitsTableLeavesTheOlderReport)
{
    runTest();
    fs::create_directories(reportFile().parent_path());
    std::ofstream(reportFile(), std::ios::binary) << "an older report\r\n";
    {
        db::Recordset table(*database, db::Source::StandardLimits);
        while (table.recordCount() > 0) {
            table.moveFirst();
            table.deleteCurrent();
        }
    }
    const ReportResult result = ReportSources::write(app, run->runState(), database.get());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("standard_limits"), std::string::npos) << result.error;
    EXPECT_EQ(readWholeFile(reportFile()), "an older report\r\n");

    FakeReportTestWindow window;
    EXPECT_FALSE(ReportSources::prepare(app, run->runState(), database.get(), window).ok);
    EXPECT_EQ(window.calls, std::vector<std::string>{}) << "no picture of a report that cannot be made";
    EXPECT_EQ(readWholeFile(reportFile()), "an older report\r\n");
}

TEST_F(ReportSourcesTest, PrepareDrawsTheTestWindowsChartsBesideTheInputFile)
{
    runTest();
    FakeReportTestWindow window;
    const ReportResult result = ReportSources::prepare(app, run->runState(), database.get(), window);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.file, reportFile());
    EXPECT_EQ(window.calls, std::vector<std::string>{"phase 0"}) << "the single phase, first in the list";
    for (const char* ending : {".wmf_top", ".wmf_bot"}) {
        const fs::path picture = fs::path(reportFile()).replace_extension(ending);
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString(picture.string()), "PNG")) << picture;
        EXPECT_EQ(image.size(), QSize(1200, 600)) << picture;
    }
}

// The flicker limits without the margin, from the miscellaneous record of
// the limits table the setup names.
TEST_F(ReportSourcesTest, FlickerLimitsComeFromTheLimitsTableTheSetupNames)
{
    {
        db::Recordset table(*database, db::Source::CustomerLimits);
        ASSERT_GT(table.recordCount(), 0);
        table.moveLast();
        table.edit();
        table.setValue(db::limits::field::DmaxLimit, 4.5f);
        table.setValue(db::limits::field::DcLimit, 3.5f);
        table.setValue(db::limits::field::PstLimit, 1.25f);
        table.setValue(db::limits::field::PltLimit, 0.75f);
        table.update();
    }
    app.setup.test_cat = 2;
    app.setup.limit_table = 2;
    const auto context = ReportSources::gather(app, run->runState(), *database);
    EXPECT_FLOAT_EQ(context->flickerLimits.dmax, 4.5f);
    EXPECT_FLOAT_EQ(context->flickerLimits.dc, 3.5f);
    EXPECT_FLOAT_EQ(context->flickerLimits.pst, 1.25f);
    EXPECT_FLOAT_EQ(context->flickerLimits.plt, 0.75f);
    app.setup.limit_table = 3;
    EXPECT_THROW(ReportSources::gather(app, run->runState(), *database), ReportError);
}

} // namespace
} // namespace harlo::testing
