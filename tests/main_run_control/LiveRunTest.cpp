// Whole tests on the simulated card, in virtual time: a harmonics test, a
// flicker test, the replay of the harmonics test, a harmonics test that
// falls behind and an unattended command-file run.

#include "ChartChecks.h"
#include "DataFile.h"
#include "FileSizeLimit.h"
#include "FlickerTables.h"
#include "IecHarmonicLimits.h"
#include "JudgedWindows.h"
#include "SourcedRunFixture.h"
#include "LimitFields.h"
#include "ModSetup.h"
#include "NumberText.h"
#include "RawConnection.h"
#include "SimDaqmx.h"
#include "StoredRecords.h"
#include "TestFileNames.h"
#include "TestNumberWindow.h"
#include "WholeFile.h"
#include "clsAllPlots.h"

#include <QProcess>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <numeric>
#include <sstream>

namespace harlo::testing {
namespace {

TEST_F(LiveRunTest, AHarmonicsTestRunsToItsEndAndItsReplayGivesTheSameResults)
{
    acceptSetup(0, 0.1f);
    EXPECT_EQ(host.statusText(1), "Ready for test #1...");
    runLiveTest();

    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_TRUE(run->runState().TestEnded);
    EXPECT_FALSE(run->runState().SessionOpen);
    EXPECT_EQ(app.CurrentTestNum, 1);
    ASSERT_TRUE(fs::exists(app.DataFileName)) << app.DataFileName;
    EXPECT_EQ(fs::path(app.DataFileName).filename(), "HARLOL_H-000001.harlo_data");
    EXPECT_EQ(host.statusText(1), "Test completed.");
    EXPECT_TRUE(run->window().cmdGraphics[StartButton].Visible);
    EXPECT_FALSE(run->window().cmdGraphics[StopButton].Visible);

    // The test database: the test's record, completed, and the results of a
    // single phase.
    const auto summary = rows(db::Source::TestSummary);
    ASSERT_EQ(summary.size(), 1u);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("test_num").toInt(), 1);
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Completed");
    EXPECT_EQ(tests.value("Power_Source").toString(), "Not available");
    EXPECT_TRUE(tests.value("Test_end").isValid());
    EXPECT_NEAR(rmsMean("I_rms"), LoadRms, LoadRms * 0.01);
    EXPECT_NEAR(rmsMean("V_rms"), SupplyVolts, SupplyVolts * 0.005);
    EXPECT_NEAR(rmsMean("Freq"), 50.0, 0.05);
    // The test's 30 windows are fewer than the 1.5 s smoothing of the
    // fundamental current takes to settle (52): its statistics are each
    // window's own fundamental, the load's.
    expectSteadyFundamental(LoadFundamental, 1);
    EXPECT_EQ(tests.value("pass_fail").toString(), "Pass");
    // Order 3 of the load against its Class A limit of 2.30 A.
    db::Recordset orders(*database, db::Source::Harmonics);
    bool third = false;
    for (orders.moveFirst(); !orders.eof(); orders.moveNext()) {
        if (orders.value("Harm_no").toInt() != 3)
            continue;
        third = true;
        EXPECT_NEAR(orders.value("aharm").toDouble(), 1.2, 0.012);
        EXPECT_NEAR(orders.value("limit1").toDouble(), 2.30, 1e-4);
        EXPECT_EQ(orders.value("pf_all").toString(), "Pass");
    }
    EXPECT_TRUE(third);
    // Every row carries its order, also the orders without any level (the
    // load has odd harmonics only, the supply none).
    std::vector<int> numbers;
    for (orders.moveFirst(); !orders.eof(); orders.moveNext())
        numbers.push_back(orders.value("Harm_no").toInt());
    std::vector<int> expected(39);
    std::iota(expected.begin(), expected.end(), 2);
    EXPECT_EQ(numbers, expected);
    const auto harmonics = rows(db::Source::HarmonicsSummary);
    EXPECT_EQ(harmonics.size(), 39u);
    const auto parameters = rows(db::Source::RmsSummary);
    EXPECT_EQ(parameters.size(), 9u);

    // Unattended: one output.dat line for the single phase.
    EXPECT_EQ(host.timer1, 1);
    const std::string lines = outputDat();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
    EXPECT_EQ(lines.rfind(" 1 ", 0), 0u) << lines;

    // The replay evaluates the stored windows again: the same results, and
    // no further test record.
    const std::string dataFile = app.DataFileName;
    const auto details = rows(db::Source::Harmonics);
    replayTest(dataFile);
    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_EQ(host.statusText(1), "Test completed.");
    EXPECT_EQ(rows(db::Source::TestSummary), summary);
    EXPECT_EQ(rows(db::Source::HarmonicsSummary), harmonics);
    EXPECT_EQ(rows(db::Source::RmsSummary), parameters);
    EXPECT_EQ(rows(db::Source::Harmonics), details);

    // Paused twice on its way and continued, the replay ends with the same.
    events.pumps = 0;
    events.onPump = [this](int pumps) {
        if ((pumps == 7 || pumps == 30) && app.TestStatus == 5)
            run->Pause();
    };
    replayTest(dataFile);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_EQ(rows(db::Source::TestSummary), summary);
    EXPECT_EQ(rows(db::Source::HarmonicsSummary), harmonics);
    EXPECT_EQ(rows(db::Source::RmsSummary), parameters);
}

// Each row of the table Harmonics is one window's: the voltage harmonic,
// its limit and its percentage of it from the window in which the order's
// voltage was highest, on every phase and order. The orders the supply
// carries are highest in its windows at 232.3 V, with the limits of that
// voltage (IEC 61000-3-2 Annex A); the test ends at 227.7 V.
TEST_F(SwingingDistortedSupplyTest, EveryVoltageRowOfHarmonicsIsOneWindows)
{
    runThreePhaseTest();
    const double highVolts = highestVolts();
    db::Recordset orders(*database, db::Source::Harmonics);
    int rowsSeen = 0;
    for (orders.moveFirst(); !orders.eof(); orders.moveNext(), ++rowsSeen) {
        const std::string phase = orders.value("phase").toString().toStdString();
        const int order = orders.value("Harm_no").toInt();
        const double value = orders.value("vharm").toDouble();
        const double limit = orders.value("limitv").toDouble();
        const double percent = orders.value("pct_v").toDouble();
        const std::string where = "phase " + phase + ", order " + std::to_string(order);
        ASSERT_EQ(phase, std::string(1, char('A' + rowsSeen / 39))) << where;
        ASSERT_EQ(order, 2 + rowsSeen % 39) << where;
        EXPECT_GT(limit, 0.0) << where;
        if (value > 0.0)
            EXPECT_NEAR(percent, value * 100.0 / limit, 1e-4 * percent + 1e-6) << where;
        else
            EXPECT_EQ(percent, 0.0) << where;
        const auto carried = SupplyHarmonics.find(order);
        if (carried == SupplyHarmonics.end())
            continue;
        EXPECT_NEAR(value, 1.01 * carried->second, 0.005 * carried->second) << where;
        const double highLimit = highVolts * iec::supplyVoltageLimit(order) / 100.0;
        EXPECT_NEAR(limit, highLimit, 0.005 * highLimit) << where << ": the limit at 232.3 V";
    }
    EXPECT_EQ(rowsSeen, 3 * 39);
}

// The source's nominal output, its name and the test's date that "Ini" sets
// are the ones the analysis settings and the test's record carry.
// With "Generate ASCII files" ticked, a completed live test starts the
// converter beside the program with the test's data file, and the text
// files appear in the program folder.
// A window judged Class A holds the mark at Class A to the end of its own
// test only: the next test or replay starts unmarked.
TEST_F(LiveRunTest, EveryTestAndReplayJudgesTheWaveformClassAfresh)
{
    acceptSetup(0, 0.1f);
    run->runState().ClassALatched = true;
    runLiveTest();
    EXPECT_FALSE(run->runState().ClassALatched);

    run->runState().ClassALatched = true;
    replayTest(app.DataFileName);
    EXPECT_FALSE(run->runState().ClassALatched);
}

TEST_F(LiveRunTest, TheAsciiOptionConvertsTheTestsDataFile)
{
    app.Interactive = true; // an operator's test, not an unattended run
    host.checkedMenus.insert(RunMenu::AsciiFiles);
    // The build keeps the converter in a folder of its own: it is run from
    // there, to its end, in place of the one beside this test.
    host.onStartProgram = [](const fs::path& program, const std::vector<std::string>& arguments) {
        if (program.filename() != "harlozarnl_to_ascii")
            return false;
        QStringList list;
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        QProcess converter;
        converter.start(QStringLiteral(HARLO_TO_ASCII_PROGRAM), list);
        return converter.waitForFinished(60000) && converter.exitCode() == 0;
    };
    acceptSetup(0, 0.1f, 0, [](setup_struct& setup) { setup.save_code = 3; }); // the results into a data file
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    ASSERT_EQ(host.startedPrograms.size(), 1u);
    EXPECT_EQ(host.startedPrograms[0],
              (std::vector<std::string>{Paths::besideThisProgram("harlozarnl_to_ascii").string(), app.DataFileName}));
    EXPECT_TRUE(host.monitorLines.empty() ||
                host.monitorLines.back().find("could not be started") == std::string::npos);
    const fs::path parameters = Paths::inProgram(Paths::AsciiParametersFolder) / "HARLOL_H-000001.harlo_parameters";
    ASSERT_TRUE(fs::exists(parameters));
    const std::size_t stored = storedHarmonics(app.DataFileName).size();
    ASSERT_GT(stored, 0u);
    const std::string text = readWholeFile(parameters).value_or("");
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), stored)
        << "a row of every stored window";
    EXPECT_TRUE(fs::exists(Paths::inProgram(Paths::AsciiSetupsFolder) / "HARLOL_H-000001.harlo_setup"));
}

TEST_F(LiveRunTest, TheSourceValuesAndDateOfIniReachTheAnalysisAndTheRecord)
{
    acceptSetup(0, 0.05f);
    const RunState& state = run->runState();
    EXPECT_EQ(state.SourceFrequency, 50.0f);
    EXPECT_EQ(state.SourceVoltage, 230.0f);
    EXPECT_EQ(state.PowerSourceName, "Not available");
    EXPECT_EQ(app.ini.f_nominal, 50.0f);
    EXPECT_EQ(app.ini.u_nominal, 230.0f);
    EXPECT_EQ(std::string(app.ini.source_text, 13), "Not available");
    EXPECT_EQ(app.ini.test_date[0], int(state.TestDate.year()));
    EXPECT_EQ(app.ini.test_date[1], int(unsigned(state.TestDate.month())));
    EXPECT_EQ(app.ini.test_date[2], int(unsigned(state.TestDate.day())));

    runLiveTest();
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Power_Source").toString().toStdString(), state.PowerSourceName);
    const QDate date = tests.value("Test_Date").toDate();
    EXPECT_EQ(date.year(), int(state.TestDate.year()));
    EXPECT_EQ(date.month(), int(unsigned(state.TestDate.month())));
    EXPECT_EQ(date.day(), int(unsigned(state.TestDate.day())));
}

// The texts of the demonstration's setup file describe the test in its
// record, whether or not the defaults show stored texts again.
TEST_F(LiveRunTest, TheSetupFilesTextsReachTheTestRecord)
{
    acceptSetup(0, 0.05f);
    runLiveTest();
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    auto text = [&tests](const char* field) { return tests.value(field).toString().trimmed().toStdString(); };
    EXPECT_EQ(text("EUT"), "Demonstration EUT");
    EXPECT_EQ(text("Test_by"), "Test Operator");
    EXPECT_EQ(text("Comment"), "Simulated steady-state harmonics test");
    EXPECT_EQ(text("Customer_info"), "Customer");
}

// The rated values a setup file brings are those the test is judged against
// and that its record keeps: a Class C file's rated current and power
// factor (the load of 5 A with a power factor of 0.95 lies within 10 % of
// them, so they stay in use and give every order's limit, IEC 61000-3-2
// Table 2: 4.8 A × the order's share, 30 % × 0.9 for the third), and a
// Class D file's rated power.
TEST_F(LiveRunTest, TheRatedValuesOfASetupFileAreTheTestsOwn)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> lines;
        float value1, value2; // as the record keeps them
        bool explained;       // ticking "Rated Power" explains the option
    };
    const Case cases[] = {
        {"Class C", {{"Harmonics class", "2"}, {"Class C fixed", "1"}, {"fixed value1(0) ", "4.8"},
                     {"fixed value2(0) ", "0.9"}}, 4.8f, 0.9f, false},
        {"Class D", {{"Harmonics class", "3"}, {"Class D fixed", "1"}, {"Class D rated value", "500"}}, 500.0f, 0.0f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.explained)
            prompt->answer(PromptAnswer::Ok);
        takeOverSetupFile(c.lines);
        if (HasFatalFailure())
            return;
        runLiveTest();
        ASSERT_EQ(app.TestStatus, 6);
        db::Recordset tests(*database, db::Source::TestSummary);
        tests.moveLast();
        for (int phase = 1; phase <= 3; ++phase) {
            EXPECT_FLOAT_EQ(tests.single(QStringLiteral("fix_value1%1").arg(phase)), c.value1) << "phase " << phase;
            if (c.value2 > 0.0f) {
                EXPECT_FLOAT_EQ(tests.single(QStringLiteral("fix_value2%1").arg(phase)), c.value2) << "phase " << phase;
            }
        }
        if (c.value2 == 0.0f)
            continue;
        EXPECT_EQ(run->records().output.rated_in_use, 1);
        db::Recordset orders(*database, db::Source::Harmonics);
        for (orders.moveFirst(); !orders.eof(); orders.moveNext()) {
            const int order = orders.value("Harm_no").toInt();
            const double limit = c.value1 / 100.0 * iec::classCLimit(order) * (order == 3 ? c.value2 : 1.0);
            EXPECT_NEAR(orders.value("limit1").toDouble(), limit, 1e-5 + 1e-5 * limit) << "order " << order;
        }
    }
}

// Closing the window is File > Close, except while its test runs.
TEST_F(LiveRunTest, ClosingTheWindowClosesTheTestUnlessItRuns)
{
    acceptSetup(0, 0.05f);
    run->Start();
    EXPECT_FALSE(run->closeWindow());
    EXPECT_EQ(host.testsClosed, 0);
    ticksToTheEnd();
    EXPECT_TRUE(run->closeWindow());
    EXPECT_EQ(host.testsClosed, 1);
}

TEST_F(LiveRunTest, ASecondTestTakesTheNextNumberAndFile)
{
    acceptSetup(0, 0.05f);
    runLiveTest();
    runLiveTest();
    EXPECT_EQ(app.CurrentTestNum, 2);
    EXPECT_EQ(fs::path(app.DataFileName).filename(), "HARLOL_H-000002.harlo_data");
    EXPECT_TRUE(fs::exists(Paths::inProgram("data_files") / "HARLOL_H-000001.harlo_data"));
    EXPECT_EQ(rows(db::Source::TestSummary).size(), 2u);
}

// The test numbers the database holds, whatever row holds them, and the
// data files kept: the next test takes one past the highest of them, and
// never a number below 1. A last row with a negative number (a row edited
// by hand) does not turn the numbering back.
TEST_F(LiveRunTest, TheNextTestNumberIsOnePastTheHighestSeenAnywhere)
{
    struct Case {
        const char* what;
        std::vector<int> rows; // test_num, in the order of the table
        int next;
    } cases[] = {
        {"a negative last row after higher ones", {40, 12, -5}, 41},
        {"only a negative row", {-5}, 1},
        {"rows in order", {3, 4}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (;;) {
            db::Recordset tests(*database, db::Source::TestSummary);
            if (tests.recordCount() == 0)
                break;
            tests.moveFirst();
            tests.deleteCurrent();
        }
        {
            db::Recordset tests(*database, db::Source::TestSummary);
            for (int number : c.rows) {
                tests.addNew();
                tests.setValue(QStringLiteral("test_num"), number);
                tests.update();
            }
        }
        acceptSetup(0, 0.05f);
        runLiveTest();
        EXPECT_EQ(app.CurrentTestNum, c.next);
        EXPECT_EQ(fs::path(app.DataFileName).filename(),
                  "HARLOL_H-" + formatNumber(double(c.next), "000000") + ".harlo_data");
        fs::remove(app.DataFileName);
    }
}

TEST_F(LiveRunTest, StopEndsTheTestAsAborted)
{
    acceptSetup(0, 1.0f);
    run->Start();
    stopAfterThreeTicks();
    EXPECT_EQ(app.TestStatus, 7);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Aborted");
    EXPECT_FALSE(run->acquisitionDue());
}

TEST_F(LiveRunTest, AFlickerTestOfASteadySupplyRunsToItsEnd)
{
    // Ten minutes: one short-term severity is evaluated.
    acceptSetup(2, 10.0f);
    runLiveTest();

    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_GE(run->records().output_f.phase[0].pst_rec.count, 1);
    ASSERT_TRUE(fs::exists(app.DataFileName));
    EXPECT_EQ(fs::path(app.DataFileName).filename(), "HARLOL_F-000001.harlo_data");
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Completed");
    EXPECT_EQ(tests.value("harms_flicker").toInt(), 2);
    EXPECT_EQ(tests.value("pass_fail").toString(), "Pass");
    EXPECT_EQ(host.statusText(1), "Test completed.");
    // A steady supply does not flicker: the line carries a Pst near 0.
    const std::string line = outputDat();
    ASSERT_FALSE(line.empty());
    std::istringstream fields(line);
    int count = 0;
    double pst = -1;
    fields >> count >> pst;
    EXPECT_EQ(count, 1);
    EXPECT_GE(pst, 0.0);
    EXPECT_LT(pst, 0.1) << line;
}

// The 24 x dmax test takes 7 % as its dmax limit; on a setup that uses
// customer_limits the choice goes there, and the analysis judges by it.
TEST_F(LiveRunTest, A24TimesDmaxTestOnCustomerLimitsIsJudgedAgainstSevenPercent)
{
    auto dmaxOf = [this](db::Source table) {
        db::Recordset limits(*database, table);
        limits.moveLast();
        return limits.single(db::limits::field::DmaxLimit);
    };
    ASSERT_EQ(dmaxOf(db::Source::CustomerLimits), 4.0f) << "the seeded limit";
    acceptSetup(2, 0.5f, 0, [](setup_struct& s) {
        s.Test_Params = 4;
        s.limit_table = 2;
    });
    EXPECT_EQ(app.setup.air_cond, 1);
    EXPECT_EQ(dmaxOf(db::Source::CustomerLimits), 7.0f);
    EXPECT_EQ(dmaxOf(db::Source::StandardLimits), 4.0f) << "the table the setup does not use keeps its limit";
    EXPECT_EQ(app.ini.misc[HARLO_MISC_DMAX_LIMIT], 7.0f) << "the analysis settings of the test";

    runLiveTest();
    EXPECT_EQ(run->records().stats_f.lim_dmax, 7.0f) << "the dmax limit the analysis judged by";
    EXPECT_GT(run->records().stats_f.window_no, 0) << "blocks after the settling were judged";
}

// Half a minute of flicker ends before the first 10-minute period: no Pst.
// The output.dat line gives the Pst as the window shows it, N/A, where 0.000
// would read as a measured Pst that passes; the status line and the note
// kept beside the test's record say that no Pst was evaluated, and pass_fail
// holds the verdict alone.
TEST_F(LiveRunTest, AFlickerTestTooShortForAPstSaysSo)
{
    const std::string note = "No Pst evaluated: the test was shorter than 10 minutes.";
    acceptSetup(2, 0.5f);
    runLiveTest();

    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_EQ(run->records().output_f.phase[0].pst_rec.count, 0);
    EXPECT_EQ(host.statusText(1), "Test completed. " + note);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Completed");
    EXPECT_EQ(tests.value("pass_fail").toString().toStdString(), "Pass");
    EXPECT_EQ(rows(db::Source::ResultNote), (std::vector<std::vector<std::string>>{{"1", note}}));
    EXPECT_EQ(outputDat(), " 1            N/A\r\n");
}

TEST_F(ModulatedSupplyTest, AFlickerTestOfTenMinutesFindsAShortTermSeverityOfOne)
{
    acceptSetup(2, 10.0f);
    runLiveTest();

    EXPECT_EQ(app.TestStatus, 6);
    std::istringstream fields(outputDat());
    int count = 0;
    double pst = -1;
    fields >> count >> pst;
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(pst, 1.0, 0.05);
    EXPECT_NEAR(run->records().output_f.phase[0].pst_rec.value, 1.0f, 0.05f);
}

// The flickermeter reads a change against the voltage at the card, not
// against the nominal voltage: 0.402 % at 90 % or 110 % of 230 V is the same
// severity as at 230 V, Table 5's 0.407 % a Pst of 1, and the window shows
// the Pst that output.dat holds. (Read against the nominal voltage, the
// Pst would be about a fifth lower at 90 % and a fifth higher at 110 %.)
TEST_P(ModulatedSupplyAtLevelTest, AFlickerTestFindsTheSeverityOfTheRelativeChange)
{
    host.onFlickerPlots = [&] {
        FlickerTables::display_flicker_data(run->window(), run->records().output_f, app.ini.load_type, {});
    };
    acceptSetup(2, 10.0f);
    runLiveTest();

    ASSERT_EQ(app.TestStatus, 6);
    const flicker_phase& phase = run->records().output_f.phase[0];
    EXPECT_NEAR(phase.mean_rms, std::stod(GetParam()), 0.05);
    std::istringstream fields(outputDat());
    int count = 0;
    std::string pst;
    fields >> count >> pst;
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(std::stod(pst), 0.402 / 0.407, 0.05);
    EXPECT_EQ(run->window().Display1[5].Caption[1], pst);
}

INSTANTIATE_TEST_SUITE_P(Levels, ModulatedSupplyAtLevelTest, ::testing::Values("207", "253"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("Card") + info.param + "V";
                         });

// The window the operator watches: its table and the Pst bars, drawn as the
// program draws them after every displayed window.
TEST_F(ModulatedSupplyTest, TheFlickerWindowEndsShowingThePstOfTheTest)
{
    clsAllPlots plots(app, host);
    host.onPlotIni = [&] { plots.Plot_ini(run->window()); };
    host.onFlickerPlots = [&] {
        TestWindowModel& window = run->window();
        showBottomChart(window, 0, 7);
        FlickerTables::display_flicker_data(window, run->records().output_f, app.ini.load_type, {});
        plots.plot_flicker_data(window, run->records());
    };
    acceptSetup(2, 10.0f);
    runLiveTest();

    const TestWindowModel& window = run->window();
    const double pst = std::stod(window.Display1[5].Caption[1]);
    EXPECT_NEAR(pst, 1.0, 0.05);
    EXPECT_EQ(window.Display1[5].Caption[0], "Pst 1");
    const harlo_stats_f& stats = run->records().stats_f;
    const TestWindowModel::Chart& bars = window.PegoB[0];
    EXPECT_NEAR(bars.YData(0, 0), 1.0, 0.05);
    EXPECT_EQ(bars.YData(0, 1), 0.0f);
    EXPECT_EQ(bars.pointLabel(0), flickerTimeLabel(stats.pst_time[0]));
    EXPECT_EQ(bars.pointLabel(1), "");
}

// The dmax chart's last point is the latest window's dmax.
TEST_F(ModulatedSupplyTest, TheDmaxChartEndsOnTheLatestWindow)
{
    clsAllPlots plots(app, host);
    host.onPlotIni = [&] { plots.Plot_ini(run->window()); };
    host.onFlickerPlots = [&] {
        TestWindowModel& window = run->window();
        showBottomChart(window, 2, 3);
        plots.plot_flicker_data(window, run->records());
    };
    acceptSetup(2, 1.0f);
    runLiveTest();

    const AnalysisRecords& records = run->records();
    const TestWindowModel::Chart& chart = run->window().PegoB[2];
    ASSERT_GT(records.stats_f.window_no, 0);
    const int latest = int((records.stats_f.window_no - 1) % 594);
    EXPECT_FLOAT_EQ(chart.YData(2, 599), records.stats_f.history[0].dmax_hist[latest]);
    EXPECT_FLOAT_EQ(chart.YData(2, 599), records.output_f.phase[0].dmax_event.value);
    EXPECT_EQ(chart.YData(2, 599 - latest - 1), 0.0f);
    EXPECT_GT(chart.YData(2, 599 - latest), 0.0f);
    EXPECT_FLOAT_EQ(chart.YData(0, 599), records.stats_f.lim_dmax);
}

// A ten-minute test keeps about one window in five in its data file. After
// its replay, each chart of one value per window shows the windows the file
// holds among the last 594, in order, each with its stored value and time:
// the others are no points of 0 V (or of an earlier minute) in between. The
// Pst bar is the live test's.
TEST_F(SteppingSupplyTest, AReplayedTestsChartsShowTheWindowsItsFileHolds)
{
    clsAllPlots plots(app, host);
    host.onPlotIni = [&] { plots.Plot_ini(run->window()); };
    TestWindowModel::Chart& bars = run->window().PegoB[0];
    const auto drawPst = [&] {
        TestWindowModel& window = run->window();
        showBottomChart(window, 0, 7);
        plots.plot_flicker_data(window, run->records());
    };
    acceptSetup(2, 10.0f);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    ASSERT_EQ(run->records().output_f.phase[0].pst_rec.count, 1);
    drawPst();
    const float livePst = bars.YData(0, 0);
    const std::string livePstLabel = bars.pointLabel(0);

    std::map<int32_t, FlickerRecord> stored;
    for (const FlickerRecord& record : storedFlicker(app.DataFileName))
        stored[record.output.window_no] = record;
    ASSERT_FALSE(stored.empty());

    replayTest(app.DataFileName, TestWindowKind::Flicker);
    ASSERT_EQ(app.TestStatus, 6);
    const int32_t last = stored.rbegin()->first;
    ASSERT_EQ(run->records().stats_f.window_no, last);
    std::vector<PerWindowPoint> shown; // the windows the rings hold, oldest first
    for (auto found = stored.upper_bound(last - 594); found != stored.end(); ++found) {
        if (found->first <= 0)
            continue;
        const harlo_input& input = found->second.input;
        const flicker_phase& values = found->second.output.phase[0];
        ASSERT_NEAR(values.mean_rms, SupplyVolts, 0.011 * SupplyVolts) << "window " << found->first;
        shown.push_back({{values.dmax_event.value, values.dc_event.value + 1e-10f, values.pst_running, values.mean_rms},
                         flickerTimeLabel(input.hour, input.minute, input.second)});
    }
    ASSERT_GT(shown.size(), 100u);
    ASSERT_LT(shown.size(), 594u / 4) << "the file keeps a part of the windows";
    expectPerWindowChartsShow(plots, run->window(), run->records(), shown);
    drawPst();
    EXPECT_EQ(bars.YData(0, 0), livePst);
    EXPECT_EQ(bars.pointLabel(0), livePstLabel);
    EXPECT_EQ(bars.YData(0, 1), 0.0f);
}

// The program stalls now and then. The analysis library judges a block late
// on the machine's own tick, so here virtual time starts behind it by about
// the time from Start to the first block (the countdown and the card's
// start), and a stall is the machine's time passing between a block's copy
// from the card and its analysis, until the block is more than one and a
// half windows old. A machine slower than that lead makes more blocks late,
// which the test takes as it takes the stalls.
class FallingBehindTest : public LiveRunTest {
protected:
    void SetUp() override
    {
        LiveRunTest::SetUp();
        clock.setTick(SystemClock().tickCount() - StartLeadMs);
        // The backlog box is written just before a block goes to the library.
        host.onMonitorText = [this](int index) {
            const BlockQueue& queue = acquisition->objAD().queue;
            const auto stall = stalls.find(queue.BlocksProcessed + 1);
            if (index == 6 && stall != stalls.end())
                waitUntilOld(queue.next_tick, stall->second);
        };
    }

    // Waits on the machine's clock until a block due at `tick` is `windows`
    // windows old.
    static void waitUntilOld(int32_t tick, double windows)
    {
        SystemClock machine;
        const auto age = [&] { return int32_t(machine.tickCount() - uint32_t(tick)); };
        const int32_t old = int32_t(windows * WindowMs);
        while (age() <= old)
            machine.sleep(uint32_t(old + 1 - std::max(age(), 0)));
    }

    // The data file's records by their window numbers.
    static std::vector<int32_t> storedWindows(const std::string& dataFile)
    {
        std::vector<int32_t> windows;
        for (const HarmonicsRecord& record : storedHarmonics(dataFile))
            windows.push_back(record.output.window_no);
        return windows;
    }

    static constexpr uint32_t StartLeadMs = 11500;
    static constexpr double WindowMs = 200.0; // 6144 samples at 30720 a second
    std::map<int32_t, double> stalls;          // block -> its age in windows when analysed
};

TEST_F(FallingBehindTest, AHarmonicsTestThatFallsBehindCountsEveryWindowOnce)
{
    stalls = {{3, 2.5}, {6, 3.5}, {9, 2.0}};
    acceptSetup(0, 0.05f);
    runLiveTest();

    EXPECT_EQ(app.TestStatus, 6);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Completed");
    // Each stalled block was late, was noted and was analysed once.
    const BlockQueue& queue = acquisition->objAD().queue;
    for (const auto& [block, windows] : stalls) {
        const std::string line = "process aborted: queue=" + std::to_string(block - 1);
        EXPECT_EQ(std::count(host.monitorLines.begin(), host.monitorLines.end(), line), 1) << line;
    }
    EXPECT_EQ(queue.BlocksProcessed, queue.BlockCounter);

    // Every window acquired counts once: in the library's count, in the
    // statistics, and as the last record of the data file.
    const auto acquired = int32_t(queue.BlockCounter);
    const AnalysisRecords& records = run->records();
    EXPECT_EQ(records.output.windows_analysed, float(acquired));
    const harlo_stats_entry& volts = records.stats.phase[0].value_stats[1];
    EXPECT_NEAR(volts.sum / volts.mean, acquired, 0.001 * acquired);
    EXPECT_NEAR(volts.mean, SupplyVolts, 0.001 * SupplyVolts);
    EXPECT_NEAR(rmsMean("V_rms"), SupplyVolts, 0.001 * SupplyVolts);
    const int32_t lastWindow = records.output.window_no;
    const std::vector<int32_t> stored = storedWindows(app.DataFileName);
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end()) &&
                std::adjacent_find(stored.begin(), stored.end()) == stored.end())
        << "no window stored twice";
    EXPECT_EQ(stored.back(), lastWindow);

    // The replay comes to the live test's results and last window.
    const auto parameters = rows(db::Source::RmsSummary);
    const auto harmonics = rows(db::Source::HarmonicsSummary);
    replayTest(app.DataFileName);
    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_EQ(run->records().output.window_no, lastWindow);
    EXPECT_EQ(rows(db::Source::RmsSummary), parameters);
    EXPECT_EQ(rows(db::Source::HarmonicsSummary), harmonics);
}

// A one-minute test on the demonstration's card: 300 windows of 200 ms
// after the settling windows. Every window is analysed once and in order;
// the data file keeps the windows the limit set's save settings ask for
// (the first ten, then 100 evenly spaced: every second one of 300); and
// the replay of that file averages the windows it holds, so the results
// tables keep the test's means.
TEST_F(LiveRunTest, AOneMinuteTestAnalysesEveryWindowAndItsReplayKeepsItsMeans)
{
    acceptSetup(0, 1.0f);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);

    const AcquisitionParameters& p = acquisition->objAD().parameters();
    const double perSecond = p.SampleRate / p.SamplesPerWindow;
    ASSERT_DOUBLE_EQ(perSecond, 5.0);
    const int32_t windows = 300;
    const auto blocks = int32_t(std::lround((60.0 + p.ExtraSeconds) * perSecond));
    const BlockQueue& queue = acquisition->objAD().queue;
    EXPECT_EQ(queue.BlockCounter, blocks);
    EXPECT_EQ(queue.BlocksProcessed, blocks);
    const AnalysisRecords& records = run->records();
    EXPECT_EQ(records.output.windows_analysed, float(blocks));
    const harlo_stats_entry& volts = records.stats.phase[0].value_stats[1];
    EXPECT_NEAR(volts.sum / volts.mean, blocks, 0.001 * blocks);
    EXPECT_EQ(records.output.window_no, windows);
    // The status bar numbered each window once, in order, the settling ones
    // below 1.
    std::vector<int32_t> shown;
    const std::string numbered = "Test started--Current window #";
    for (const std::string& text : host.statusHistory)
        if (text.rfind(numbered, 0) == 0)
            shown.push_back(std::stoi(text.substr(numbered.size())));
    std::vector<int32_t> every(std::size_t(blocks), 0);
    std::iota(every.begin(), every.end(), windows - blocks + 1);
    EXPECT_EQ(shown, every);

    // The file's windows: the record of block b is written at block b + 2
    // when that block is among the first saves or falls on the spacing, and
    // the last two at the end.
    const auto first = int32_t(app.ini.misc[HARLO_MISC_SAVES_FIRST]);
    const auto spacing = int32_t((windows - first) / int32_t(app.ini.misc[HARLO_MISC_SAVES_PERIODIC]));
    ASSERT_EQ(spacing, 2);
    std::vector<int32_t> expected;
    for (int32_t b = 1; b <= blocks; ++b) {
        const int32_t decidedAt = std::min(b + 2, blocks);
        if (decidedAt - 3 <= first || decidedAt % spacing == 0)
            expected.push_back(b - (blocks - windows));
    }
    std::vector<int32_t> stored;
    std::array<std::vector<double>, 9> values; // each measured value of the windows held
    for (const HarmonicsRecord& record : storedHarmonics(app.DataFileName)) {
        stored.push_back(record.output.window_no);
        const harlo_phase_values& v = record.output.phase_values[0];
        const float measured[9] = {v.frequency, v.v_rms, v.i_peak, v.i_rms, v.i_fund,
                                   v.crest_factor, v.apparent_power, v.active_power, v.power_factor};
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k].push_back(measured[k]);
    }
    EXPECT_EQ(stored, expected);

    // The fundamental current's statistics, once its smoothing has
    // settled, are the steady load's.
    expectSteadyFundamental(LoadFundamental, 1);

    const auto orders = rows(db::Source::HarmonicsSummary);
    replayTest(app.DataFileName);
    ASSERT_EQ(app.TestStatus, 6);
    expectSteadyFundamental(LoadFundamental, 1);
    const auto replayed = rows(db::Source::RmsSummary);
    ASSERT_EQ(replayed.size(), values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (replayed[k][1] == "I_Fund")
            continue; // filtered again in the replay, over the windows held
        const double n = double(values[k].size());
        double mean = 0.0;
        for (const double x : values[k])
            mean += x / n;
        double squares = 0.0;
        for (const double x : values[k])
            squares += (x - mean) * (x - mean) / n;
        EXPECT_NEAR(std::stod(replayed[k][2]), mean, 1e-5 * std::fabs(mean) + 1e-7) << replayed[k][1];
        EXPECT_NEAR(std::stod(replayed[k][3]), std::sqrt(squares), 1e-4 * std::fabs(mean) + 1e-6) << replayed[k][1];
    }
    EXPECT_NEAR(rmsMean("V_rms"), SupplyVolts, SupplyVolts * 0.005);
    EXPECT_NEAR(rmsMean("I_rms"), LoadRms, LoadRms * 0.01);
    EXPECT_NEAR(rmsMean("Freq"), 50.0, 0.05);
    // The steady load's harmonics, order by order, as the live test had them.
    const auto replayedOrders = rows(db::Source::HarmonicsSummary);
    ASSERT_EQ(replayedOrders.size(), orders.size());
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const double live = std::stod(orders[i][2]);
        EXPECT_NEAR(std::stod(replayedOrders[i][2]), live, 1e-4 * std::fabs(live) + 1e-7) << "order " << orders[i][1];
    }
}

// A load of 17 A on a supply whose limits stop at 16.8 A.
class OverCurrentTest : public LiveRunTest {
protected:
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
               "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = 17\n";
    }
};

TEST_F(OverCurrentTest, AnOverCurrentAbortsTheTestOnceWithItsMessage)
{
    app.defaults.Over16A = 1;
    acceptSetup(0, 0.1f);
    prompt->answer(PromptAnswer::Ok);
    runLiveTest();

    EXPECT_EQ(app.TestStatus, 7);
    ASSERT_EQ(prompt->records().size(), 1u);
    db::Recordset tests(*database, db::Source::TestSummary);
    ASSERT_EQ(tests.recordCount(), 1);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Aborted");
    EXPECT_FALSE(run->runState().SessionOpen);
    const std::string lines = outputDat();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << "one ending, one results line";
    // Every window of a test this short is kept, up to the one judged over
    // the limit, the last.
    const std::vector<int32_t> windows =
        storedWindowsEndingWithTheJudgedOne(app.DataFileName, run->records().output, lines);
    EXPECT_EQ(windows, everyWindowFrom(-49, run->records().output.window_no));
    EXPECT_GT(run->records().output.phase_values[0].i_rms, 16.8f);
}

TEST_F(SourcedRunTest, TheSourceIsProgrammedSwitchedOnForTheTestAndOffAtItsEnd)
{
    acceptSetup(0, 0.05f, 2);
    EXPECT_TRUE(sourceState.SourceIdentified);
    EXPECT_TRUE(receivedOne("inst:coup all;:volt:ac  230")) << "the nominal output of the test";
    const std::size_t beforeStart = received().size();
    runLiveTest();

    EXPECT_EQ(app.TestStatus, 6);
    const std::vector<std::string> messages = received();
    const std::vector<std::string> duringTest(messages.begin() + std::ptrdiff_t(beforeStart), messages.end());
    const auto on = std::find(duringTest.begin(), duringTest.end(), "outp 1");
    const auto off = std::find(duringTest.begin(), duringTest.end(), "outp 0");
    EXPECT_NE(on, duringTest.end());
    EXPECT_NE(off, duringTest.end());
    EXPECT_LT(on, off) << "on at Start, off at the end";
    EXPECT_FALSE(bus.isRemote(5)) << "the front panel is handed back";
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Power_Source").toString().trimmed(), "NORVALE,SIM-G100,SN10042,2.01");
    EXPECT_NEAR(rmsMean("I_rms"), LoadRms, LoadRms * 0.01);
}

// A 120 V, 60 Hz setup: the source is programmed to it, and the card of the
// demonstration, configured for 230 V at 50 Hz, samples what the source puts
// out.
TEST_F(SourcedRunTest, ATestMeasuresWhatTheSourceDelivers)
{
    acceptSetup(0, 0.05f, 2, [](setup_struct& s) {
        s.freq = 1;
        s.voltage = 0;
    });
    EXPECT_TRUE(receivedOne("inst:coup all;:volt:ac  120"));
    EXPECT_TRUE(receivedOne("freq  60"));
    runLiveTest();

    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_NEAR(rmsMean("Freq"), 60.0, 0.005);
    EXPECT_NEAR(rmsMean("V_rms"), 120.0, 120.0 * 0.005);
    EXPECT_NEAR(rmsMean("I_rms"), LoadRms, LoadRms * 0.01);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Completed");
}

// What the operator is told when a test finds no supply.
const std::string WeakSignal = "Signal too weak or frequency too low! Please check the system and the cables.";

// The numbers at the start of an output.dat line, in order.
std::vector<double> numbersOf(const std::string& line)
{
    std::istringstream fields(line);
    std::vector<double> values;
    for (double value = 0; fields >> value;)
        values.push_back(value);
    return values;
}

// The supply is absent during a test: the source's output goes off during
// a flicker or a harmonics test (at its front panel), or a harmonics test
// runs with the output never switched on. The card sees no supply, and the
// test ends on the weak signal, aborted, without a verdict, its output.dat
// line marked, and the unattended run goes no further. The block without
// supply is no window: the line gives what the last window with a supply
// measured (a flicker test of half a minute has no Pst), and a test that
// never had one has no value to give.
struct AbsentSupply {
    const char* what;
    int16_t category;
    int64_t offAfterBlocks; // -1: never on
    const char* lineStart;  // of output.dat's line
};

class AbsentSupplyTest : public SourcedRunTest, public ::testing::WithParamInterface<AbsentSupply> {};

TEST_P(AbsentSupplyTest, EndsTheTestOnTheWeakSignalWithoutAVerdict)
{
    const AbsentSupply& c = GetParam();
    if (c.offAfterBlocks < 0)
        host.checkedMenus.erase(RunMenu::AutoOnAndOff);
    acceptSetup(c.category, 0.5f, 2);
    openTwoCommandGroups();
    prompt->answer(PromptAnswer::Ok);
    // The test runs inside one tick; the switch is thrown while it lets
    // events run.
    const BlockQueue& queue = acquisition->objAD().queue;
    int64_t blocksBefore = -1;
    events.onPump = [&](int) {
        if (c.offAfterBlocks >= 0 && blocksBefore < 0 && queue.BlockCounter >= c.offAfterBlocks) {
            blocksBefore = queue.BlockCounter;
            EXPECT_TRUE(prompt->records().empty());
            instrument.source().execute("outp 0");
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    // What the last window drawn showed before the supply went.
    TestWindowModel::Reading& result = run->window().Display0[TestWindowModel::ResultReading];
    result.Caption[1] = "Pass";
    ticksToTheEnd();

    EXPECT_EQ(result.Caption[1], "Aborted") << "the readout takes back the pass";
    if (c.offAfterBlocks >= 0) {
        ASSERT_GE(blocksBefore, c.offAfterBlocks) << "the switch was thrown during the test";
    }
    EXPECT_EQ(app.TestStatus, 7);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.toStdString(), WeakSignal);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Aborted");
    EXPECT_NE(tests.value("pass_fail").toString().toStdString().rfind("Pass", 0), 0u) << "no pass";
    EXPECT_NE(run->runState().OverallResult, 0);
    const std::string lines = outputDat();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
    EXPECT_TRUE(lines.starts_with(c.lineStart)) << lines;
    EXPECT_TRUE(lines.ends_with("Aborted\r\n")) << lines;
    if (c.category < 2) {
        // No statistic of a window without supply: none at 5 Hz.
        const std::vector<double> lowest = rmsStatisticOfEachPhase("Freq", "LOW");
        if (c.offAfterBlocks < 0) {
            EXPECT_TRUE(rows(db::Source::RmsSummary).empty()) << "the test has no window";
            EXPECT_NE(lines.find("\tN/A\tAborted\r\n"), std::string::npos) << lines;
            EXPECT_EQ(lines.find_first_of("0123456789", 2), std::string::npos) << "no value but the run's number";
        } else {
            // The window the supply went in is the test's last, with what
            // was left of the supply in it: the lowest of its windows.
            ASSERT_EQ(lowest.size(), 1u);
            EXPECT_NEAR(lowest[0], 50.0, 0.05);
            EXPECT_GT(rmsStatistic("V_rms", "LOW"), 0.1 * SupplyVolts);
            EXPECT_GT(rmsStatistic("I_rms", "LOW"), 0.1 * LoadRms);
            const harlo_phase_values& last = run->records().stats.phase[0].values;
            EXPECT_GT(last.v_rms, 0.1 * SupplyVolts) << "the test's last window had a supply";
            const std::vector<double> values = numbersOf(lines);
            ASSERT_GE(values.size(), 3u) << lines;
            EXPECT_NEAR(values[2], last.i_rms, 0.0005) << "the line gives the test's last window";
        }
    }
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed) << "the unattended run ends as failed";
    EXPECT_FALSE(app.commandFile.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsentSupplyTest,
                         ::testing::Values(AbsentSupply{"flicker_switched_off", 2, 5, " 1            N/A"},
                                           AbsentSupply{"harmonics_switched_off", 0, 5, " 1            50.00"},
                                           AbsentSupply{"flicker_never_on", 2, -1, " 1            N/A"},
                                           AbsentSupply{"harmonics_never_on", 0, -1,
                                                        " 1            N/A           N/A\tN/A\t"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The supply goes for three seconds in the middle of a test and comes
// back: the first block without it ends the test for want of a signal.
// The test keeps a whole data file, each window it kept once and in order up
// to the last it judged, which a replay reads to its end; its note says why
// it stopped, and a flicker test's supply note counts the same windows. A
// harmonics test's supply goes where its last window is one its save
// decision keeps (an even one) and where it is not.
struct LostSupply {
    const char* what;
    int16_t category;
    int32_t offAtWindow;
    int64_t offForBlocks;
    int32_t lastParity; // of a harmonics test's last window: 0 even, 1 odd
};

class LostSupplyTest : public SourcedRunTest, public ::testing::WithParamInterface<LostSupply> {};

TEST_P(LostSupplyTest, EndsTheTestWithAWholeDataFileAndSaysWhy)
{
    const LostSupply& c = GetParam();
    const bool flicker = c.category == 2;
    acceptSetup(c.category, 1.0f, 2);
    openTwoCommandGroups();
    prompt->answer(PromptAnswer::Ok);
    const BlockQueue& queue = acquisition->objAD().queue;
    int64_t offAt = -1;
    bool backOn = false;
    events.onPump = [&](int) {
        const AnalysisRecords& records = run->records();
        const int32_t window = flicker ? records.output_f.window_no : records.output.window_no;
        if (offAt < 0 && window >= c.offAtWindow) {
            offAt = queue.BlockCounter;
            instrument.source().execute("outp 0");
        } else if (offAt >= 0 && !backOn && queue.BlockCounter >= offAt + c.offForBlocks) {
            backOn = true;
            instrument.source().execute("outp 1");
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ticksToTheEnd();

    ASSERT_GE(offAt, 0) << "the supply went during the test";
    EXPECT_EQ(app.TestStatus, 7);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.toStdString(), WeakSignal);
    const auto notes = rows(db::Source::ResultNote);
    ASSERT_EQ(notes.size(), 1u);
    const std::string note = notes[0][1];
    const std::string aborted = flicker ? "No Pst evaluated: the test was aborted. " : "No verdict: the test was aborted. ";
    EXPECT_TRUE(note.starts_with(aborted + WeakSignal)) << note;
    EXPECT_TRUE(outputDat().ends_with("Aborted\r\n")) << outputDat();

    std::vector<int32_t> windows;
    if (flicker) {
        for (const FlickerRecord& record : storedFlicker(app.DataFileName))
            windows.push_back(record.output.window_no);
    } else {
        windows = storedWindowsEndingWithTheJudgedOne(app.DataFileName, run->records().output, outputDat());
    }
    ASSERT_GT(windows.size(), 3u);
    const int32_t last = windows.back();
    if (flicker) {
        // A flicker test of a minute keeps every window.
        for (std::size_t k = 1; k < windows.size(); ++k)
            ASSERT_EQ(windows[k], windows[k - 1] + 1) << "record " << k << " of the data file";
        EXPECT_EQ(last, run->records().output_f.window_no) << "the file ends with the last window the test judged";
    } else {
        EXPECT_EQ(std::abs(last % 2), c.lastParity) << "the last window, " << last;
        EXPECT_EQ(windows, windowsAMinuteKeeps(last));
    }
    EXPECT_GE(last, c.offAtWindow) << "the file reaches the window the supply went in";
    if (flicker) {
        // The window the supply went in is below its target; the note
        // counts it among every window the file holds.
        const std::string counted = " of " + std::to_string(last) + " windows of phase A";
        EXPECT_NE(note.find("Supply voltage outside 230 V +/- 4.6 V"), std::string::npos) << note;
        EXPECT_NE(note.find(counted), std::string::npos) << note;
    } else {
        // The block without supply is no window: every window of the data
        // file and of the tables' statistics had one, the last (the window
        // the supply went in) too, and the results line gives that window.
        // Each reads the supply's frequency, the last too, which had the
        // supply for less than a cycle.
        for (const HarmonicsRecord& record : storedHarmonics(app.DataFileName)) {
            EXPECT_GT(record.output.phase_values[0].v_rms, 0.1 * SupplyVolts) << "window " << record.output.window_no;
            EXPECT_NEAR(record.output.phase_values[0].frequency, 50.0, 0.05) << "window " << record.output.window_no;
        }
        EXPECT_NEAR(rmsStatistic("Freq", "LOW"), 50.0, 0.05);
        EXPECT_GT(rmsStatistic("V_rms", "LOW"), 0.1 * SupplyVolts);
        EXPECT_GT(rmsStatistic("I_rms", "LOW"), 0.1 * LoadRms);
        const harlo_phase_values& shown = run->records().stats.phase[0].values;
        EXPECT_GT(shown.v_rms, 0.1 * SupplyVolts);
        const std::vector<double> line = numbersOf(outputDat());
        ASSERT_GE(line.size(), 3u) << outputDat();
        EXPECT_NEAR(line[1], shown.frequency, 0.005);
        EXPECT_NEAR(line[2], shown.i_rms, 0.0005);
    }

    replayTest(app.DataFileName, flicker ? TestWindowKind::Flicker : TestWindowKind::Harmonics);
    EXPECT_EQ(app.TestStatus, 6) << "the replay reads the file to its end";
    EXPECT_EQ(flicker ? run->records().output_f.window_no : run->records().output.window_no, last);
}

INSTANTIATE_TEST_SUITE_P(Cases, LostSupplyTest,
                         ::testing::Values(LostSupply{"flicker", 2, 8, 3, 0}, LostSupply{"harmonics", 0, 10, 15, 0},
                                           LostSupply{"harmonics_odd_last", 0, 11, 15, 1},
                                           LostSupply{"harmonics_later", 0, 41, 15, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

// Phase B of a three-phase flicker test loses its supply as phase A drops
// to 207 V: the first block without B's supply ends the test and is no
// window of any phase, A's at 207 V included. The test's records, and the
// verdict taken from them, are those of its last window, the one the
// supply changed in, which is the last record of its data file.
TEST_F(SourcedRunTest, AFlickerTestWhosePhaseBGoesEndsOnItsLastWindow)
{
    instrument.source().personality().outputs = 3;
    acceptSetup(2, 1.0f, 2, [](setup_struct& s) { s.load_type = 2; });
    openTwoCommandGroups();
    prompt->answer(PromptAnswer::Ok);
    bool gone = false;
    events.onPump = [&](int) {
        if (!gone && run->records().output_f.window_no >= 6) {
            gone = true;
            instrument.source().execute("inst:coup none;:inst:nsel 1;:volt 207;:inst:nsel 2;:volt 0");
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ticksToTheEnd();

    ASSERT_TRUE(gone) << "phase B went during the test";
    EXPECT_EQ(app.TestStatus, 7);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.toStdString(), WeakSignal);
    const std::vector<FlickerRecord> stored = storedFlicker(app.DataFileName);
    ASSERT_FALSE(stored.empty());
    const harlo_output_f& last = stored.back().output;
    const harlo_output_f& shown = run->records().output_f;
    ASSERT_GE(last.window_no, 6);
    EXPECT_EQ(shown.window_no, last.window_no);
    EXPECT_EQ(std::memcmp(&shown, &last, sizeof last), 0) << "the test's records are its file's last record";
    EXPECT_GT(shown.phase[0].mean_rms, 208.0f) << "phase A's last window is the one it dropped in";
    EXPECT_GT(shown.phase[1].mean_rms, 0.1 * SupplyVolts) << "phase B's last window is the one its supply went in";

    const int32_t verdict = last.fail_any == 0 ? RunState::NoVerdict : last.fail_any;
    EXPECT_EQ(run->runState().OverallResult, verdict);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("pass_fail").toString().toStdString(), verdict == 1 ? "Fail" : "");
}

// The supply goes for 1.2 s in the middle of a flicker test, from just
// after a read of the card, and comes back within the next read. Each block
// stays one second of what the card sampled: the gap falls in the blocks it
// touched, and every block after it holds the supply to its last sample, as
// before the gap (no block is cut from the crossing late in the read, which
// would run past the newest sample, and all after it too).
TEST_F(SourcedRunTest, ASupplyBackWithinAReadFailsOnlyTheWindowsItWentIn)
{
    acceptSetup(2, 1.0f, 2);
    openTwoCommandGroups();
    std::optional<uint32_t> offAt;
    bool backOn = false;
    events.onPump = [&](int) {
        if (!offAt && run->records().output_f.window_no >= 8) {
            offAt = clock.tickCount();
            instrument.source().execute("outp 0");
        } else if (offAt && !backOn && clock.tickCount() - *offAt >= 1200) {
            backOn = true;
            instrument.source().execute("outp 1");
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ticksToTheEnd();

    ASSERT_TRUE(backOn);
    EXPECT_EQ(app.TestStatus, 6) << "no block went without signal";
    int below = 0;
    int32_t last = 0;
    for (const FlickerRecord& record : storedFlicker(app.DataFileName)) {
        if (record.output.window_no <= 0)
            continue;
        last = record.output.window_no;
        const float mean = record.output.phase[0].mean_rms;
        if (std::abs(mean - SupplyVolts) > 0.01f * SupplyVolts) {
            ++below;
            EXPECT_GE(last, 8) << "the dip comes after window 8";
            EXPECT_LE(last, 10) << "window " << last << ": " << mean << " V";
        }
    }
    EXPECT_EQ(last, 60);
    EXPECT_GE(below, 1);
    const auto notes = rows(db::Source::ResultNote);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0][1].find("below it in " + std::to_string(below) + " of 60 windows of phase A"), std::string::npos)
        << notes[0][1];
}

// An operator's Stop aborts the test of an unattended run: the run goes no
// further and ends as failed, its output.dat line says so.
TEST_F(LiveRunTest, AStoppedTestEndsTheUnattendedRunAsFailed)
{
    acceptSetup(0, 1.0f);
    openTwoCommandGroups();
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    stopAfterThreeTicks();

    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_TRUE(outputDat().ends_with("Aborted\r\n")) << outputDat();
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed);
    EXPECT_FALSE(app.commandFile.isOpen());
    EXPECT_EQ(rows(db::Source::TestSummary).size(), 1u);
}

// The operator stops a harmonics test of a minute as it runs, after a
// window its save decision keeps and after one it does not: the blocks the
// card delivered are judged, and the data file keeps every window the
// decision keeps up to the last judged, and that last one.
struct OperatorStop {
    const char* what;
    int32_t stopAtWindow;
    int32_t lastParity; // of the last window judged: 0 even, 1 odd
};

class OperatorStopTest : public LiveRunTest, public ::testing::WithParamInterface<OperatorStop> {};

TEST_P(OperatorStopTest, TheDataFileEndsWithTheLastWindowJudged)
{
    const OperatorStop& c = GetParam();
    acceptSetup(0, 1.0f);
    openTwoCommandGroups();
    bool stopped = false;
    events.onPump = [&](int) {
        if (!stopped && run->records().output.window_no >= c.stopAtWindow) {
            stopped = true;
            run->Stop();
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ticksToTheEnd();

    ASSERT_TRUE(stopped) << "the test ran to its end before Stop";
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_TRUE(outputDat().ends_with("Aborted\r\n")) << outputDat();
    const int32_t last = run->records().output.window_no;
    EXPECT_EQ(std::abs(last % 2), c.lastParity) << "the last window, " << last;
    EXPECT_EQ(storedWindowsEndingWithTheJudgedOne(app.DataFileName, run->records().output, outputDat()),
              windowsAMinuteKeeps(last));
}

INSTANTIATE_TEST_SUITE_P(Cases, OperatorStopTest,
                         ::testing::Values(OperatorStop{"after_a_kept_window", 6, 0},
                                           OperatorStop{"after_a_window_not_kept", 7, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(LiveRunTest, AnUnattendedRunOfTwoGroupsWritesTwoResultsAndEnds)
{
    acceptSetup(0, 0.05f);
    std::ofstream(Paths::inProgram("commands.lst")) << "1,0\r\nVOLT 230\r\n1 0\r\nVOLT 230\r\n0\r\n";
    ASSERT_TRUE(app.commandFile.open(Paths::inProgram("commands.lst")));
    int steps = 0;
    for (;;) {
        ASSERT_LT(steps, 5);
        const int timer1 = host.timer1;
        const TestRun::CommandStep step = run->start_click();
        if (step != TestRun::CommandStep::Started) {
            EXPECT_EQ(step, TestRun::CommandStep::Ended);
            break;
        }
        ++steps;
        ticksToTheEnd();
        ASSERT_EQ(host.timer1, timer1 + 1) << "the end of each test lets the next group run";
    }
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(app.commandFile.isOpen());
    const std::string lines = outputDat();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
    EXPECT_NE(lines.find("\r\n 2 "), std::string::npos) << lines;
    EXPECT_EQ(rows(db::Source::TestSummary).size(), 2u);
}

// Every test of a long unattended run creates its sampling task and the
// tasks that write the digital lines, and clears each of them: nothing is
// left in the driver (whose task keeps its sample buffer until cleared), so
// that the run's memory stays as it was after its first test.
TEST_F(LiveRunTest, AnUnattendedRunLeavesNoTaskInTheDriverAfterAnyTest)
{
    constexpr int Tests = 5;
    acceptSetup(0, 0.05f);
    openCommandGroups(Tests);
    const auto* daqmx = dynamic_cast<const SimDaqmx*>(acquisition->drivers().daqmx.get());
    ASSERT_NE(daqmx, nullptr);
    for (int test = 1; test <= Tests; ++test) {
        ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started) << "test " << test;
        ticksToTheEnd();
        EXPECT_EQ(daqmx->taskCount(), 0u) << "after test " << test;
        EXPECT_EQ(acquisition->card.DaqmxTask, 0u) << "after test " << test;
    }
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Ended);
    EXPECT_EQ(rows(db::Source::TestSummary).size(), std::size_t(Tests));
}

// On a new installation "Ini" asks for the highest test number in a window
// that waits beside an unattended run while its tests go on. The answer
// never renumbers a test that has begun: its record, its data file and the
// note kept beside its verdict carry the number it began with. The answer
// numbers the tests not yet started. A flicker test shorter than 10 minutes
// keeps a note beside its verdict, so that every test has one.
enum class NumberAnswered { BeforeTheFirstTest, WhileTheFirstTestRuns, AfterTheFirstTestIsRecorded };

struct NumberAnsweredCase {
    const char* name;
    NumberAnswered when;
    int16_t testCategory;
    std::vector<int> numbers;
};

void PrintTo(const NumberAnsweredCase& c, std::ostream* out) { *out << c.name; }

class TestNumberAnsweredLate : public LiveRunTest, public ::testing::WithParamInterface<NumberAnsweredCase> {};

TEST_P(TestNumberAnsweredLate, NumbersOnlyTheTestsNotYetStarted)
{
    const NumberAnsweredCase& c = GetParam();
    acceptSetup(c.testCategory, 0.05f);
    openTwoCommandGroups();
    TestNumberWindow window(*database, app.CurrentTestNum, run->runState());
    window.openForIni(0);
    window.numBox = "500";
    auto answerWhen = [&](NumberAnswered when) {
        if (c.when == when) {
            ASSERT_FALSE(window.setTestNumber().has_value());
        }
    };
    answerWhen(NumberAnswered::BeforeTheFirstTest);
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    answerWhen(NumberAnswered::WhileTheFirstTestRuns);
    ticksToTheEnd();
    EXPECT_EQ(app.CurrentTestNum, c.numbers[0]) << "the test just ended is the current one";
    answerWhen(NumberAnswered::AfterTheFirstTestIsRecorded);
    EXPECT_EQ(app.CurrentTestNum, c.numbers[0]) << "its report is still the one just ended";
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ticksToTheEnd();
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Ended);

    auto numbersIn = [&](db::Source table) {
        std::vector<int> numbers;
        db::Recordset records(*database, table);
        for (records.moveFirst(); !records.eof(); records.moveNext())
            numbers.push_back(records.value("test_num").toInt());
        return numbers;
    };
    EXPECT_EQ(numbersIn(db::Source::TestSummary), c.numbers);
    if (c.testCategory == 2) {
        EXPECT_EQ(numbersIn(db::Source::ResultNote), c.numbers) << "each test's note beside its own record";
    }
    for (int number : c.numbers) {
        const fs::path dataFile =
            testFileNames(Paths::programFolder(), app.defaults.HelpFileName, c.testCategory, number).dataFile;
        EXPECT_TRUE(fs::exists(dataFile)) << dataFile;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TestNumberAnsweredLate,
    ::testing::Values(
        NumberAnsweredCase{"BeforeTheFirstTest", NumberAnswered::BeforeTheFirstTest, 1, {501, 502}},
        NumberAnsweredCase{"WhileTheFirstTestRuns", NumberAnswered::WhileTheFirstTestRuns, 1, {1, 501}},
        NumberAnsweredCase{"AfterTheFirstTestIsRecorded", NumberAnswered::AfterTheFirstTestIsRecorded, 1, {1, 501}},
        NumberAnsweredCase{"FlickerBeforeTheFirstTest", NumberAnswered::BeforeTheFirstTest, 2, {501, 502}},
        NumberAnsweredCase{"FlickerWhileTheFirstTestRuns", NumberAnswered::WhileTheFirstTestRuns, 2, {1, 501}},
        NumberAnsweredCase{"FlickerAfterTheFirstTestIsRecorded", NumberAnswered::AfterTheFirstTestIsRecorded, 2,
                           {1, 501}}),
    [](const auto& info) { return std::string(info.param.name); });

// A group that cannot be read, or a test that cannot start (a folder where
// the first test's data file belongs): the run fails, and no later group is
// sent or waited for.
TEST_F(LiveRunTest, AnUnattendedRunFailsAtAGroupItCannotRun)
{
    acceptSetup(0, 0.05f);
    struct Case {
        const char* commands;
        bool dataFileBlocked;
        const char* told;
    } cases[] = {
        {",\r\nVOLT 230\r\n0\r\n", false,
         "Line 1 of commands.lst does not start with a count of command lines; the command group is not sent."},
        {"1,0\r\nVOLT 230\r\n1,0\r\nVOLT 230\r\n0\r\n", true, "The test cannot start: the file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        if (c.dataFileBlocked)
            fs::create_directories(testFileNames(Paths::programFolder(), app.defaults.HelpFileName, 0, 1).dataFile);
        std::ofstream(Paths::inProgram("commands.lst")) << c.commands;
        ASSERT_TRUE(app.commandFile.open(Paths::inProgram("commands.lst")));
        const std::size_t promptsBefore = prompt->records().size();
        prompt->answer(PromptAnswer::Ok);

        EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed);
        ASSERT_EQ(prompt->records().size(), promptsBefore + 1);
        const QString told = prompt->records().back().text;
        EXPECT_TRUE(told.startsWith(c.told)) << told.toStdString();
        EXPECT_FALSE(app.commandFile.isOpen()) << "no later group is sent";
        EXPECT_FALSE(run->acquisitionDue());
        EXPECT_EQ(host.timer1, 0) << "nothing waits for a next group";
        EXPECT_EQ(db::Recordset(*database, db::Source::TestSummary).recordCount(), 0) << "no test was begun";
    }
}

// The disk of the data files fills during a test of an unattended run: the
// test stops as aborted and says why, its record carries the reason and no
// verdict, the data file keeps its whole records and ends where the last of
// them ends, and the run ends as failed instead of starting its next test.
TEST_F(LiveRunTest, AFullDiskStopsTheTestAsAbortedAndEndsTheUnattendedRun)
{
    acceptSetup(0, 0.5f);
    openTwoCommandGroups();
    prompt->answer(PromptAnswer::Ok);
    // Every file of the process may grow a little more than the test
    // database is now: the data file, of 150 windows, outgrows it.
    const auto room = fs::file_size(db::Database::testDatabaseFile()) + 200 * 1024;
    {
        const FileSizeLimit disk(room);
        ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
        ticksToTheEnd();
    }
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_EQ(host.statusText(1).rfind("Test aborted. The test was stopped: the file " + app.DataFileName, 0), 0u)
        << host.statusText(1);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.toStdString(),
              "The test was stopped: the file " + app.DataFileName + " could not be written: File too large (the "
              "file-size limit of the program is " + std::to_string(room) + " bytes).");

    db::Recordset tests(*database, db::Source::TestSummary);
    ASSERT_EQ(tests.recordCount(), 1);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Aborted");
    EXPECT_TRUE(tests.value("pass_fail").isNull()) << "no verdict over data that was not kept";
    EXPECT_EQ(rows(db::Source::ResultNote),
              (std::vector<std::vector<std::string>>{{"1", prompt->records()[0].text.toStdString()}}));

    DataFileReader reader;
    ASSERT_EQ(reader.open(app.DataFileName), FileStatus::Ok);
    auto record = std::make_unique<HarmonicsRecord>();
    std::vector<int32_t> windows;
    std::uintmax_t wholeBytes = kFileHeaderSize;
    ReadResult result = ReadResult::Record;
    while ((result = reader.read(*record)) == ReadResult::Record) {
        windows.push_back(record->output.window_no);
        wholeBytes += storedSize(*record, reader.header().version);
    }
    EXPECT_EQ(result, ReadResult::End) << "no record cut short";
    EXPECT_EQ(fs::file_size(app.DataFileName), wholeBytes);
    EXPECT_LT(fs::file_size(app.DataFileName), room);
    ASSERT_GT(windows.size(), 10u);
    EXPECT_EQ(windows.back() - windows.front() + 1, int32_t(windows.size())) << "every window up to the cut one";

    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed) << "no further test is started";
    EXPECT_FALSE(app.commandFile.isOpen());
    EXPECT_EQ(rows(db::Source::TestSummary).size(), 1u);
}

// output.dat cannot take the results (a folder at its name): the operator is
// told at each test which file and why, the run goes on with its tests,
// whose data files and records are kept, and ends as failed.
// Results tables that the database refuses: the operator is told so in a
// sentence of its own, and the unattended run has not done its work.
TEST_F(LiveRunTest, ResultsTablesThatCannotBeWrittenAreToldAndTheRunFails)
{
    acceptSetup(0, 0.05f);
    RawConnection(db::Database::testDatabaseFile())
        .run("CREATE TRIGGER refused BEFORE INSERT ON Rms_summary BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    std::ofstream(Paths::inProgram("commands.lst")) << "1,0\r\nVOLT 230\r\n0\r\n";
    ASSERT_TRUE(app.commandFile.open(Paths::inProgram("commands.lst")));
    prompt->answer(PromptAnswer::Ok);
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ticksToTheEnd();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_TRUE(prompt->records()[0].text.startsWith("The results tables were not written: "))
        << prompt->records()[0].text.toStdString();
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed);
}

TEST_F(LiveRunTest, AnUnattendedRunWhoseResultsCannotBeAddedEndsAsFailed)
{
    acceptSetup(0, 0.05f);
    fs::create_directory(Paths::inProgram("output.dat"));
    std::ofstream(Paths::inProgram("commands.lst")) << "1,0\r\nVOLT 230\r\n1 0\r\nVOLT 230\r\n0\r\n";
    ASSERT_TRUE(app.commandFile.open(Paths::inProgram("commands.lst")));
    for (int test = 1; test <= 2; ++test) {
        ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started) << test;
        ticksToTheEnd();
        EXPECT_EQ(app.TestStatus, 6) << "the test itself completed";
        ASSERT_EQ(host.messages.size(), std::size_t(test));
        EXPECT_EQ(host.messages.back(), "The results of the test could not be added to " +
                                            Paths::inProgram("output.dat").string() + ": Is a directory.");
    }
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed) << "the run has not done its work";
    EXPECT_EQ(rows(db::Source::TestSummary).size(), 2u);
    EXPECT_TRUE(fs::is_directory(Paths::inProgram("output.dat")));
}

} // namespace
} // namespace harlo::testing
