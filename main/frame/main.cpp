#include "AcquisitionService.h"
#include "AppState.h"
#include "DesktopProcessLauncher.h"
#include "FrameServices.h"
#include "Program.h"
#include "ProgramArguments.h"
#include "ProgramInfo.h"
#include "ProgramReportWindow.h"
#include "ProgramStart.h"
#include "ProgramSetup.h"
#include "SourceService.h"
#include "SqliteTestDatabase.h"
#include "TestWindows.h"
#include "ZarnlAnalysisLibrary.h"
#include "frmHelp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const harlo::ProgramArguments arguments = harlo::ProgramArguments::parse(argc, argv);
    if (const std::optional<int> exitCode = harlo::answerCommandLine(arguments))
        return *exitCode;
    // Qt takes none of the command line: all of it is the setup file's.
    int qtArgc = 1;
    const std::unique_ptr<QApplication> application = harlo::openApplication(qtArgc, argv, harlo::ProgramInfo::Title);
    harlo::AppState state;

    harlo::FrameServices services;
    services.database = std::make_unique<harlo::SqliteTestDatabase>(state);
    services.acquisition = std::make_unique<harlo::AcquisitionService>(state);
    services.source = std::make_unique<harlo::SourceService>();
    auto testWindows = std::make_unique<harlo::TestWindows>(state, services);
    harlo::TestWindows& windows = *testWindows;
    services.testWindows = std::move(testWindows);
    services.setup = harlo::makeProgramSetup(state, services, !arguments.setupFile().empty());
    services.help = std::make_unique<harlo::frmHelp>();
    services.analysis = std::make_unique<harlo::ZarnlAnalysisLibrary>();
    services.launcher = std::make_unique<harlo::DesktopProcessLauncher>();
    // The report window outlives the test windows that hand it their tests.
    harlo::ProgramReportWindow reportWindow(state, windows, *services.launcher);
    windows.setReportWindow(&reportWindow);

    const int exitCode = harlo::runProgram(*application, state, services, arguments.setupFile());
    // The test windows go before the setup and the acquisition they use.
    services.testWindows.reset();
    return exitCode;
}
