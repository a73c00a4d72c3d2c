#pragma once

#include "Docx.h"
#include "ReportInputFile.h"
#include "ReportProfile.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace harlo::report {

// Why a document cannot be made: the title and text of its message.
struct FillFailure : std::runtime_error {
    FillFailure(std::string title, const std::string& text) : std::runtime_error(text), title(std::move(title)) {}
    std::string title;
};

// Types one report into its opened template: the page header and footer,
// every phase block, and the chart pictures beside the input file
// (`pictureBase` + "wmf_top" + "_a"). Throws FillFailure naming the
// bookmark or picture at fault.
class ReportFiller {
public:
    ReportFiller(docx::Docx& document, const ReportInputFile& file, const ReportProfile& profile,
                 std::string templateName, std::string pictureBase);

    void fill(std::chrono::system_clock::time_point now);

private:
    void writePageNumbers(std::chrono::system_clock::time_point now);
    void harmonicsBlock(const ReportBlock& block);
    void flickerBlock(const ReportBlock& block);
    void harmonicsPictures(const ReportBlock& block, int phase);
    void flickerPictures(const ReportBlock& block, int phase, int chartCount);

    void go(const std::string& bookmark);
    void typeAt(const std::string& key, const std::string& value, bool emphasised = false);
    void typeEmphasised(const std::string& text);
    void typeRows(const std::vector<std::string>& rows, std::size_t first, std::size_t count);
    std::string harmonicsHeading(const ReportBlock& block) const;
    void addPicture(const std::string& bookmark, const std::string& word, int phase, int64_t heightEmu);

    docx::Docx& document_;
    const ReportInputFile& file_;
    ReportProfile profile_;
    std::string templateName_;
    std::string pictureBase_;
};

} // namespace harlo::report
