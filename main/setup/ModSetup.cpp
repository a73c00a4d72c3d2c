#include "ModSetup.h"

#include "AppState.h"
#include "Prompt.h"
#include "clsSetup.h"
#include "SetupFormModel.h"
#include "SetupState.h"
#include "SetupTextFile.h"

namespace harlo {

bool SetupFile(const std::string& mode, std::filesystem::path& path, AppState& app, SetupState& state)
{
    SetupFileResult result;
    if (mode == "Save") {
        // The file keeps the setup's own rated values, the entered ones: a
        // setup saved before any test has no values in force yet, and after a
        // test on another setup those are that test's. A measuring run's
        // values are entered values too, so a measured test saves what it
        // was judged on.
        result = SetupTextFile::save(
            {app.setup, app.D_VSD_Fixed, app.Air_Conditioner, state.FixedValue1, state.FixedValue2});
        app.version.major = HARLO_PROGRAM_MAJOR;
        app.version.minor = HARLO_PROGRAM_MINOR;
        app.version.revision = HARLO_PROGRAM_REVISION;
        if (result.ok)
            path = result.path;
    } else {
        // A load fills the entered values.
        SetupFileContent content{app.setup, app.D_VSD_Fixed, app.Air_Conditioner, state.FixedValue1,
                                 state.FixedValue2};
        result = SetupTextFile::load(path, content);
        if (result.ok) {
            app.setup = content.setup;
            app.D_VSD_Fixed = content.D_VSD_Fixed;
            app.Air_Conditioner = content.Air_Conditioner;
            state.FixedValue1 = content.fixedValue1;
            state.FixedValue2 = content.fixedValue2;
        }
    }
    if (!result.ok)
        Prompt::instance().message(QStringLiteral("Setup file"), QString::fromStdString(result.error),
                                   PromptButtons::Ok, PromptIcon::Warning);
    return result.ok;
}

void SetSetupFormMode(int16_t mode, SetupFormAccess& forms)
{
    if (mode != 1 && mode != 3)
        return;
    SetupFormModel& form = forms.frmSetup();
    const bool editable = mode == 1;
    for (SetupFormModel::Button button : {SetupFormModel::OK, SetupFormModel::Cancel, SetupFormModel::Restore}) {
        form.ComTestSetup[button].setVisible(editable);
        if (editable)
            form.ComTestSetup[button].setEnabled(true);
    }
    form.ComTestSetup[SetupFormModel::Close].setVisible(!editable);
    if (!editable)
        form.ComTestSetup[SetupFormModel::AdditionalSetup].setVisible(true);
    for (TextBox& box : form.txttestSetup)
        box.setEnabled(editable);
    for (Frame* frame : form.modeFrames())
        frame->setEnabled(editable);
}

bool HasTestData(const setup_struct& setup, const harlo_output& output, const harlo_output_f& flickerOutput)
{
    return setup.test_cat < 2 ? output.window_no > 0 : flickerOutput.window_no >= 1;
}

} // namespace harlo
