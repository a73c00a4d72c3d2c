#pragma once

#include "ProgramEnd.h"
#include "Prompt.h"

#include <gtest/gtest.h>
#include <memory>

namespace harlo::testing {

// Prompts are answered from a script and the end of the program is thrown,
// so that a test can see both.
class AcquisitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
        ProgramEnd::install(throwProgramEndRequested);
    }
    void TearDown() override
    {
        ProgramEnd::install(nullptr);
        Prompt::install(nullptr);
    }

    ScriptedPrompt* prompt = nullptr;
};

} // namespace harlo::testing
