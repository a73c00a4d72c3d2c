#include "TestStepSequencer.h"

#include "AD_Process.h"
#include "AcquisitionSetup.h"
#include "AcquisitionTimer.h"
#include "AcquisitionWindow.h"
#include "AppState.h"
#include "EventPump.h"
#include "HeldMessages.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "RunState.h"

#include <QString>
#include <cstdio>
#include <exception>

namespace harlo {
namespace {

// Events are let through after every fifth block queued, and whenever the
// queue is empty.
constexpr int64_t EventsEveryBlocks = 5;

bool flicker(const setup_struct& setup) { return setup.test_cat >= 2; }

} // namespace

int32_t TestStepSequencer::DllTime() const { return run_.DllTime; }
int32_t TestStepSequencer::DisplayTime() const { return run_.DisplayTime; }

bool TestStepSequencer::operatorProcedure() const
{
    return flicker(app_.setup) && AcquisitionSetup::from(app_.setup, 0).inrushOrDmax();
}

int16_t TestStepSequencer::RunTestStep(int16_t wait, AcquisitionWindow& window)
{
    host_.placeInstructionWindow();
    host_.setCurrentReadingVisible(AcquisitionSetup::from(app_.setup, 0).inrushOrDmax());
    for (;;) {
        int16_t result = 0;
        if (queue_.BlocksQueued > queue_.BlocksProcessed) {
            if (analyseNextBlock(window) == -1)
                return -1;
        } else {
            EventPump::instance().pump();
        }
        if (queue_.BlocksProcessed == queue_.BlocksQueued && !window.AD_timer().Enabled()) {
            endOfRun();
            result = -1;
        }
        if (wait == 0 || result == -1)
            return result;
    }
}

int16_t TestStepSequencer::analyseNextBlock(AcquisitionWindow& window)
{
    if (!run_.SessionOpen) {
        dropQueuedBlocks();
        return 0;
    }
    if (queue_.BlocksProcessed == 0)
        run_.procedures.reset(); // the first block of a test
    QueuedBlock& block = queue_.slot(queue_.BlocksProcessed);
    host_.setMonitorText(6, std::to_string(queue_.backlog()));
    run_.records->input = {block.time_stamp, block.samples, block.hour, block.minute, block.second, 0};
    runProcedures();

    const int32_t r = process_.compute(block.data.data(), queue_.next_tick, queue_.BlockCounter);
    if (r == -1) {
        // Shown once the aborted test is recorded.
        const HeldMessages held;
        const std::string told =
            "Signal too weak or frequency too low! Please check the system and the cables.";
        Prompt::instance().message(QString::fromStdString(app_.ProductCaption), QString::fromStdString(told));
        run_.noteStopCause(told);
        window.AD_timer().setEnabled(false);
        dropQueuedBlocks();
        if (set_test_state)
            set_test_state("Aborted");
        return -1;
    }
    // Each block is handed once: a late one has been analysed and counted
    // like any other, and handing its slot again would count it twice.
    if (r == 0)
        host_.addMonitorLine("process aborted: queue=" + std::to_string(queue_.BlocksProcessed));
    ++queue_.BlocksProcessed;
    host_.setMonitorText(7, std::to_string(queue_.BlocksProcessed));
    host_.setMonitorText(8, std::to_string(queue_.BlocksQueued));
    if (!run_.SessionOpen)
        dropQueuedBlocks(); // the block ended the test
    if (queue_.BlockCounter % EventsEveryBlocks == 0)
        EventPump::instance().pump();
    return 0;
}

void TestStepSequencer::runProcedures()
{
    const AcquisitionSetup options = AcquisitionSetup::from(app_.setup, 0);
    if (!flicker(app_.setup) || !options.inrushOrDmax())
        return;
    AnalysisRecords& records = *run_.records;
    StepProcedures::Context context{records.output_f,
                                    static_cast<int32_t>(app_.ini.misc[HARLO_MISC_SETTLE_BLOCKS]),
                                    app_.setup.rated_value,
                                    app_.defaults.Dmax24Delay,
                                    app_.ProductCaption,
                                    app_.TestStatus,
                                    host_};
    // The instruction window is no reason to lose a block: its errors are
    // noted and the block is analysed.
    try {
        if (options.InrushTest == 1)
            run_.procedures.inrush(context);
        if (options.Dmax24Test == 1 && records.output_f.dmax_step_no < 26)
            run_.procedures.dmax24(context);
    } catch (const std::exception& error) {
        host_.addMonitorLine(error.what());
    }
}

void TestStepSequencer::endOfRun()
{
    if (app_.TestStatus == 2) {
        process_.getting_fixed_values();
        if (process_.FixedAccepted) {
            app_.TestStatus = 3;
            host_.setStatusText(1, "Fixed values obtained.  Ready for the test.");
        }
        if (finish_test)
            finish_test("For fixed values");
        return;
    }
    if (app_.TestStatus == AppState::TestAborted || !set_test_state)
        return;
    if (!operatorProcedure()) {
        set_test_state("Completed");
        return;
    }
    // The inrush and 24 x dmax procedures end at the operator's Stop. An
    // unattended run has no operator: its procedure ends at its set duration
    // as that Stop would end it then, completed only once every step was
    // made, aborted otherwise.
    if (app_.Interactive)
        return;
    if (app_.TestStatus == StepProcedures::SequenceFinished) {
        set_test_state("Completed");
        return;
    }
    const int32_t number = app_.CurrentTestNum;
    set_test_state("Aborted");
    // Where an operator's Stop would have said so, nobody reads a window:
    // the run ends with 1, and standard error says why.
    const bool inrush = AcquisitionSetup::from(app_.setup, 0).InrushTest == 1;
    std::fprintf(stderr,
                 "%s: test %d is recorded as aborted: its %s procedure had not made its last step when its set "
                 "duration ended (nobody switches the equipment on in a run from a command file).\n",
                 ProgramInfo::Title, static_cast<int>(number), inrush ? "inrush-current" : "24 x dmax");
    std::fflush(stderr);
}

} // namespace harlo
