// The supply's frequency judged as each flicker test of an unattended run
// starts, on the simulated bench in virtual time: each command group sets
// the source's frequency for its test. A supply of the other nominal
// frequency, or a few percent off, ends the program as the test starts,
// in the first test of the command file as in a later one, whatever the
// supply's phase as the test starts; the test is recorded as aborted with
// the message.

#include "ProgramEnd.h"
#include "SourcedRunFixture.h"

#include <fstream>
#include <string>

namespace harlo::testing {
namespace {

struct FrequencyCase {
    const char* name;
    int16_t freq;         // the setup's choice: 0 50 Hz, 1 60 Hz
    const char* first;    // the source's frequency (Hz) in the first test
    const char* second;   // and in the second
    int endingTest;       // the test that ends the program; 0: none does
    const char* told;     // the message it ends with
};

void PrintTo(const FrequencyCase& c, std::ostream* out) { *out << c.name; }

const FrequencyCase FrequencyCases[] = {
    {"SixtyHertzOnAFiftyHertzTest", 0, "60", "60", 1,
     "The detected signal frequency: 60Hz is out of 0.1Hz range of 50Hz. The program will end."},
    {"FiftyHertzOnASixtyHertzTest", 1, "50", "50", 1,
     "The detected signal frequency: 50Hz is out of 0.1Hz range of 60Hz. The program will end."},
    {"SixtyHertzInTheSecondTest", 0, "50", "60", 2,
     "The detected signal frequency: 60Hz is out of 0.1Hz range of 50Hz. The program will end."},
    {"FiftyHertzInTheSecondTestAtSixty", 1, "60", "50", 2,
     "The detected signal frequency: 50Hz is out of 0.1Hz range of 60Hz. The program will end."},
    {"ThreePercentLowInTheSecondTest", 0, "50", "48.5", 2,
     "The detected signal frequency: 48.5Hz is out of 0.1Hz range of 50Hz. The program will end."},
    {"JustInsideInBothTests", 1, "59.92", "60.08", 0, ""},
};

class FrequencyCheckRunTest : public SourcedRunTest, public ::testing::WithParamInterface<FrequencyCase> {
protected:
    // A command group for each test, setting the source's frequency.
    void openFrequencyGroups(const FrequencyCase& c)
    {
        std::ofstream commands(Paths::inProgram("commands.lst"));
        commands << "1,0\r\nFREQ " << c.first << "\r\n1,0\r\nFREQ " << c.second << "\r\n0\r\n";
        commands.close();
        ASSERT_TRUE(app.commandFile.open(Paths::inProgram("commands.lst")));
    }
    std::string lastCompletion()
    {
        db::Recordset tests(*database, db::Source::TestSummary);
        tests.moveLast();
        return tests.value("Test_Completion").toString().toStdString();
    }
};

TEST_P(FrequencyCheckRunTest, EachTestJudgesItsSupplyAsItStarts)
{
    const FrequencyCase& c = GetParam();
    acceptSetup(2, 0.1f, 2, [&](setup_struct& setup) { setup.freq = c.freq; });
    openFrequencyGroups(c);
    prompt->answer(PromptAnswer::Ok);
    for (int test = 1; test <= 2; ++test) {
        SCOPED_TRACE("test " + std::to_string(test));
        ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
        if (test != c.endingTest) {
            ticksToTheEnd();
            EXPECT_EQ(app.TestStatus, 6) << host.statusText(1);
            EXPECT_EQ(lastCompletion(), "Completed");
            EXPECT_EQ(run->records().stats_f.window_no, 6) << "the windows the test judged";
            EXPECT_TRUE(prompt->records().empty());
            continue;
        }
        EXPECT_THROW(ticksToTheEnd(), ProgramEndRequested);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].text.toStdString(), c.told);
        EXPECT_EQ(run->records().output_f.window_no, 0) << "no window analysed";
        db::Recordset tests(*database, db::Source::TestSummary);
        EXPECT_EQ(tests.recordCount(), test);
        EXPECT_EQ(lastCompletion(), "Aborted");
        const auto notes = rows(db::Source::ResultNote);
        ASSERT_FALSE(notes.empty());
        EXPECT_NE(notes.back()[1].find(c.told), std::string::npos) << notes.back()[1];
        return;
    }
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Ended);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrequencyCheckRunTest, ::testing::ValuesIn(FrequencyCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo::testing
