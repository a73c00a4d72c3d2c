#pragma once

#include "ReportLayout.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace harlo::report {

// One report template: its id, what it reports, and the shapes of the phase
// blocks of the tests it is chosen for, whose keys it carries as bookmarks.
struct ReportTemplate {
    std::string_view id;
    bool flicker = false;
    int phaseCount = 1;
    // Chart pictures at gbk1 and gbk2 of each phase.
    bool pictures = true;

    std::vector<std::vector<LineForm>> blockShapes() const;
};

// The report templates shipped with the system: 11 ids in two brands. The V
// ids of the harmonics templates are laid out as their twins; the builder
// that wants no voltage page removes it between its two bookmarks.
class ReportTemplates {
public:
    static constexpr std::string_view OwnPrefix = "HARLOZARNL_";
    static constexpr std::string_view OemPrefix = "KALTO_";
    static constexpr std::string_view Extension = ".docx";
    // The name on a template's first page.
    static constexpr std::string_view OwnBrand = "HARLOZARNL";
    static constexpr std::string_view OemBrand = "KALTO";

    static const std::vector<ReportTemplate>& all();
    // Nothing found gives the empty id.
    static const ReportTemplate& byId(std::string_view id);

    static std::string fileName(bool oem, std::string_view id);

    // Bookmarks that carry no key of the report input file.
    static std::string pictureBookmark(std::string_view phaseLetter, int picture); // "gbka1"
    static std::string voltagePageStart(std::string_view phaseLetter);
    static std::string voltagePageEnd(std::string_view phaseLetter);
    // Keys whose line stands on the voltage page: its own and the second
    // frequency line.
    static bool onVoltagePage(int bookmark, bool frequencyAt229);
};

} // namespace harlo::report
