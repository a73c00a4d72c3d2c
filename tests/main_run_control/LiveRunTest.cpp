// Whole tests on the simulated card, in virtual time: a harmonics test, a
// flicker test, the replay of the harmonics test and an unattended
// command-file run.

#include "LiveRunFixture.h"
#include "SimGpibInstrument.h"
#include "gpib/SimulatedBus.h"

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

// The source's nominal output, its name and the test's date that "Ini" sets
// are the ones the analysis settings and the test's record carry.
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

TEST_F(LiveRunTest, StopEndsTheTestAsAborted)
{
    acceptSetup(0, 1.0f);
    run->Start();
    for (int tick = 0; tick < 3; ++tick) {
        clock.advance(250);
        run->AD_timer_tick();
    }
    // The acquisition runs inside a tick: Stop comes from the interface
    // while it runs, here straight after the countdown.
    run->Stop();
    ticksToTheEnd();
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

// Half a minute of flicker ends before the first 10-minute period: no Pst.
// The output.dat line keeps the 0.000 that callers parse; the status line and
// the test's record say that no Pst was evaluated.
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
    EXPECT_EQ(tests.value("pass_fail").toString().toStdString(), "Pass. " + note);
    std::istringstream fields(outputDat());
    int count = 0;
    std::string pst;
    fields >> count >> pst;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(pst, "0.000");
}

// The supply changes its voltage by 0.402 % 1620 times a minute
// (rectangular, 13.5 Hz): the change that a 230 V lamp flickers with at a
// short-term severity of 1.
class ModulatedSupplyTest : public LiveRunTest {
protected:
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
               "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = 5\n"
               "modulation = rectangular\nmodulation_frequency = 13.5\nmodulation_percent = 0.402\n";
    }
};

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
}

// The simulated source on the GPIB bus at address 5, under computer
// control with "Auto on and off".
class SourcedRunTest : public LiveRunTest {
protected:
    void SetUp() override
    {
        LiveRunTest::SetUp();
        bus.attach(5, &instrument);
        gpib::Driver::install(&bus);
        link.GpibAddress = 5;
        host.checkedMenus.insert(RunMenu::AutoOnAndOff);
    }
    void TearDown() override
    {
        gpib::Driver::install(nullptr);
        LiveRunTest::TearDown();
    }
    std::vector<std::string> received() { return instrument.source().messages(); }
    bool receivedOne(const std::string& message)
    {
        const auto all = received();
        return std::find(all.begin(), all.end(), message) != all.end();
    }

    gpib::SimulatedBus bus{clock, events};
    sim::SimGpibInstrument instrument;
};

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

} // namespace
} // namespace harlo::testing
