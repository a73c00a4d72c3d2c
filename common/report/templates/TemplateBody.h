#pragma once

#include "ReportTemplates.h"

#include <set>
#include <string>
#include <string_view>

namespace harlo::report {

// The main text of one report template, as WordprocessingML: per phase its
// pages of labelled lines, each with the point bookmark of its key, the
// paragraphs whose tab stops lay out the typed tables, and the chart
// bookmarks.
class TemplateBody {
public:
    TemplateBody(const ReportTemplate& description, std::string_view brand);

    std::string xml() const { return xml_; }

private:
    void harmonicsPhase(std::string_view letter);
    void flickerPhase(std::string_view letter);

    void paragraph(const std::string& properties, const std::string& content);
    void title(const std::string& text);
    void heading(const std::string& text, std::string_view letter, int bookmark);
    void labelled(std::string_view letter, int bookmark);
    void labelledAs(std::string_view label, std::string_view letter, int bookmark);
    void plain(std::string_view letter, int bookmark);
    void table(std::string_view letter, int bookmark);
    void picture(const std::string& bookmark);
    void pageBreak(const std::string& bookmark = {});
    void emptyWithBookmark(const std::string& bookmark);
    std::string bookmark(const std::string& name);
    bool carries(int bookmark) const { return keys_.count(bookmark) != 0; }

    const ReportTemplate& description_;
    std::set<int> keys_;
    int nextBookmarkId_ = 1;
    std::string xml_;
};

} // namespace harlo::report
