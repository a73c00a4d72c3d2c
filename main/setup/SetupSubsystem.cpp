/*
 * Joins the parts of the test setup and passes the program's requests on to them. The forms, the
 * setup object, the acceptance and the commands are built around one shared application state and
 * one setup state, so a change made by one is seen by the others. Setup files are loaded into and
 * saved from that same state, and menu codes go to the commands as 16-bit numbers.
 */
#include "SetupSubsystem.h"

#include "AppState.h"
#include "ModSetup.h"
#include "Prompt.h"
#include "SetupFormModel.h"

namespace harlo {

// The forms receive this object while it is still being built, which works because their
// constructor only keeps the reference. The card code is asked for at each call rather than
// stored, so the neighbours must outlive this object.
SetupSubsystem::SetupSubsystem(AppState& app, SetupNeighbours& neighbours, AnalysisLibrary& analysis,
                               SetupFormViews& views, bool startedWithSetupFile)
    : app(app),
      neighbours(neighbours),
      analysis(analysis),
      views(views),
      startedWithSetupFile(startedWithSetupFile),
      forms(*this),
      objSetup(app, state, forms, [&neighbours] { return neighbours.CardCode(); }),
      acceptance(app, state, objSetup, forms, neighbours),
      commands(*this)
{
}

SetupSubsystem::~SetupSubsystem() = default;

bool SetupSubsystem::loadSetupFile(const std::string& path)
{
    std::filesystem::path file = path;
    return SetupFile("Load", file, app, state);
}

void SetupSubsystem::saveSetupFile(const std::string& name)
{
    std::filesystem::path file = name;
    SetupFile("Save", file, app, state);
}

bool SetupSubsystem::helpFileMissing(const std::string& title)
{
    // A true result means the operator has already been told, so the caller just stops.
    if (!app.defaults.HelpFileName.empty())
        return false;
    Prompt::instance().message(QString::fromStdString(title),
                               QStringLiteral("Unable to display Help Contents. There is no Help associated with "
                                              "this project."),
                               PromptButtons::Ok, PromptIcon::Information);
    return true;
}

void SetupSubsystem::ByPass(const std::string& source) { acceptance.ByPass(source); }

bool SetupSubsystem::setupFormOkVisible()
{
    // The loaded test must come first, because frmSetup() would otherwise load the form merely to
    // look at its button.
    return forms.setupFormLoaded() && forms.frmSetup().ComTestSetup[SetupFormModel::OK].visible();
}

void SetupSubsystem::saveSetupTemp() { objSetup.SaveSetup("Temp"); }

// A setup form that is not open is not loaded for this: it would sit hidden
// with the menus of an open setup form. The limit is stored all the same,
// and the form takes its entry when it is next loaded for a new test.
void SetupSubsystem::selectDmaxEntry(int index)
{
    // Without the form, an index outside the DmaxPercent list is ignored and the stored limit
    // stays.
    if (forms.setupFormLoaded())
        forms.frmSetup().Dmax.setIndex(index);
    else if (index >= 0 && index < int(SetupFormModel::DmaxPercent.size()))
        forms.storeDmaxLimit(SetupFormModel::DmaxPercent[std::size_t(index)]);
}

void SetupSubsystem::FileAction(int code) { commands.FileAction(int16_t(code)); }
void SetupSubsystem::EditAction(int code) { commands.EditAction(int16_t(code)); }
void SetupSubsystem::ViewAction(int code) { commands.ViewAction(int16_t(code)); }
void SetupSubsystem::TestAction(int code) { commands.TestAction(int16_t(code)); }
void SetupSubsystem::showHeaderFooterEditor() { forms.showHeaderFooter(); }
void SetupSubsystem::showTestListForSetup() { forms.showTestList("Setup"); }
void SetupSubsystem::showFixedValuesFromMenu() { forms.showFixedValues("Menu"); }

} // namespace harlo
