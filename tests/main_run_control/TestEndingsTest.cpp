// Live tests that cannot run to their end, in virtual time: the analysis
// fails, the memory runs out as the test starts, the source on the GPIB bus
// stops listening or answering, the card stops the test. Each test of an unattended run is recorded as aborted
// (its Test_summary record, its output.dat line) before anyone is asked to
// read why, so that a message nobody answers, at which the program ends,
// loses no record.

#include "AddressSpaceLimit.h"
#include "JudgedWindows.h"
#include "ProgramEnd.h"
#include "SourcedRunFixture.h"

#include <QCoreApplication>
#include <algorithm>
#include <csignal>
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
        Prompt::install(std::make_unique<ScriptedPrompt>([this](const QString& why) {
            atPrompt.push_back({why.toStdString(), lastCompletion(), this->outputDat()});
            throw UnexpectedPrompt(why.toStdString());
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
        EXPECT_EQ(atPrompt[0].prompt, "no answer for the prompt " + shown);
        EXPECT_EQ(atPrompt[0].completion, "Aborted") << "the record was complete before the prompt";
        EXPECT_TRUE(atPrompt[0].outputDat.ends_with("Aborted\r\n")) << atPrompt[0].outputDat;
    }

    // The last test's record and lines were completed as `completion`.
    void expectRecorded(const std::string& completion)
    {
        EXPECT_EQ(lastCompletion(), completion);
        EXPECT_EQ(this->rows(db::Source::TestSummary).size(), 1u);
        if (this->app.Interactive)
            return;
        const std::string lines = this->outputDat();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_EQ(lines.ends_with("Aborted\r\n"), completion == "Aborted") << lines;
    }

    std::vector<AtThePrompt> atPrompt;
};

// Answers every message with its first button that asks for nothing more
// (Ok, Cancel, No), noting what the records said when it came.
class NotingPrompt final : public Prompt {
public:
    explicit NotingPrompt(std::function<AtThePrompt(const QString&)> note) : note_(std::move(note)) {}
    std::vector<AtThePrompt> seen;

protected:
    PromptAnswer showMessage(const QString& title, const QString& text, PromptButtons buttons, PromptIcon,
                             std::optional<PromptAnswer>) override
    {
        seen.push_back(note_(title + ": " + text));
        return NobodyAnswers::answerFor(buttons);
    }
    std::optional<QString> askInput(const QString&, const QString&, const QString&) override { return {}; }
    QString askOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString askSaveFileName(const QString&, const QString&, const QString&) override { return {}; }

private:
    std::function<AtThePrompt(const QString&)> note_;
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
    EXPECT_EQ(lastVerdict(), "No verdict: the test was aborted. Error in DLL: std::bad_alloc");
    expectRecordedAborted();
    EXPECT_EQ(host.timer1, 0) << "no command group starts while the message is open";
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorInAnalysisTest, ::testing::Bool(), answeredOrNot);

// The name of a case where an operator sits at the program, or none.
std::string attendedOrNot(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "attended" : "unattended";
}

// A signal ends the program while a test runs whose source on the GPIB bus
// has just gone. The test is recorded as aborted first; only then is the
// source handed back, which fails and asks Retry or Cancel. An operator who
// sits at the program sees that question and the program's other messages;
// where nobody sits, they are written to standard error. The program ends
// with 128 + the signal's number and says which test it recorded.
class SignalWithTheSourceGoneTest : public EndingTest<SourcedRunTest>, public ::testing::WithParamInterface<bool> {};

TEST_P(SignalWithTheSourceGoneTest, TheTestIsRecordedBeforeTheSourceIsAsked)
{
    const bool attended = GetParam();
    acceptSetup(0, 0.5f, 2);
    app.Interactive = attended;
    if (!attended)
        openTwoCommandGroups();
    auto noting = std::make_unique<NotingPrompt>([this](const QString& shown) {
        return AtThePrompt{shown.toStdString(), lastCompletion(), outputDat()};
    });
    NotingPrompt& seen = *noting;
    Prompt::install(std::move(noting));
    const BlockQueue& queue = acquisition->objAD().queue;
    std::string written;
    int code = -1;
    bool signalled = false;
    events.onPump = [&](int) {
        if (!signalled && queue.BlockCounter >= 5) {
            signalled = true;
            bus.attach(5, nullptr);
            written = endBySignal(SIGTERM, code);
            throw ProgramEndRequested(code);
        }
    };
    if (attended)
        run->Start();
    else
        ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    EXPECT_THROW(ticksToTheEnd(), ProgramEndRequested);

    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_NE(written.find(": ended by SIGTERM; test 1 was running and is recorded as aborted.\n"), std::string::npos)
        << written;
    expectRecorded("Aborted");
    if (attended) {
        ASSERT_FALSE(seen.seen.empty()) << written << outputDat();
        EXPECT_NE(seen.seen[0].prompt.find("Error finding all listeners"), std::string::npos) << seen.seen[0].prompt;
        for (const AtThePrompt& at : seen.seen)
            EXPECT_EQ(at.completion, "Aborted") << "the record was complete before " << at.prompt;
        EXPECT_EQ(written.find("nobody can answer"), std::string::npos) << written;
    } else {
        EXPECT_TRUE(seen.seen.empty());
        EXPECT_NE(written.find("Error finding all listeners"), std::string::npos) << written;
        EXPECT_NE(written.find("nobody can answer: the program is ending"), std::string::npos) << written;
    }
    EXPECT_EQ(host.timer1, 0) << "no command group follows an end of the program";
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalWithTheSourceGoneTest, ::testing::Bool(), attendedOrNot);

// Two signals a few milliseconds apart (a terminal's Ctrl-C under timeout):
// the second cuts only the waits on the source, so the test is recorded in
// full, and the source is still handed back and switched off, without the
// pauses of the link.
using TwoSignalsTest = EndingTest<SourcedRunTest>;

TEST_F(TwoSignalsTest, TheSecondCutsTheWaitsOnTheSourceNeverTheRecords)
{
    acceptSetup(0, 0.5f, 2);
    openTwoCommandGroups();
    const BlockQueue& queue = acquisition->objAD().queue;
    std::string written;
    int code = -1;
    uint32_t endedAt = 0;
    uint32_t closedAt = 0;
    bool signalled = false;
    events.onPump = [&](int) {
        if (!signalled && queue.BlockCounter >= 5) {
            signalled = true;
            const std::size_t before = received().size();
            endedAt = clock.tickCount();
            ProgramEnd::cutOutsideWaits();
            written = endBySignal(SIGINT, code);
            closedAt = clock.tickCount();
            const auto all = received();
            EXPECT_NE(std::find(all.begin() + std::ptrdiff_t(before), all.end(), "outp 0"), all.end())
                << "the source is switched off as at every end";
            throw ProgramEndRequested(code);
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    EXPECT_THROW(ticksToTheEnd(), ProgramEndRequested);
    EXPECT_EQ(code, 128 + SIGINT);
    EXPECT_NE(written.find(": ended by SIGINT; test 1 was running and is recorded as aborted.\n"), std::string::npos)
        << written;
    expectRecorded("Aborted");
    EXPECT_EQ(rows(db::Source::HarmonicsSummary).size(), 39u);
    // The link waits 70 ms before each command on the bus.
    EXPECT_LT(closedAt - endedAt, 70u) << "the end waited on the source";
}

// A signal while the test's own end talks to the source (its session is
// closed, its records not yet written; here the end switches the source off
// and asks it for its output): the end's records are written as that end
// writes them, and the program says so. The question the signal cut has no
// answer, and nobody can vouch for the source: the test ends aborted, with
// what it measured.
using SignalDuringTheEndTest = EndingTest<SourcedRunTest>;

TEST_F(SignalDuringTheEndTest, TheEndUnderWayIsRecordedAsItWouldHaveBeen)
{
    acceptSetup(0, 0.1f, 2);
    openTwoCommandGroups();
    std::string written;
    int code = -1;
    bool signalled = false;
    events.onPump = [&](int) {
        if (!signalled && app.TestStatus == 6 && !run->runState().SessionOpen) {
            signalled = true;
            ASSERT_EQ(lastCompletion(), "") << "the record is still open";
            written = endBySignal(SIGTERM, code);
            throw ProgramEndRequested(code);
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    EXPECT_THROW(ticksToTheEnd(), ProgramEndRequested);
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_NE(written.find(": ended by SIGTERM; test 1 was ending and is recorded as aborted.\n"),
              std::string::npos)
        << written;
    expectRecorded("Aborted");
    EXPECT_EQ(lastVerdict(), "No verdict: the test was aborted.");
    EXPECT_TRUE(outputDat().starts_with(" 1            50.00         5.18")) << outputDat();
    EXPECT_EQ(rows(db::Source::HarmonicsSummary).size(), 39u);
    EXPECT_EQ(host.timer1, 0) << "no command group follows an end of the program";
}

// The card goes during a test: its error ends the program, and as the
// closing stops the card, that fails too. The second error cuts the
// closing short, which records the test without the card; the first error
// is the message shown, once the records are complete.
class CardGoneTest : public EndingTest<LiveRunTest> {
protected:
    void writeSimCard() override
    {
        LiveRunTest::writeSimCard();
        std::ofstream(Paths::inProgram(Paths::SimCardFile), std::ios::app)
            << "\n[faults]\ngone_after_ms = 2000\nfail_status = -88709\n";
    }
};

TEST_F(CardGoneTest, TheTestIsRecordedAndTheFirstErrorIsShown)
{
    acceptSetup(0, 0.5f);
    openTwoCommandGroups();
    prompt->answer(PromptAnswer::Ok);
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ::testing::internal::CaptureStderr();
    int code = -1;
    try {
        ticksToTheEnd();
    } catch (const ProgramEndRequested& ended) {
        code = ended.exitCode();
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, ExitFailed);
    ASSERT_EQ(prompt->records().size(), 1u) << written;
    EXPECT_TRUE(prompt->records()[0].text.startsWith("DAQmx error code = -88709")) << prompt->records()[0].text.toStdString();
    EXPECT_NE(written.find("DAQmx error code = -88709"), std::string::npos) << "the closing's own error is written out";
    EXPECT_EQ(app.TestStatus, 7);
    expectRecorded("Aborted");
    // The first error's message, its two lines joined.
    EXPECT_EQ(lastVerdict(), "No verdict: the test was aborted. DAQmx error code = -88709 Error message = Error "
                             "-88709 of the simulated device.");
    // The card went before the test's first window: no row of statistics.
    ASSERT_EQ(run->records().output.windows_analysed, 0.0f);
    EXPECT_TRUE(rows(db::Source::HarmonicsSummary).empty());
}

#if defined(__SANITIZE_ADDRESS__)
#define HARLO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARLO_ADDRESS_SANITIZER 1
#endif
#endif

// The memory runs out as the test starts (as under ulimit -v): the recall
// rings of the test (32 MB) find no room. The test ends aborted and gives
// back what it held; the operator is told once why, once its record is
// complete, and the unattended run goes no further. Where what is left is
// still too little to draw the windows again, nothing is drawn: the message
// is written out and the program ends, saying why.
class NoMemoryTest : public EndingTest<LiveRunTest>, public ::testing::WithParamInterface<bool> {};

TEST_P(NoMemoryTest, ATestWithoutMemoryAsItStartsEndsAbortedAndSaysWhy)
{
#ifdef HARLO_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator holds its address space from the start";
#endif
    const bool enoughLeft = GetParam();
    acceptSetup(0, 0.5f);
    openTwoCommandGroups();
    if (enoughLeft)
        prompt->answer(PromptAnswer::Ok);
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    // The countdown, to its last second.
    for (int tick = 0; host.statusText(1) != "0 seconds before start..."; ++tick) {
        ASSERT_LT(tick, 100) << "the countdown does not end";
        clock.advance(250);
        run->AD_timer_tick();
    }
    ::testing::internal::CaptureStderr();
    int code = -1;
    {
        // The tick that starts the acquisition finds room for the trend
        // history it holds and its blocks, not for the rings; what is left
        // after the test is enough to draw the windows again or not.
        const AddressSpaceLimit memory(enoughLeft ? 24 << 20 : 8 << 20);
        clock.advance(250);
        try {
            run->AD_timer_tick();
        } catch (const ProgramEndRequested& ended) {
            code = ended.exitCode();
        }
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    ticksToTheEnd();

    const std::string told = "The test was stopped: there is not enough memory.";
    if (enoughLeft) {
        EXPECT_EQ(code, -1) << "the program goes on";
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].text.toStdString(), told);
        EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed);
    } else {
        EXPECT_EQ(code, ExitFailed);
        EXPECT_TRUE(prompt->records().empty()) << "no window is drawn";
        EXPECT_NE(written.find(told), std::string::npos) << written;
        EXPECT_NE(written.find(": the program cannot go on: there is not enough memory to draw its windows.\n"),
                  std::string::npos)
            << written;
    }
    EXPECT_TRUE(run->runState().recall.RecallStore.empty() && run->runState().recall.RecallWaves.empty())
        << "the test gave back its rings";
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_FALSE(run->runState().SessionOpen);
    EXPECT_FALSE(run->acquisitionDue());
    EXPECT_EQ(lastVerdict(), told);
    expectRecordedAborted();
}

// The name of a case where what is left lets the program go on, or not.
std::string memoryLeftOrNot(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "enough_left" : "too_little_left";
}

INSTANTIATE_TEST_SUITE_P(Cases, NoMemoryTest, ::testing::Bool(), memoryLeftOrNot);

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
    EXPECT_EQ(lastVerdict(), "No verdict: the test was aborted. Error finding all listeners. ibsta = &H8100 < ERR "
                             "CMPL> iberr = ENOL <No Listener> ibcnt = 0x0")
        << "the note says why, on one line";
    expectRecordedAborted();
}

INSTANTIATE_TEST_SUITE_P(Cases, GpibSourceGoneTest, ::testing::Bool(), answeredOrNot);

// The source on the GPIB bus stops answering during the test: the end of
// the test asks it for its output and gets no answer. The test is recorded
// as aborted, its note giving the whole message that says so, its lines
// joined, whether the operator answers the message, nobody does, or a run
// from a command file tells nobody.
struct SilentSource {
    const char* what;
    bool told;
    bool answered;
};

class SilentSourceTest : public EndingTest<SourcedRunTest>, public ::testing::WithParamInterface<SilentSource> {};

TEST_P(SilentSourceTest, TheNoteGivesTheWholeMessage)
{
    const SilentSource& c = GetParam();
    acceptSetup(0, 0.1f, 2);
    openTwoCommandGroups();
    sourceState.Interactive = c.told;
    if (c.told && c.answered)
        prompt->answer(PromptAnswer::Ok);
    else if (c.told)
        nobodyAnswers();
    const BlockQueue& queue = acquisition->objAD().queue;
    bool silent = false;
    events.onPump = [&](int) {
        if (!silent && queue.BlockCounter >= 5) {
            instrument.source().personality().silent = true;
            silent = true;
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    const std::string told =
        "Source control failure.  Please check.\r\nThe link to the source at GPIB address 5 stopped answering.";
    if (c.told && !c.answered) {
        EXPECT_THROW(ticksToTheEnd(), UnexpectedPrompt);
        expectRecordedAbortedBeforeTheOnePrompt("message \"HARLO ZARN Source Control\": \"" + told + "\"");
    } else {
        ticksToTheEnd();
        ASSERT_EQ(prompt->records().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(prompt->records()[0].text.toStdString(), told);
        }
        EXPECT_EQ(run->start_click(), TestRun::CommandStep::Failed);
    }
    ASSERT_TRUE(silent);
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_EQ(lastVerdict(), "No verdict: the test was aborted. Source control failure.  Please check. The link to "
                             "the source at GPIB address 5 stopped answering.");
    expectRecordedAborted();
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentSourceTest,
                         ::testing::Values(SilentSource {"answered", true, true},
                                           SilentSource {"unanswered", true, false},
                                           SilentSource {"told_nobody", false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// The card stops a test of an unattended run: a DATAQ card whose scan never
// starts (its start reports no error), or whose ring is not read in time an
// eleventh time. The test is recorded as aborted, its note giving the
// message, before the message is shown: nobody answers it (the run ends
// there), or a signal ends the program while it is up.
struct CardStop {
    const char* what;
    bool scanStarts;
    const char* told;
    bool signalled; // else nobody answers
};

class CardStopTest : public EndingTest<LiveRunTest>, public ::testing::WithParamInterface<CardStop> {
protected:
    std::string cardWord() const override { return "NI"; }
    int32_t expectedCard() const override { return DataqCard; }
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DATAQ\nserial = 48879\nbase_clock = 16000000\n"
               "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = 5\n"
            << (GetParam().scanStarts ? "" : "[faults]\nfail_call = di_start_scan\nfail_status = 0\n");
    }
};

TEST_P(CardStopTest, TheTestsNoteGivesTheMessageWhateverBecomesOfIt)
{
    const CardStop& c = GetParam();
    acceptSetup(0, 1.0f);
    openTwoCommandGroups();
    // The analysis of every third block takes longer than the card's ring
    // lasts.
    int displays = 0;
    host.onDisplayData = [&] {
        const AcquisitionParameters& p = acquisition->objAD().parameters();
        if (++displays % 3 == 0)
            clock.advance(uint32_t(p.RingSize / (p.ChannelCount * double(p.SampleRate) * 0.001)) + 50);
    };
    std::string written;
    int code = -1;
    if (c.signalled) {
        Prompt::install(std::make_unique<NotingPrompt>([&](const QString& shown) -> AtThePrompt {
            atPrompt.push_back({shown.toStdString(), lastCompletion(), outputDat()});
            written = endBySignal(SIGTERM, code);
            throw ProgramEndRequested(code);
        }));
        prompt = nullptr;
    } else {
        nobodyAnswers();
    }
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    if (c.signalled) {
        EXPECT_THROW(ticksToTheEnd(), ProgramEndRequested);
        EXPECT_EQ(code, 128 + SIGTERM);
        EXPECT_NE(written.find(": ended by SIGTERM."), std::string::npos) << written;
        ASSERT_EQ(atPrompt.size(), 1u);
        EXPECT_EQ(atPrompt[0].prompt, QCoreApplication::applicationName().toStdString() + ": " + c.told);
        EXPECT_EQ(atPrompt[0].completion, "Aborted") << "the record was complete before the message";
    } else {
        EXPECT_THROW(ticksToTheEnd(), UnexpectedPrompt);
        expectRecordedAbortedBeforeTheOnePrompt("message \"" + QCoreApplication::applicationName().toStdString()
                                                + "\": \"" + c.told + "\"");
    }
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_EQ(lastVerdict(), std::string("No verdict: the test was aborted. ") + c.told);
    expectRecordedAborted();
    EXPECT_EQ(host.timer1, 0) << "no command group starts while the message is open";
    if (c.scanStarts) {
        // The data file keeps every window its save decision keeps up to
        // the last the test judged before the card stopped, an odd one
        // that the decision does not keep, and that last one.
        const int32_t last = run->records().output.window_no;
        EXPECT_EQ(std::abs(last % 2), 1) << "the last window, " << last;
        EXPECT_EQ(storedWindowsEndingWithTheJudgedOne(app.DataFileName, run->records().output, outputDat()),
                  windowsAMinuteKeeps(last));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardStopTest,
    ::testing::Values(
        CardStop {"scan_never_starts_unanswered", false,
                  "A/D error: the card delivered no samples. The test is aborted.", false},
        CardStop {"scan_never_starts_signalled", false,
                  "A/D error: the card delivered no samples. The test is aborted.", true},
        CardStop {"gap_count_unanswered", true,
                  "Gap count exceeded: the card's buffer was not read in time more than 10 times. The test is "
                  "aborted.",
                  false},
        CardStop {"gap_count_signalled", true,
                  "Gap count exceeded: the card's buffer was not read in time more than 10 times. The test is "
                  "aborted.",
                  true}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace harlo::testing
