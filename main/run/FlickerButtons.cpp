#include "FlickerButtons.h"

#include "AppState.h"
#include "ExitCodes.h"
#include "ProgramInfo.h"
#include "StepProcedures.h"

namespace harlo {

std::optional<std::string> FlickerButtons::promptCaption(const RunState& state)
{
    const std::string title = ProgramInfo::Title;
    if (state.Dmax24Test == 1)
        return title + " - 24 x dmax Test";
    if (state.InrushTest == 1)
        return title + " - InRush Current Test";
    return std::nullopt;
}

bool FlickerButtons::stepped() const { return promptCaption(run_.state).has_value(); }

void FlickerButtons::resetSequence()
{
    harlo_output_f& output = run_.records().output_f;
    output.analysed_count = 0;
    output.dmax_step_no = 0;
}

void FlickerButtons::started()
{
    if (!run_.live()) {
        run_.host.hideInstructionWindow();
        return;
    }
    if (const std::optional<std::string> caption = promptCaption(run_.state))
        showPrompt(*caption);
    run_.app.FlickerImpedanceOn = true;
}

// The window is made anew for each test, so nothing of the last one shows.
void FlickerButtons::showPrompt(const std::string& caption)
{
    run_.host.unloadInstructionWindow();
    run_.host.placeInstructionWindow();
    run_.host.setInstruction(PromptText);
    run_.host.showInstruction(caption);
}

void FlickerButtons::Stop()
{
    const bool completed = stepped() && run_.app.TestStatus == StepProcedures::SequenceFinished;
    run_.host.unloadInstructionWindow();
    set_test_state(completed ? "Completed" : "Aborted");
    if (!completed && !run_.app.Interactive) {
        // The main window's close unloads the windows and switches the
        // impedance off, which ending at once would leave on.
        run_.frame.showMessage(AbortText);
        run_.frame.closeProgram(ExitFailed);
        return;
    }
    impedanceOff();
}

} // namespace harlo
