#pragma once

#include "Paths.h"
#include "Prompt.h"
#include "SolidPng.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace harlo::testing {

// A program folder of its own, prepared as the program prepares it at
// start, with the settings store beside it and a scripted prompt; report
// input files are the golden files of the main program's writer with the
// chart pictures of their test.
class ReportWordFixture : public ::testing::Test {
protected:
    ReportWordFixture()
        : home_("HARLO_HOME", (folder_.path() / "home").string()),
          config_("XDG_CONFIG_HOME", (folder_.path() / "config").string())
    {
        Paths::prepareProgramFolder();
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt_ = scripted.get();
        Prompt::install(std::move(scripted));
    }
    ~ReportWordFixture() override { Prompt::install(nullptr); }

    static std::filesystem::path reports() { return Paths::inProgram(Paths::ReportFolder); }
    static std::filesystem::path document() { return reports() / "R-000123.docx"; }
    const std::filesystem::path& root() const { return folder_.path(); }
    ScriptedPrompt& prompt() { return *prompt_; }

    static void writeFile(const std::filesystem::path& file, const std::string& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string golden(const std::string& name)
    {
        return *readWholeFile(std::filesystem::path(HARLO_REPORT_GOLDEN_DIR) / name);
    }
    // The golden file as R-000123 with the ending given, in `folder`, and
    // its test's pictures; the input file's path.
    static std::filesystem::path putReport(const std::string& goldenName,
                                           const std::string& inputName = "R-000123.rpt_runtime",
                                           const std::filesystem::path& folder = reports())
    {
        const std::filesystem::path input = folder / inputName;
        writeFile(input, golden(goldenName));
        for (const char* suffix : {"", "_a", "_b", "_c"})
            for (const char* word : {"wmf_top", "wmf_bot", "wmf_pst", "wmf_plt"})
                writeFile(folder / ("R-000123." + std::string(word) + suffix), solidPng(word));
        return input;
    }
    static void writeDefaults(const std::string& text) { writeFile(Paths::inProgram(Paths::DefaultsFile), text); }

    // Every file under the report folder, as relative names.
    static std::vector<std::string> reportFiles()
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(reports()))
            found.push_back(std::filesystem::relative(entry.path(), reports()).string());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    TempFolder folder_;
    ScopedEnv home_;
    ScopedEnv config_;
    ScriptedPrompt* prompt_ = nullptr;
};

inline const std::string Waiting = "Please wait for the report generation to complete...";

} // namespace harlo::testing
