#include "AcquisitionService.h"
#include "AppState.h"
#include "FrameServices.h"
#include "NotYetAvailable.h"
#include "Program.h"
#include "ProgramSetup.h"
#include "SqliteTestDatabase.h"
#include "ZarnlAnalysisLibrary.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    harlo::AppState state;

    // Each subsystem's service, or its placeholder until it arrives.
    harlo::FrameServices services;
    services.database = std::make_unique<harlo::SqliteTestDatabase>(state);
    services.acquisition = std::make_unique<harlo::AcquisitionService>(state);
    services.source = std::make_unique<harlo::SourceNotYetAvailable>();
    services.testWindows = std::make_unique<harlo::TestWindowsNotYetAvailable>();
    services.setup = harlo::makeProgramSetup(state, services, application.arguments().size() > 1);
    services.help = std::make_unique<harlo::DesktopHelpViewer>();
    services.analysis = std::make_unique<harlo::ZarnlAnalysisLibrary>();

    return harlo::runProgram(application, state, services);
}
