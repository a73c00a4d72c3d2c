#pragma once

#include "AdditionalSetupModel.h"
#include "AnalysisLibrary.h"
#include "FixedValuesModel.h"
#include "HeaderFooterModel.h"
#include "SetupFixture.h"
#include "SetupFormViews.h"
#include "SetupSubsystem.h"
#include "TestListModel.h"

#include <cstring>

namespace harlo::testing {

// Reads a canned header in place of a data file.
class FakeAnalysis final : public AnalysisLibrary {
public:
    // Notes the requested files on each call, even a failing one, but fills the outputs only when
    // result is 0, so a failing read leaves the caller's structures as they were.
    int16_t harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn& fn,
                             harlo_harmonic_var&, harlo_flicker_var&) override
    {
        // A std::string must not be built from a null pointer, so a missing name is recorded as an
        // empty one.
        files.emplace_back(fn.data_file ? fn.data_file : "", fn.raw_file ? fn.raw_file : "");
        if (result == 0) {
            version = header.version;
            setup = header.setup;
            ini = header.ini;
        }
        return result;
    }

    struct Header {
        harlo_version version{};
        setup_struct setup{};
        harlo_ini ini{};
    } header;
    // Set this to another value, such as -1, to play an unreadable file.
    int16_t result = 0;
    std::vector<std::pair<std::string, std::string>> files;
};

// Records which dialogs were shown and closed.
class RecordingViews final : public SetupFormViews {
public:
    void showSetupForm(SetupFormModel&, bool maximised) override
    {
        calls.push_back(maximised ? "show frmSetup maximised" : "show frmSetup");
    }
    void closeSetupForm() override { calls.push_back("close frmSetup"); }
    void showAdditionalSetup(AdditionalSetupModel&, bool modal) override
    {
        calls.push_back(modal ? "show frmSetup2 modal" : "show frmSetup2");
    }
    void closeAdditionalSetup() override { calls.push_back("close frmSetup2"); }
    void showFixedValues(FixedValuesModel&) override { calls.push_back("show frmFixedValues"); }
    void closeFixedValues() override { calls.push_back("close frmFixedValues"); }
    void showTestList(TestListModel&) override { calls.push_back("show frmTestList"); }
    void closeTestList() override { calls.push_back("close frmTestList"); }
    void showHeaderFooter(HeaderFooterModel&) override { calls.push_back("show frmHeaderFooter"); }
    void closeHeaderFooter() override { calls.push_back("close frmHeaderFooter"); }

    // Compares the whole text, so "show frmSetup" does not match "show frmSetup maximised".
    bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    std::vector<std::string> calls;
};

// The whole setup subsystem with fakes for the main window, the other
// subsystems and the analysis library.
class SubsystemTest : public SetupFolderTest {
protected:
    SetupFormModel& form() { return setup.forms.frmSetup(); }
    SetupState& state() { return setup.state; }

    // Stores the setup the form shows as the setup of a new test.
    void storeTest(int testNumber)
    {
        setup.state.SetupStored = false;
        ASSERT_TRUE(setup.objSetup.SaveSetup("Temp"));
        ASSERT_TRUE(setup.objSetup.SaveSetup("Database"));
        // The setup number is read after the saves, so that the new test record refers to the
        // setup just stored.
        addTest(testNumber, setup.state.CurrentSetupNum, setup.app.setup.test_cat);
    }

    void addCalibration(int16_t externalCT, int16_t operParam1)
    {
        namespace cf = db::calibration_field;
        db::Recordset calibration(*database, db::Source::Calibration);
        calibration.addNew();
        calibration.setValue(cf::ExternalCT, externalCT);
        calibration.setValue(cf::OperParam1, operParam1);
        calibration.update();
    }

    FakeNeighbours neighbours;
    FakeAnalysis analysis;
    RecordingViews views;
    // Comes last because it is built on the members above and must be destroyed before them.
    SetupSubsystem setup{app, neighbours, analysis, views, false};
};

} // namespace harlo::testing
