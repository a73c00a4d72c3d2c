/*
 * Builds the setup subsystem of the running program from its neighbours, its analysis library and
 * its Qt dialogs, and hands it out as SetupServices. The main window and the analysis library are
 * looked up when needed, so the setup can be made before either exists.
 */
#include "ProgramSetup.h"

#include "AnalysisLibrary.h"
#include "AppState.h"
#include "FrameServices.h"
#include "ProgramNeighbours.h"
#include "QtSetupFormViews.h"
#include "SetupSubsystem.h"
#include "frmHARLOMain.h"

namespace harlo {
namespace {

// The program's analysis library, taken when it is called: the frame's
// services are filled one after the other.
class ProgramAnalysis final : public AnalysisLibrary {
public:
    explicit ProgramAnalysis(FrameServices& services) : services_(services) {}
    int16_t harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn& fn,
                             harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) override
    {
        // The library must be in the services by the time of this call; it is not checked.
        return services_.analysis->harlo_ini_replay(version, setup, ini, fn, harmonicVar, flickerVar);
    }

private:
    FrameServices& services_;
};

// Made before the subsystem that uses them.
struct ProgramParts {
    // The views ask for the MDI area each time and get null while there is no main form.
    ProgramParts(AppState& app, FrameServices& services)
        : neighbours(app, services),
          analysis(services),
          views([&app]() -> QMdiArea* { return app.objMainForm ? app.objMainForm->mdiArea() : nullptr; })
    {
    }
    ProgramNeighbours neighbours;
    ProgramAnalysis analysis;
    QtSetupFormViews views;
};

// Bases are built in the order written here and destroyed in reverse, so the parts exist before
// SetupSubsystem receives them and outlast it. Swapping the two would break both.
class ProgramSetup final : private ProgramParts, public SetupSubsystem {
public:
    ProgramSetup(AppState& app, FrameServices& services, bool startedWithSetupFile)
        : ProgramParts(app, services),
          SetupSubsystem(app, ProgramParts::neighbours, ProgramParts::analysis, ProgramParts::views,
                         startedWithSetupFile)
    {
        // The forms belong to SetupSubsystem, so the views can be joined to them only once that
        // base is built.
        ProgramParts::views.attach(forms);
    }
};

} // namespace

std::unique_ptr<SetupServices> makeProgramSetup(AppState& app, FrameServices& services, bool startedWithSetupFile)
{
    return std::make_unique<ProgramSetup>(app, services, startedWithSetupFile);
}

} // namespace harlo
