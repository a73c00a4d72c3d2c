/*
 * Turns the menu's command codes into work on the setup form, the stored setup and the
 * neighbouring windows; a code that a method does not know does nothing. newTest() and editSetup()
 * follow one order: show the form, load a setup, then put the form into editing mode. Viewing is
 * editing with the mode changed afterwards. The open flags in AppState are kept in step here, and
 * editSetup() reads one of them to choose what it loads.
 */
#include "Menu_actions.h"

#include "AppState.h"
#include "ModSetup.h"
#include "NumberText.h"
#include "Prompt.h"
#include "SetupFormModel.h"
#include "SetupSubsystem.h"

#include <system_error>

namespace fs = std::filesystem;

namespace harlo {
namespace {

using F = SetupFormModel;

// Copies a test's file under the chosen name. A file that this test did not
// write is skipped in silence; a copy that fails is reported.
void copyTestFile(const char* source, const std::string& target)
{
    if (!source || !*source)
        return;
    std::error_code error;
    // With the error_code overload a path that cannot be examined does not throw; it counts as
    // absent and is skipped too.
    if (!fs::exists(source, error))
        return;
    // An earlier copy under the same name is replaced without a question.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (error)
        Prompt::instance().message(QStringLiteral("Save test data"),
                                   QStringLiteral("%1 cannot be copied to %2: %3")
                                       .arg(QString::fromLocal8Bit(source), QString::fromStdString(target),
                                            QString::fromStdString(error.message())),
                                   PromptButtons::Ok, PromptIcon::Warning);
}

} // namespace

Menu_actions::Menu_actions(SetupSubsystem& setup) : setup_(setup) {}

void Menu_actions::FileAction(int16_t code)
{
    switch (code) {
    case 1: newTest(); break;
    case 3: close(); break;
    // Both codes copy to the name already in SaveDataName; neither asks for one here.
    case 4:
    case 5: saveTestData(); break;
    default: break;
    }
}

void Menu_actions::EditAction(int16_t code)
{
    // Categories 0 and 1 belong to the harmonics window, 2 and above to the flicker window, the
    // same split that HasTestData makes.
    const TestWindowKind window = setup_.app.setup.test_cat >= 2 ? TestWindowKind::Flicker : TestWindowKind::Harmonics;
    switch (code) {
    case 1: setup_.neighbours.copyCharts(window, true); break;
    case 2: setup_.neighbours.copyCharts(window, false); break;
    case 3: editSetup(); break;
    default: break;
    }
}

void Menu_actions::ViewAction(int16_t code)
{
    if (code == 1) {
        editSetup();
        // Has to follow editSetup(), which leaves the form in mode 1; the other way round the form
        // would stay editable.
        SetSetupFormMode(3, setup_.forms);
    } else if (code == 2) {
        setup_.forms.showTestList("None");
    }
}

void Menu_actions::TestAction(int16_t code)
{
    if (code == 1)
        newTest();
    else if (code == 2)
        setup_.forms.showTestList("Replay");
}

void Menu_actions::newTest()
{
    AppState& app = setup_.app;
    SetupState& state = setup_.state;
    app.TestMode = 2;
    setup_.forms.showSetupForm(true);
    app.SetupFormOpen = true;
    state.SelectedTest = -1;
    setup_.objSetup.LoadSetup("Database");
    SetSetupFormMode(1, setup_.forms);
    setup_.neighbours.setMenuEnabled("mnuPower", app.setup.Interface_method != 0);
    SetupFormModel& form = setup_.forms.frmSetup();
    // Set after the load, so a new test starts from this choice whatever the load selected.
    form.Dmax.setIndex(SetupFormModel::DmaxFourPercent);
    // The stored rated value, or the fixed reference values in force.
    if (form.ticked(F::RatedIfund)) {
        // Only this case fills two boxes; the power cases below use the first value alone.
        form.txtIfund.setText(formatGeneral(state.FixedValue1[0]));
        form.txtpfactor.setText(formatGeneral(state.FixedValue2[0]));
    } else if (form.ticked(F::RatedPower) || form.ticked(F::Vsd)) {
        form.txtpower[0].setText(formatGeneral(state.FixedValue1[0]));
    } else if (form.ticked(F::AirConditioner)) {
        form.txtpower[1].setText(formatGeneral(state.FixedValue1[0]));
    }
}

// A test window's unload runs this command too, so it may run inside
// itself; each run does every step.
void Menu_actions::close()
{
    AppState& app = setup_.app;
    setup_.forms.unloadSetupForm();
    app.SetupFormOpen = false;
    setup_.neighbours.unloadTestWindow(TestWindowKind::Harmonics);
    app.HarmonicsWindowOpen = false;
    setup_.neighbours.unloadTestWindow(TestWindowKind::Flicker);
    app.FlickerWindowOpen = false;
    // Comes after all three open flags are false, so the main window is updated from the closed
    // state.
    setup_.neighbours.UpdateUIState("Close frmSetup");
    setup_.neighbours.clearPowerIsOn();
}

void Menu_actions::saveTestData()
{
    const AppState& app = setup_.app;
    if (app.SaveDataName.empty())
        return;
    // With the name "run7" the copies are run7.harlo_data and run7.harlo_wave. Each is tried on
    // its own, so a failure of the first does not stop the second.
    copyTestFile(app.fileNames.data_file, app.SaveDataName + ".harlo_data");
    copyTestFile(app.fileNames.raw_file, app.SaveDataName + ".harlo_wave");
}

void Menu_actions::editSetup()
{
    AppState& app = setup_.app;
    setup_.forms.showSetupForm(false);
    // Only an open harmonics window selects "Temp"; with just a flicker window open the last
    // source is loaded again.
    setup_.objSetup.LoadSetup(app.HarmonicsWindowOpen ? "Temp" : setup_.state.LastSetupSource);
    SetSetupFormMode(1, setup_.forms);
    app.SetupFormOpen = true;
}

} // namespace harlo
