#include "AcquisitionService.h"
#include "AppState.h"
#include "FrameServices.h"
#include "Program.h"
#include "ProgramSetup.h"
#include "SourceService.h"
#include "SqliteTestDatabase.h"
#include "TestWindows.h"
#include "ZarnlAnalysisLibrary.h"
#include "frmHelp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    harlo::AppState state;

    harlo::FrameServices services;
    services.database = std::make_unique<harlo::SqliteTestDatabase>(state);
    services.acquisition = std::make_unique<harlo::AcquisitionService>(state);
    services.source = std::make_unique<harlo::SourceService>();
    services.testWindows = std::make_unique<harlo::TestWindows>(state, services);
    services.setup = harlo::makeProgramSetup(state, services, application.arguments().size() > 1);
    services.help = std::make_unique<harlo::frmHelp>();
    services.analysis = std::make_unique<harlo::ZarnlAnalysisLibrary>();

    const int exitCode = harlo::runProgram(application, state, services);
    // The test windows go before the setup and the acquisition they use.
    services.testWindows.reset();
    return exitCode;
}
