#pragma once

#include "AppState.h"
#include "FakeProcessLauncher.h"
#include "FakeReportTestWindow.h"
#include "MenuModel.h"
#include "Paths.h"
#include "Prompt.h"
#include "ReportSteps.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace harlo::testing {

// Report steps that write what it is told to: the input file, then a
// document with content, an empty one, or none with a failure. It notes
// what the report window's label said as each step began.
class FakeReportSteps final : public ReportSteps {
public:
    enum class Document { Written, Empty, Failed };

    explicit FakeReportSteps(std::filesystem::path folder) : folder_(std::move(folder)) {}

    ReportResult prepare(int32_t testNumber, ReportTestWindow&) override
    {
        calls.push_back("prepare " + std::to_string(testNumber) + " [" + (label ? label() : "") + "]");
        if (!prepareError.empty())
            return {false, {}, prepareError};
        const std::filesystem::path input = folder_ / Paths::reportFileName(testNumber, ".rpt_runtime");
        std::ofstream(input) << "Version.major = 4\r\n";
        return {true, input, {}};
    }
    BuildOutcome build(const std::filesystem::path& inputFile) override
    {
        calls.push_back("build " + inputFile.filename().string() + " [" + (label ? label() : "") + "]");
        const std::filesystem::path docx = std::filesystem::path(inputFile).replace_extension(".docx");
        switch (document) {
        case Document::Written: std::ofstream(docx) << "PK the new document"; return {true, {}};
        case Document::Empty: std::ofstream{docx}; return {true, {}};
        case Document::Failed: break;
        }
        return {false, "The template HARLOZARNL_H1000000.docx is missing"};
    }

    Document document = Document::Written;
    std::string prepareError;
    std::function<std::string()> label; // the window's label now
    std::vector<std::string> calls;

private:
    std::filesystem::path folder_;
};

// The report window's surroundings: a program folder with its
// report_files, the main window's menus with File > Close held back as a
// test window does, a scripted prompt, a recording launcher with
// LibreOffice installed, and a harmonics and a flicker test window.
class ReportWindowFixture : public ::testing::Test {
protected:
    ReportWindowFixture()
        : home_("HARLO_HOME", (folder_.path() / "home").string()), steps(reports())
    {
        std::filesystem::create_directories(reports());
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt_ = scripted.get();
        Prompt::install(std::move(scripted));
        menus.setEnabled("mnuFileClose", false);
        app.LastReportTestNum = 3;
        launcher.install({"soffice"});
    }
    ~ReportWindowFixture() override { Prompt::install(nullptr); }

    std::filesystem::path reports() const { return folder_.path() / "home/report_files"; }
    std::filesystem::path document() const { return reports() / "R-000007.docx"; }
    ScriptedPrompt& prompt() { return *prompt_; }
    // "title: text" of every prompt shown.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Record& record : prompt_->records())
            texts.push_back(record.title.toStdString() + ": " + record.text.toStdString());
        return texts;
    }
    static std::string readFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    TempFolder folder_;
    ScopedEnv home_;
    ScriptedPrompt* prompt_ = nullptr;

protected:
    AppState app;
    MenuModel menus = MenuModel::standard();
    FakeReportSteps steps;
    FakeProcessLauncher launcher;
    FakeReportTestWindow harmonicsWindow;
    FakeReportTestWindow flickerWindow;
};

inline const std::string Preparing = "HARLOL is preparing data for report generation...";
inline const std::string Generating = "HARLOL is generating report in the background...\r\n"
                                      "[View Report] buttons will be enabled when the report is generated.";
inline const std::string Completed = "Report generation is completed.\r\n"
                                     "Please view report or close this window before starting a new test.";
inline const std::string Manual = "Report generation couldn't be completed automatically.\r\n"
                                  "Please try to use the report tool to create it manually.";

} // namespace harlo::testing
