#pragma once

#include "Docx.h"
#include "ReportInputFile.h"
#include "ReportProfile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlo::report {

// Why a document cannot be made: the title and text of its message.
struct FillFailure : std::runtime_error {
    FillFailure(std::string title, const std::string& text) : std::runtime_error(text), title(std::move(title)) {}
    std::string title;
};

// Types one report into its opened template: the page header and footer,
// every phase block, and the chart pictures beside the input file
// (`pictureBase` + "wmf_top" + "_a"). A value whose bookmark the template
// lacks is left out and noted, so that a lab's own template still gives its
// report, unless the profile says otherwise; a missing page header or
// footer, chart bookmark or picture, and a picture that is no picture of a
// sane size, throws FillFailure naming it.
//
// The flicker pictures of every phase follow `flickerChartCount`, the count
// of the last flicker block that set it, in this report or one before: the
// Pst picture above 0, the Plt picture too above 1. A block's count that is
// no whole number leaves it as it was. An inrush or 24 x dmax block neither
// sets it nor gets flicker pictures.
class ReportFiller {
public:
    ReportFiller(docx::Docx& document, const ReportInputFile& file, const ReportProfile& profile,
                 std::string templateName, std::string pictureBase, std::int16_t& flickerChartCount);

    void fill(std::chrono::system_clock::time_point now);
    // What the template lacked, one line each.
    const std::vector<std::string>& notes() const { return notes_; }

private:
    void writePageNumbers(std::chrono::system_clock::time_point now);
    void harmonicsBlock(const ReportBlock& block);
    void flickerBlock(const ReportBlock& block);
    void harmonicsPictures(const ReportBlock& block, int phase);
    void flickerPictures(const ReportBlock& block, int phase);
    // False when the flicker body ends at it.
    bool typeChartCount(const std::string& key, const std::string& value);

    void go(const std::string& bookmark);
    // False when the template has no such bookmark.
    bool typeAt(const std::string& key, const std::string& value, bool emphasised = false);
    void noteLeftOut(const std::string& key, const std::string& value);
    void endFlickerBody(const std::string& fault);
    void typeEmphasised(const std::string& text);
    void typeRows(const std::vector<std::string>& rows);
    void typeTable(const ReportBlock& block, LineForm::Table table);
    void typeDmaxTable(const std::vector<std::string>& rows);
    void removeVoltagePage(const ReportBlock& block);
    std::string harmonicsHeading(const ReportBlock& block) const;
    // The bytes of a chart picture that a report can embed.
    std::string pictureBytes(const std::string& path) const;
    void addPicture(const std::string& bookmark, const std::string& word, int phase, int64_t heightEmu);

    docx::Docx& document_;
    const ReportInputFile& file_;
    ReportProfile profile_;
    std::string templateName_;
    std::string pictureBase_;
    std::int16_t& flickerChartCount_;
    bool flickerBodyEnded_ = false;
    std::vector<std::string> notes_;
};

} // namespace harlo::report
