// Live tests that cannot run to their end, in virtual time: the analysis
// fails, the memory runs out as the test starts, the source on the GPIB bus
// stops listening. Each test of an unattended run is recorded as aborted
// (its Test_summary record, its output.dat line) before anyone is asked to
// read why, so that a message nobody answers, at which the program ends,
// loses no record.

#include "AddressSpaceLimit.h"
#include "SourcedRunFixture.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

// What the records said when a prompt came that nobody answered. In the
// program the run ends at it; here it fails the step with UnexpectedPrompt.
struct AtThePrompt {
    std::string prompt;
    std::string completion; // of the last Test_summary record; empty while open
    std::string outputDat;
};

template <typename Fixture> class EndingTest : public Fixture {
protected:
    // From now on every prompt finds nobody to answer it.
    void nobodyAnswers()
    {
        Prompt::install(std::make_unique<ScriptedPrompt>([this](const QString& description) {
            atPrompt.push_back({description.toStdString(), lastCompletion(), this->outputDat()});
            throw UnexpectedPrompt(description.toStdString());
        }));
        this->prompt = nullptr;
    }
    std::string lastCompletion()
    {
        db::Recordset tests(*this->database, db::Source::TestSummary);
        if (tests.recordCount() == 0)
            return "no record";
        tests.moveLast();
        return tests.value("Test_Completion").toString().toStdString();
    }
    // The last test's verdict as a person reads it: pass_fail, with the note
    // kept beside it in its place where the test gave none.
    std::string lastVerdict()
    {
        db::Recordset tests(*this->database, db::Source::TestSummary);
        tests.moveLast();
        const QVariant verdict = tests.value("pass_fail");
        const auto notes = this->rows(db::Source::ResultNote);
        if (!verdict.isNull())
            return verdict.toString().toStdString() + (notes.empty() ? "" : ". " + notes.back()[1]);
        return notes.empty() ? "no verdict" : notes.back()[1];
    }
    // The run's one test was recorded as aborted: its record, its one
    // output.dat line; the unattended run goes no further.
    void expectRecordedAborted()
    {
        EXPECT_EQ(lastCompletion(), "Aborted");
        const std::string lines = this->outputDat();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_TRUE(lines.ends_with("Aborted\r\n")) << lines;
        EXPECT_EQ(this->rows(db::Source::TestSummary).size(), 1u);
    }
    // The one prompt came, showing `shown`, and nobody answered it; the
    // test's records were complete before it.
    void expectRecordedAbortedBeforeTheOnePrompt(const std::string& shown)
    {
        ASSERT_EQ(atPrompt.size(), 1u);
        EXPECT_EQ(atPrompt[0].prompt, shown);
        EXPECT_EQ(atPrompt[0].completion, "Aborted") << "the record was complete before the prompt";
        EXPECT_TRUE(atPrompt[0].outputDat.ends_with("Aborted\r\n")) << atPrompt[0].outputDat;
    }

    std::vector<AtThePrompt> atPrompt;
};

// The name of a case whose prompt the operator answers, or nobody.
std::string answeredOrNot(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "answered" : "unanswered";
}

// An error inside the analysis of a block (here the memory runs out as the
// window is drawn) ends the program with "Error in DLL": the test is
// recorded as aborted first, whether the operator answers the message or
// nobody does.
class ErrorInAnalysisTest : public EndingTest<LiveRunTest>, public ::testing::WithParamInterface<bool> {};

TEST_P(ErrorInAnalysisTest, RecordsTheTestAsAbortedBeforeTheProgramEnds)
{
    const bool answered = GetParam();
    acceptSetup(0, 0.5f);
    openTwoCommandGroups();
    int displays = 0;
    host.onDisplayData = [&] {
        if (++displays == 3)
            throw std::bad_alloc();
    };
    if (answered)
        prompt->answer(PromptAnswer::Ok);
    else
        nobodyAnswers();
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    const std::string told = "std::bad_alloc\nThe program will exit.";
    if (answered) {
        EXPECT_THROW(ticksToTheEnd(), ProgramEndRequested);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].title.toStdString(), "Error in DLL");
        EXPECT_EQ(prompt->records()[0].text.toStdString(), told);
    } else {
        EXPECT_THROW(ticksToTheEnd(), UnexpectedPrompt);
        expectRecordedAbortedBeforeTheOnePrompt("message \"Error in DLL\": \"" + told + "\"");
    }
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_FALSE(run->runState().SessionOpen);
    EXPECT_EQ(lastVerdict(), "No verdict: the test was aborted.");
    expectRecordedAborted();
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorInAnalysisTest, ::testing::Bool(), answeredOrNot);

#if defined(__SANITIZE_ADDRESS__)
#define HARLO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARLO_ADDRESS_SANITIZER 1
#endif
#endif

// The memory runs out as the test starts (as under ulimit -v): the recall
// rings of the test (27 MB) find no room. The test ends aborted, the
// operator is told once why, once its record is complete, and the
// unattended run goes no further.
using NoMemoryTest = EndingTest<LiveRunTest>;

TEST_F(NoMemoryTest, ATestWithoutMemoryAsItStartsEndsAbortedAndSaysWhy)
{
#ifdef HARLO_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator holds its address space from the start";
#endif
    acceptSetup(0, 0.5f);
    openTwoCommandGroups();
    prompt->answer(PromptAnswer::Ok);
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    // The countdown, to its last second.
    for (int tick = 0; host.statusText(1) != "0 seconds before start..."; ++tick) {
        ASSERT_LT(tick, 100) << "the countdown does not end";
        clock.advance(250);
        run->AD_timer_tick();
    }
    {
        // The tick that starts the acquisition finds room for little more
        // than the trend history it holds, not for the rings.
        const AddressSpaceLimit memory(8 << 20);
        clock.advance(250);
        run->AD_timer_tick();
    }
    ticksToTheEnd();

    const std::string told = "The test was stopped: there is not enough memory.";
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.toStdString(), told);
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_FALSE(run->runState().SessionOpen);
    EXPECT_FALSE(run->acquisitionDue());
    EXPECT_EQ(lastVerdict(), told);
    expectRecordedAborted();
    EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed);
}

// The source on the GPIB bus stops listening during the test: the end of
// the test finds it gone (its front panel cannot be handed back) and asks
// Retry or Cancel. The test, whose source nobody can vouch for, is recorded
// as aborted before that question, whether it is answered or not, and the
// unattended run goes no further.
class GpibSourceGoneTest : public EndingTest<SourcedRunTest>, public ::testing::WithParamInterface<bool> {};

TEST_P(GpibSourceGoneTest, TheTestIsRecordedAbortedBeforeTheQuestion)
{
    const bool answered = GetParam();
    acceptSetup(0, 0.1f, 2);
    openTwoCommandGroups();
    if (answered)
        prompt->answer(PromptAnswer::Cancel);
    else
        nobodyAnswers();
    const BlockQueue& queue = acquisition->objAD().queue;
    bool gone = false;
    events.onPump = [&](int) {
        if (!gone && queue.BlockCounter >= 5) {
            bus.attach(5, nullptr);
            gone = true;
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    const std::string question =
        "Error finding all listeners.\r\nibsta = &H8100 < ERR CMPL>\r\niberr = ENOL <No Listener>\r\nibcnt = 0x0";
    if (answered) {
        ticksToTheEnd();
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::RetryCancel);
        EXPECT_EQ(prompt->records()[0].text.toStdString(), question);
        EXPECT_TRUE(link.SourceAborted) << "Cancel cuts the source off";
        EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed);
    } else {
        EXPECT_THROW(ticksToTheEnd(), UnexpectedPrompt);
        expectRecordedAbortedBeforeTheOnePrompt("message \"HARLO ZARN Source Control\": \"" + question + "\"");
    }
    ASSERT_TRUE(gone);
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_EQ(lastVerdict(), "No verdict: the test was aborted.");
    expectRecordedAborted();
}

INSTANTIATE_TEST_SUITE_P(Cases, GpibSourceGoneTest, ::testing::Bool(), answeredOrNot);

} // namespace
} // namespace harlo::testing
