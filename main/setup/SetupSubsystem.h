#pragma once

#include "Menu_actions.h"
#include "SetupAcceptance.h"
#include "SetupFormViews.h"
#include "SetupForms.h"
#include "SetupNeighbours.h"
#include "SetupServices.h"
#include "SetupState.h"
#include "clsSetup.h"

#include <string>

namespace harlo {

struct AppState;
class AnalysisLibrary;

// The test setup of the main program, one instance for the run: its state,
// the setup keeper, the acceptance, the setup dialogs and the command layer,
// offered to the frame as its setup services.
class SetupSubsystem : public SetupServices {
public:
    // startedWithSetupFile: the program was started with a setup file on its
    // command line.
    SetupSubsystem(AppState& app, SetupNeighbours& neighbours, AnalysisLibrary& analysis, SetupFormViews& views,
                   bool startedWithSetupFile);
    ~SetupSubsystem() override;

    AppState& app;
    SetupState state;
    SetupNeighbours& neighbours;
    AnalysisLibrary& analysis;
    SetupFormViews& views;
    const bool startedWithSetupFile;
    SetupForms forms;
    clsSetup objSetup;
    SetupAcceptance acceptance;
    Menu_actions commands;

    // True, after telling the operator in a message with the title given,
    // when the program has no help file to show.
    bool helpFileMissing(const std::string& title);

    bool loadSetupFile(const std::string& path) override;
    void saveSetupFile(const std::string& name) override;
    void ByPass(const std::string& source) override;
    bool setupFormOkVisible() override;
    void saveSetupTemp() override;
    void selectDmaxEntry(int index) override;
    void FileAction(int code) override;
    void EditAction(int code) override;
    void ViewAction(int code) override;
    void TestAction(int code) override;
    void showHeaderFooterEditor() override;
    void showTestListForSetup() override;
    void showFixedValuesFromMenu() override;
};

} // namespace harlo
