// Whole harmonics tests that analyse no window, in virtual time: the
// simulated card's supply never comes (one phase or three), or a DATAQ card
// never starts its scan. Such a test has no figure to give: its record
// judges no source, the results tables hold no row of it, its output.dat
// lines hold N/A, and whatever reads them (the test list, verdicts.py, the
// summary grids' record sources, Report, a replay of its data file) finds
// nothing rather than zeros.

#include "LiveRunFixture.h"
#include "ResultsTables.h"
#include "StoredRecords.h"

#include <string>

namespace harlo::testing {
namespace {

const std::string NoSupplyMessage = "Signal too weak or frequency too low! Please check the system and the cables.";
const std::string NoSamplesMessage = "A/D error: the card delivered no samples. The test is aborted.";

struct NothingMeasured {
    const char* what;
    const char* cardWord;
    int32_t card;
    const char* simCard;
    int16_t loadType;
    const std::string* told; // what stopped the test
};

// A phase's output.dat line of an aborted test without a value: the run
// number, then "N/A" in the places of the frequency (from character 15),
// the current (from 29) and each of the 40 harmonic currents.
std::string lineWithoutValues()
{
    std::string line = " 1" + std::string(12, ' ') + "N/A" + std::string(11, ' ') + "N/A\t";
    for (int order = 1; order <= 40; ++order)
        line += "N/A\t";
    return line + "Aborted\r\n";
}

class NothingMeasuredTest : public LiveRunTest, public ::testing::WithParamInterface<NothingMeasured> {
protected:
    std::string cardWord() const override { return GetParam().cardWord; }
    int32_t expectedCard() const override { return GetParam().card; }
    void writeSimCard() override { std::ofstream(Paths::inProgram(Paths::SimCardFile)) << GetParam().simCard; }

    // The results tables as an earlier three-phase test left them, every
    // statistic of each phase at its own non-zero value.
    void earlierTestsRows()
    {
        auto stats = std::make_unique<harlo_stats>();
        for (int p = 0; p < 3; ++p) {
            for (harlo_stats_entry& entry : stats->phase[p].value_stats)
                entry.mean = entry.max_value = entry.min_value = 50.0f + float(p);
            for (harlo_stats_entry& entry : stats->phase[p].harmonic_stats)
                entry.mean = entry.max_value = entry.min_value = 0.5f;
        }
        ResultsTables tables(*database);
        ASSERT_EQ(tables.save_harmonics_summary(*stats, 2).result, TableWrite::Result::Written);
        ASSERT_EQ(rows(db::Source::RmsSummary).size(), 27u);
    }

    // The one harmonics test of an unattended run, its stop's message
    // answered.
    void runTheTest()
    {
        acceptSetup(1, 0.5f, 0, [load = GetParam().loadType](setup_struct& setup) { setup.load_type = load; });
        openTwoCommandGroups();
        prompt->answer(PromptAnswer::Ok);
        ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
        ticksToTheEnd();
        ASSERT_EQ(run->records().output.windows_analysed, 0.0f) << "the test analysed no window";
    }

    void expectNoResultRows()
    {
        EXPECT_TRUE(rows(db::Source::HarmonicsSummary).empty());
        EXPECT_TRUE(rows(db::Source::RmsSummary).empty());
        EXPECT_TRUE(rows(db::Source::Harmonics).empty());
        // The stored queries the summary grids open.
        for (const db::Source source : {db::Source::HarmonicsData, db::Source::VoltageHarmonics})
            EXPECT_EQ(db::Recordset(*database, source).recordCount(), 0);
    }

    int phases() const { return GetParam().loadType == 0 ? 1 : 3; }
};

TEST_P(NothingMeasuredTest, RecordsNoSourceQualityAndNoFigure)
{
    const NothingMeasured& c = GetParam();
    earlierTestsRows();
    runTheTest();

    EXPECT_EQ(app.TestStatus, 7);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.toStdString(), *c.told);
    db::Recordset tests(*database, db::Source::TestSummary);
    ASSERT_EQ(tests.recordCount(), 1);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Aborted");
    EXPECT_TRUE(tests.value("pass_fail").isNull()) << "no verdict";
    EXPECT_EQ(tests.value("source_qual").toString(), "N/A");
    const auto notes = rows(db::Source::ResultNote);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0][1], "No verdict: the test was aborted. " + *c.told);

    expectNoResultRows();
    std::string lines;
    for (int p = 0; p < phases(); ++p)
        lines += lineWithoutValues();
    EXPECT_EQ(outputDat(), lines);

    // What the test list shows and what ./run.sh prints of it.
    db::Recordset list(*database, db::Source::TestSummaryBrief);
    ASSERT_EQ(list.recordCount(), 1);
    list.moveFirst();
    EXPECT_EQ(list.value("Source_Qual").toString(), "N/A");
    EXPECT_EQ(printedVerdicts(),
              "Test 1 (harmonics): Aborted, No verdict: the test was aborted. " + *c.told + ", source N/A\n");
    // The test window offers no report of a test without results.
    EXPECT_FALSE(HasTestData(app.setup, run->records().output, run->records().output_f));
}

// Its data file holds no window: a replay of it ends at once, shows none
// and leaves no figure, not even those of the test whose records the run
// held before it.
TEST_P(NothingMeasuredTest, AReplayOfItShowsNothing)
{
    runTheTest();
    const std::string dataFile = app.DataFileName;
    ASSERT_TRUE(fs::exists(dataFile));
    EXPECT_TRUE(storedHarmonics(dataFile).empty());
    const auto summary = rows(db::Source::TestSummary);

    // What a test with windows leaves in the run's records.
    AnalysisRecords& records = *run->runState().records;
    records.output.window_no = 75;
    records.output.windows_analysed = 75.0f;
    records.stats.phase[0].value_stats[0].mean = 50.0f;
    records.stats.phase[0].values.frequency = 50.0f;
    earlierTestsRows();
    host.displays = 0;

    replayTest(dataFile);
    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_EQ(host.displays, 0) << "no window to show";
    expectNoResultRows();
    EXPECT_EQ(run->runState().SourceQual, -1);
    EXPECT_FALSE(HasTestData(app.setup, run->records().output, run->records().output_f))
        << "no report of the test before it";
    EXPECT_EQ(rows(db::Source::TestSummary), summary) << "a replay records no test";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingMeasuredTest,
    ::testing::Values(
        NothingMeasured{"supply_never_came", "MNI", DaqmxCard,
                        "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
                        "[signal]\nfrequency = 50\nvoltage = 0\ncurrent = 5\n",
                        0, &NoSupplyMessage},
        NothingMeasured{"supply_never_came_three_phases", "MNI", DaqmxCard,
                        "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
                        "[signal]\nfrequency = 50\nvoltage = 0\ncurrent = 5\n",
                        2, &NoSupplyMessage},
        NothingMeasured{"dataq_scan_never_starts", "NI", DataqCard,
                        "[card]\nfamily = DATAQ\nserial = 48879\nbase_clock = 16000000\n"
                        "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = 5\n"
                        "[faults]\nfail_call = di_start_scan\nfail_status = 0\n",
                        0, &NoSamplesMessage}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace harlo::testing
