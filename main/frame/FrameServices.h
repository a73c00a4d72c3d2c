#pragma once

#include "AcquisitionServices.h"
#include "AnalysisLibrary.h"
#include "HelpViewer.h"
#include "ProcessLauncher.h"
#include "SetupServices.h"
#include "SourceServices.h"
#include "TestDatabase.h"
#include "TestWindowServices.h"

#include <memory>

namespace harlo {

// The services of the other subsystems that the frame calls. main.cpp fills
// them.
struct FrameServices {
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<AcquisitionServices> acquisition;
    std::unique_ptr<SourceServices> source;
    std::unique_ptr<TestWindowServices> testWindows;
    std::unique_ptr<SetupServices> setup;
    std::unique_ptr<HelpViewer> help;
    std::unique_ptr<AnalysisLibrary> analysis;
    // Other programs and the desktop: the report's viewing and printing.
    std::unique_ptr<ProcessLauncher> launcher;
};

} // namespace harlo
