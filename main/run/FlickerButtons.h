#pragma once

#include "RunContext.h"

#include <functional>
#include <optional>
#include <string>

namespace harlo {

// What Start and Stop do in the flicker window beyond the state machine:
// the operator sequence of the inrush-current and 24 x dmax tests with its
// prompt window, the source's programmable impedance, and the end of an
// unattended run that a Stop aborts.
class FlickerButtons {
public:
    explicit FlickerButtons(RunContext& run) : run_(run) {}

    std::function<void(const std::string& state)> set_test_state;
    // The source's programmable impedance switched off after a live test
    // that used it; the next test identifies the source again.
    std::function<void()> impedanceOff;

    // Before Start prepares the test: the operator sequence starts again
    // from its first step.
    void resetSequence();
    // After "Started": the prompt window of a stepped live test, hidden for
    // a replay; every live test leaves the impedance for File > Close to
    // switch off.
    void started();
    // Stop: a stepped test whose sequence has finished is completed, any
    // other test aborted. An unattended run that a Stop aborts ends the
    // program through the main window's close.
    void Stop();

    // The prompt window's caption for the setup's stepped test; nothing
    // when the test is not one.
    static std::optional<std::string> promptCaption(const RunState& state);

    static constexpr const char* PromptText = "\nPlease follow operator prompts carefully...";
    static constexpr const char* AbortText = "Program will be aborted.";

private:
    bool stepped() const;
    void showPrompt(const std::string& caption);

    RunContext& run_;
};

} // namespace harlo
