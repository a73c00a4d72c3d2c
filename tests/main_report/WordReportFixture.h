#pragma once

#include "ReportBuilder.h"
#include "SolidPng.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "modCreatRpt.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace harlo::testing {

// The time the date and time fields of a test's documents show.
inline constexpr auto ReportBuildTime = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));

inline void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string golden(const std::string& name)
{
    return *readWholeFile(std::filesystem::path(HARLO_REPORT_GOLDEN_DIR) / name);
}

// A three-phase golden file with the blocks of phases A and B only, and
// "Phase = 2".
inline std::string twoPhases(const std::string& threePhases)
{
    std::string text = threePhases.substr(0, threePhases.find("bkc1 = "));
    text.replace(text.find("Phase = 3"), 9, "Phase = 2");
    return text;
}

// A report folder with one report input file and the chart pictures of its
// test, and a copy of the shipped templates.
class ReportFolder {
public:
    explicit ReportFolder(const std::string& inputText, const std::string& inputName = "R-000123.rpt_runtime")
    {
        std::filesystem::create_directories(reports());
        std::filesystem::copy(HARLO_REPORT_TEMPLATES_DIR, templates());
        input_ = reports() / inputName;
        writeFile(input_, inputText);
        for (const char* suffix : {"", "_a", "_b", "_c"})
            for (const char* word : {"wmf_top", "wmf_bot", "wmf_pst", "wmf_plt"})
                writeFile(picture(std::string(word) + suffix), solidPng(std::string(word) + suffix));
    }

    std::filesystem::path reports() const { return root_.path() / "report_files"; }
    std::filesystem::path templates() const { return root_.path() / "Templates"; }
    const std::filesystem::path& input() const { return input_; }
    std::filesystem::path document() const { return reports() / "R-000123.docx"; }
    std::filesystem::path picture(const std::string& name) const { return reports() / ("R-000123." + name); }

    // The document as the main program makes it, with its flicker chart
    // count kept from the reports before (FlickerChartCount).
    report::ReportOutcome build() const { return create_word_report(input_, templates(), ReportBuildTime); }
    // The document as the builder of `profile` makes it, with the flicker
    // chart count of its program given and left as the report leaves it.
    report::ReportOutcome build(const report::ReportProfile& profile, std::int16_t& flickerChartCount) const
    {
        return report::ReportBuilder::build(input_, templates(), profile, ReportBuildTime, flickerChartCount);
    }
    // ... as the first report of its program's run.
    report::ReportOutcome buildFirst(const report::ReportProfile& profile) const
    {
        std::int16_t flickerChartCount = 0;
        return build(profile, flickerChartCount);
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path()))
            found.push_back(std::filesystem::relative(entry.path(), root_.path()).string());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    TempFolder root_;
    std::filesystem::path input_;
};

} // namespace harlo::testing
