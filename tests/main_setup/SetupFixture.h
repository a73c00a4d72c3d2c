#pragma once

#include "AcceptanceServices.h"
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
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {

// The setup form's model, loaded on first use like the form.
class FormHolder final : public SetupFormAccess {
public:
    SetupFormModel& frmSetup() override
    {
        if (!model)
            model = std::make_unique<SetupFormModel>();
        return *model;
    }
    void unloadSetupForm() override
    {
        model.reset();
        ++unloads;
    }
    bool loaded() const { return model != nullptr; }

    std::unique_ptr<SetupFormModel> model;
    int unloads = 0;
};

// Records what the acceptance asks of the other subsystems, in order.
class FakeAcceptanceServices final : public AcceptanceServices {
public:
    void DisplayFreqClicked(int16_t index) override { calls.push_back("DisplayFreqClicked " + std::to_string(index)); }
    void unloadTestWindow(TestWindowKind window) override { calls.push_back("unload " + name(window)); }
    void prepareTest(TestWindowKind window) override { calls.push_back("Ini " + name(window)); }
    void showTestWindow(TestWindowKind window, const std::string& caption) override
    {
        calls.push_back("show " + name(window));
        windowCaption = caption;
    }
    void showInrushReadings() override { calls.push_back("inrush readings"); }
    void showInstructionWindow(const std::optional<std::string>& caption, const std::string& text) override
    {
        calls.push_back("instructions");
        instructionCaption = caption;
        instructionText = text;
    }
    void setFixedValuesAccepted(bool accepted) override
    {
        calls.push_back(std::string("FixedValuesAccepted ") + (accepted ? "true" : "false"));
    }
    bool testNumberRequested() override { return numberRequested; }
    void showTestNumberWindow() override { calls.push_back("test number window"); }
    bool sourceNeedsCompensation() override { return compensationSource; }

    static std::string name(TestWindowKind window)
    {
        return window == TestWindowKind::Harmonics ? "frmGraphics" : "frmFlicker";
    }

    std::vector<std::string> calls;
    std::string windowCaption;
    std::optional<std::string> instructionCaption;
    std::string instructionText;
    bool numberRequested = false;
    bool compensationSource = false;
};

// A fresh program folder, settings folder and test database, the setup
// record as the program holds it at start, the setup keeper and a scripted
// prompt that fails on any prompt a test did not expect, but for the two
// explanations that ticking a Class D option shows.
class SetupTest : public ::testing::Test {
protected:
    SetupTest()
    {
        auto scripted = std::make_unique<ScriptedPrompt>([](const QString& description) {
            if (!description.startsWith(QStringLiteral("message \"Class D for ")))
                throw UnexpectedPrompt(description.toStdString());
        });
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
        database = std::make_unique<db::Database>(folder.path() / "test_summary.db", db::DatabaseKind::Test);
        app.TestDb = database.get();
        app.defaults.ShowOemInfo = true;
    }
    ~SetupTest() override
    {
        app.TestDb = nullptr;
        Prompt::install(nullptr);
    }

    SetupFormModel& form() { return forms.frmSetup(); }

    // Appends a Test_summary record.
    void addTest(int testNumber, std::optional<int> setupNumber)
    {
        db::Recordset tests(*database, db::Source::TestSummary);
        tests.addNew();
        tests.setValue("test_num", testNumber);
        tests.setValue("Test_setup_num", setupNumber ? QVariant(*setupNumber) : QVariant());
        tests.update();
    }

    // Sets fields of the miscellaneous record of standard_limits.
    void setMisc(std::initializer_list<std::pair<int, double>> fields)
    {
        db::Recordset limits(*database, db::Source::StandardLimits);
        limits.moveLast();
        limits.edit();
        for (const auto& [field, value] : fields)
            limits.setValue(field, value);
        limits.update();
    }

    int setupCount() { return db::Recordset(*database, db::Source::Setup).recordCount(); }

    // Texts of the prompts shown so far, the Class D explanations left out.
    std::vector<std::string> promptTexts() const
    {
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Record& record : prompt->records())
            if (!record.title.startsWith(QStringLiteral("Class D for ")))
                texts.push_back(record.text.toStdString());
        return texts;
    }
    // Titles of the prompts shown so far.
    std::vector<std::string> promptTitles() const
    {
        std::vector<std::string> titles;
        for (const ScriptedPrompt::Record& record : prompt->records())
            titles.push_back(record.title.toStdString());
        return titles;
    }

    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", folder.path().string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() / "config").string()};
    ScriptedPrompt* prompt = nullptr;
    std::unique_ptr<db::Database> database;
    AppState app;
    SetupState state;
    FormHolder forms;
    int16_t cardCode = 0;
    clsSetup setup{app, state, forms, [this] { return cardCode; }};
};

} // namespace harlo::testing
