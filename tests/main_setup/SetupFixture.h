/*
 * Supplies the surroundings that tests of the setup code run in, without windows or devices.
 * FormHolder stands in for the form's owner, and FakeNeighbours logs requests as text and answers
 * questions from fields that a test sets beforehand. SetupFolderTest builds a temporary folder, a
 * database, the program state and a scripted prompt for each test. SetupTest adds a clsSetup wired
 * to these, so a test changes the form or state, calls the setup and then reads the records back.
 */
#pragma once

#include "SetupNeighbours.h"
#include "AppState.h"
#include "CalibrationFields.h"
#include "Database.h"
#include "LimitFields.h"
#include "Prompt.h"
#include "Recordset.h"
#include "SetupFormModel.h"
#include "SetupState.h"
#include "TempFolder.h"
#include "clsSetup.h"

#include <QDate>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {

// The setup form's model, loaded on first use like the form.
class FormHolder final : public SetupFormAccess {
public:
    // The reference is good only until unloadSetupForm. The next call then builds a new model with
    // default values, so a reference must not be kept across an unload.
    SetupFormModel& frmSetup() override
    {
        if (!model)
            model = std::make_unique<SetupFormModel>();
        return *model;
    }
    // Counts the request even when no model is loaded, so the counter can exceed the number of
    // models destroyed.
    void unloadSetupForm() override
    {
        model.reset();
        ++unloads;
    }
    bool loaded() const { return model != nullptr; }

    std::unique_ptr<SetupFormModel> model;
    int unloads = 0;
};

// Records what the setup asks of the main window and the other subsystems,
// in order.
class FakeNeighbours final : public SetupNeighbours {
public:
    // Tests compare these texts literally, so a change of wording or spacing here breaks their
    // expectations.
    void DisplayFreqClicked(int16_t index) override { calls.push_back("DisplayFreqClicked " + std::to_string(index)); }
    void UpdateUIState(std::string_view event) override { calls.push_back("UpdateUIState " + std::string(event)); }
    void setMenuEnabled(std::string_view menu, bool enabled) override
    {
        // Keeps only the latest state of each menu and leaves the call list alone, so menu changes
        // do not disturb tests that compare the whole list.
        menus[std::string(menu)] = enabled;
    }
    void showHelp(int32_t context) override { calls.push_back("help " + std::to_string(context)); }
    bool startProgram(const std::string& name) override
    {
        calls.push_back("start " + name);
        return true;
    }
    int16_t CardCode() override { return cardCode; }
    bool ThreePhaseSystem() override { return threePhase; }
    std::optional<std::string> acquisitionRefusal() override { return refusal; }
    void unloadTestWindow(TestWindowKind window) override { calls.push_back("unload " + name(window)); }
    void showTestWindow(TestWindowKind window, const std::string& caption) override
    {
        calls.push_back("show " + name(window));
        // Only the caption of the latest window is kept, and it is not part of the logged text.
        windowCaption = caption;
    }
    void showInrushReadings() override { calls.push_back("inrush readings"); }
    void copyCharts(TestWindowKind window, bool top) override
    {
        calls.push_back("copy " + std::string(top ? "top" : "bottom") + " " + name(window));
    }
    void prepareTest(TestWindowKind window) override { calls.push_back("Ini " + name(window)); }
    void showInstructionWindow(const std::optional<std::string>& caption, const std::string& text) override
    {
        calls.push_back("instructions");
        instructionCaption = caption;
        instructionText = text;
    }
    void unloadInstructionWindow() override { calls.push_back("unload frmMsgBox"); }
    void setFixedValuesAccepted(bool accepted) override
    {
        calls.push_back(std::string("FixedValuesAccepted ") + (accepted ? "true" : "false"));
    }
    bool testNumberRequested() override { return numberRequested; }
    void showTestNumberWindow() override { calls.push_back("test number window"); }
    void clearPowerIsOn() override { calls.push_back("PowerIsOn false"); }
    bool sourceNeedsCompensation() override { return compensationSource; }
    int16_t InterfaceType() override { return interfaceType; }
    void setInterfaceType(int16_t type) override { interfaceType = type; }
    std::string identifySource(int16_t sourceChoice, const std::string& voltage,
                               const std::string& frequency) override
    {
        // Logs the interface type in force at this moment, so a test can tell whether
        // setInterfaceType came first. Voltage "230", frequency "50", type 2 and choice 1 give
        // "identify 230 50 on 2 choice 1".
        calls.push_back("identify " + voltage + " " + frequency + " on " + std::to_string(interfaceType) +
                        " choice " + std::to_string(sourceChoice));
        return identification;
    }
    std::string sourceScanProblem() override { return scanProblem; }
    // The port and baud rate are held for serialLink to return and are not logged; a test checks
    // the two fields instead.
    void setSerialLink(int16_t port, int32_t baud) override
    {
        serialPort = port;
        serialBaud = baud;
    }
    void serialLink(int16_t& port, int32_t& baud) override
    {
        port = serialPort;
        baud = serialBaud;
    }
    void linkSettingsChanged() override { calls.push_back("link settings changed"); }
    void viewBus() override { calls.push_back("view bus"); }

    // Any kind other than Harmonics is named frmFlicker, so a further kind would need its own case
    // here.
    static std::string name(TestWindowKind window)
    {
        return window == TestWindowKind::Harmonics ? "frmGraphics" : "frmFlicker";
    }
    // Matches the whole text at any position: "show frmSetup" does not find "show frmSetup2". It
    // proves neither order nor count, for which tests compare the list itself.
    bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    std::vector<std::string> calls;
    std::map<std::string, bool> menus;
    std::string windowCaption;
    std::optional<std::string> instructionCaption;
    std::string instructionText;
    bool numberRequested = false;
    bool compensationSource = false;
    bool threePhase = true;
    int16_t cardCode = 0;
    // What the acquisition says of the setup at acceptance: nothing lets it through.
    std::optional<std::string> refusal;
    int16_t interfaceType = 0;
    std::string identification;
    std::string scanProblem;
    int16_t serialPort = 0;
    int32_t serialBaud = 0;
};

// A fresh program folder, settings folder and test database, the program's
// state as it is at start, and a scripted prompt that fails on any prompt a
// test did not expect, but for the two explanations that ticking a Class D
// option shows.
class SetupFolderTest : public ::testing::Test {
protected:
    SetupFolderTest()
    {
        // The callback gets the reason when the script has no answer. Returning lets the Class D
        // explanations pass, while throwing ends the test at any other prompt.
        auto scripted = std::make_unique<ScriptedPrompt>([](const QString& why) {
            if (!why.startsWith(QStringLiteral("no answer for the prompt message \"Class D for ")))
                throw UnexpectedPrompt(why.toStdString());
        });
        // The plain pointer is taken before ownership moves to Prompt. It serves for queuing
        // answers and reading records until the destructor installs nullptr.
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
        app.TestDbPath = folder.path() / "test_summary.db";
        database = std::make_unique<db::Database>(app.TestDbPath, db::DatabaseKind::Test);
        app.TestDb = database.get();
        app.defaults.ShowOemInfo = true;
    }
    ~SetupFolderTest() override
    {
        // The body runs before the members are destroyed, so the state drops its pointer while the
        // database still exists.
        app.TestDb = nullptr;
        Prompt::install(nullptr);
    }

    // Appends a Test_summary record.
    void addTest(int testNumber, std::optional<int> setupNumber, int harmsFlicker = 1)
    {
        db::Recordset tests(*database, db::Source::TestSummary);
        tests.addNew();
        tests.setValue("test_num", testNumber);
        // Without a setup number an invalid QVariant is passed, which stands for a null field and
        // not for the number 0.
        tests.setValue("Test_setup_num", setupNumber ? QVariant(*setupNumber) : QVariant());
        tests.setValue("harms_flicker", harmsFlicker);
        tests.update();
    }

    // Sets fields of the miscellaneous record of a limits table (standard_limits
    // unless named).
    void setMisc(std::initializer_list<std::pair<int, double>> fields, db::Source table = db::Source::StandardLimits)
    {
        db::Recordset limits(*database, table);
        // The miscellaneous record is the last one of a limits table, so moveLast finds it. Fields
        // that are not named keep their values, and the change is written by update.
        limits.moveLast();
        limits.edit();
        for (const auto& [field, value] : fields)
            limits.setValue(field, value);
        limits.update();
    }

    QVariant miscField(int field, db::Source table = db::Source::StandardLimits)
    {
        // Opens a new recordset for each read, so the value comes from the table and not from a
        // record fetched earlier.
        db::Recordset limits(*database, table);
        limits.moveLast();
        return limits.value(field);
    }

    int setupCount() { return db::Recordset(*database, db::Source::Setup).recordCount(); }

    // Texts of the prompts shown so far, the Class D explanations left out.
    std::vector<std::string> promptTexts() const
    {
        std::vector<std::string> texts;
        // Goes by the same "Class D for " beginning as the callback in the constructor; the two
        // must be changed together.
        for (const ScriptedPrompt::Record& record : prompt->records())
            if (!record.title.startsWith(QStringLiteral("Class D for ")))
                texts.push_back(record.text.toStdString());
        return texts;
    }

    // Must stay the first of these members: the two environment settings below take their paths
    // from it. As members are destroyed in reverse order, the database is also gone before the
    // folder.
    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", folder.path().string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() / "config").string()};
    ScriptedPrompt* prompt = nullptr;
    std::unique_ptr<db::Database> database;
    AppState app;
};

// The setup keeper over the setup form's model alone.
class SetupTest : public SetupFolderTest {
protected:
    // Loads the model if there is none, so even a check through it creates a form. Use
    // forms.loaded() to ask without loading.
    SetupFormModel& form() { return forms.frmSetup(); }

    SetupState state;
    FormHolder forms;
    int16_t cardCode = 0;
    // Declared last because it is built from the members above. The lambda reads cardCode at each
    // call, so a test can still change the card after construction.
    clsSetup setup{app, state, forms, [this] { return cardCode; }};
};

} // namespace harlo::testing
