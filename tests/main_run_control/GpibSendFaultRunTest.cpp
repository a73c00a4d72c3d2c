// An unattended run of two tests, in virtual time, on the simulated source
// on the GPIB bus, whose output each command group switches on: once, the
// source is busy as the first test switches its output on at its start, or
// off at its end, and the send fails with E1010 (Retry or Cancel).
//
// Retry only closes the box: the source stays under control, the test
// ends "Completed" and the run goes on with its second test. Cancel cuts
// the source off and its link counts as lost: at the start, the test runs
// without a source anyone can vouch for and ends "Aborted"; at the end,
// which asks once the test's records are complete, the test stays as it
// ended, "Completed". Either way the run goes no further.

#include "SourcedRunFixture.h"

#include <fstream>
#include <string>

namespace harlo::testing {
namespace {

struct BusyAt {
    const char* what;
    const char* command; // the one send that finds the source busy
    PromptAnswer answer;
    const char* completion;
    bool runGoesOn;
};

class GpibSendFaultRunTest : public SourcedRunTest, public ::testing::WithParamInterface<BusyAt> {
protected:
    std::string completion(int test)
    {
        db::Recordset tests(*database, db::Source::TestSummary);
        if (tests.recordCount() < test)
            return "no record";
        tests.moveFirst();
        for (int row = 1; row < test; ++row)
            tests.moveNext();
        return tests.value("Test_Completion").toString().toStdString();
    }
};

TEST_P(GpibSendFaultRunTest, RetryGoesOnAndCancelLosesTheSource)
{
    const BusyAt& c = GetParam();
    acceptSetup(0, 0.1f, 2);
    std::ofstream(Paths::inProgram("commands.lst")) << "1,0\r\nOUTP 1\r\n1,0\r\nOUTP 1\r\n0\r\n";
    ASSERT_TRUE(app.commandFile.open(Paths::inProgram("commands.lst")));
    instrument.busyAt(c.command);
    prompt->answer(c.answer);

    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ticksToTheEnd();

    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(prompt->records()[0].text.toStdString(), "E1010\n\rError sending " + std::string(c.command) +
                                                           "\r\nibsta = &HC100 < ERR TIMO CMPL>\r\n"
                                                           "iberr = EABO <Op. aborted>\r\nibcnt = 0x0");
    EXPECT_EQ(completion(1), c.completion);
    EXPECT_EQ(link.LinkLost, !c.runGoesOn);
    EXPECT_EQ(link.SourceAborted, !c.runGoesOn);

    const TestRun::CommandStep next = run->start_click();
    if (!c.runGoesOn) {
        EXPECT_EQ(next, TestRun::CommandStep::Failed) << "nobody is there to bring the source back";
        EXPECT_EQ(rows(db::Source::TestSummary).size(), 1u);
        return;
    }
    ASSERT_EQ(next, TestRun::CommandStep::Started);
    ticksToTheEnd();
    EXPECT_EQ(completion(2), "Completed");
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Ended);
    EXPECT_EQ(prompt->records().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GpibSendFaultRunTest,
    ::testing::Values(BusyAt {"at_its_start_answered_Retry", "outp 1", PromptAnswer::Retry, "Completed", true},
                      BusyAt {"at_its_start_answered_Cancel", "outp 1", PromptAnswer::Cancel, "Aborted", false},
                      BusyAt {"at_its_end_answered_Retry", "outp 0", PromptAnswer::Retry, "Completed", true},
                      BusyAt {"at_its_end_answered_Cancel", "outp 0", PromptAnswer::Cancel, "Completed", false}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace harlo::testing
