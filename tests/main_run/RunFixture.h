#pragma once

#include "AD_Process.h"
#include "AppState.h"
#include "Clock.h"
#include "FakeRunHost.h"
#include "FakeSessionLibrary.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "SetupState.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harlo::testing {

// A live test's analysis with the library, the windows, the clock and the
// message boxes replaced: the session is open, the state machine only
// records the states it is told and takes "Aborted" as the real one does
// (status 7, session closed).
class RunFixture : public ::testing::Test {
protected:
    RunFixture()
    {
        Clock::install(&clock);
        Prompt::install(std::unique_ptr<Prompt>(prompt));
        ProgramEnd::install(throwProgramEndRequested);
        app.ProductCaption = "HARLO ZARNL";
        app.TestStatus = 5;
        app.DisplayRate = 1;
        app.RecallSize = RecallRings::Length;
        app.setup.test_cat = HARLO_TEST_HARMONICS;
        app.setup.save_code = 3;
        app.setup.window_cycles = 10;
        run.SessionOpen = true;
        library.open = true;
        process.set_test_state = [this](const std::string& state) {
            states.push_back(state);
            if (state == "Aborted") {
                app.TestStatus = 7;
                process.termination();
            }
        };
    }
    ~RunFixture() override
    {
        Clock::install(nullptr);
        Prompt::install(nullptr);
        ProgramEnd::install(nullptr);
    }

    // The messages shown so far, as "title|text".
    std::vector<std::string> messages() const
    {
        std::vector<std::string> shown;
        for (const ScriptedPrompt::Record& record : prompt->records())
            shown.push_back((record.title + "|" + record.text).toStdString());
        return shown;
    }

    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", folder.path().string()};
    VirtualClock clock{1000};
    ScriptedPrompt* prompt = new ScriptedPrompt;
    AppState app;
    SetupState setupState;
    RunState run;
    FakeSessionLibrary library;
    FakeRunHost host;
    AD_Process process{app, setupState, run, library, host};
    std::vector<std::string> states;
    AnalysisRecords& records = *run.records;
};

} // namespace harlo::testing
