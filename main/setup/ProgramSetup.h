#pragma once

#include "SetupServices.h"

#include <memory>

namespace harlo {

struct AppState;
struct FrameServices;

// The test setup of the running program, with its Qt dialogs in the main
// window and its neighbours in the program. startedWithSetupFile: the
// command line named a setup file.
std::unique_ptr<SetupServices> makeProgramSetup(AppState& app, FrameServices& services, bool startedWithSetupFile);

} // namespace harlo
