#pragma once

#include "ReportInputFile.h"
#include "ReportProfile.h"

#include <string>
#include <string_view>

namespace harlo::report {

// The one choice of template for both builders, from the header and the
// first phase block of a report input file.
class TemplateChooser {
public:
    // The id of the template ("HA143000").
    static std::string_view templateId(const ReportInputFile& file, const ReportProfile& profile);
    // The template's file name with the brand's prefix.
    static std::string templateFile(const ReportInputFile& file, const ReportProfile& profile);

    // The Footer names this system: "HARLOL", "ZARN" or "Kalto", case
    // ignored, from its third character.
    static bool footerAccepted(std::string_view footer);
    // The OEM brand's templates: "Kalto", case ignored, from the third
    // character.
    static bool oemBrand(std::string_view footer);

    // A harmonics title naming an edition of the standard, from its third
    // character, case ignored.
    static bool editionMarked(std::string_view title);
    // A harmonics block with the Class C waveform lines.
    static bool classCBlock(const ReportBlock& block);
    // An inrush or 24 x dmax flicker block, by its test-kind text: "x Dmax"
    // at its 4th character or "Current" at its 8th, searched from the 2nd
    // with case ignored.
    static bool specialFlicker(std::string_view testKind);
};

} // namespace harlo::report
