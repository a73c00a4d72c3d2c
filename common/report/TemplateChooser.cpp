/*
 * Picks the template from the header and a few values of the first phase block. Flicker is settled
 * first, then single-phase Class C, then the present edition; what is left takes the older
 * harmonics templates. The brand changes only the file name's prefix, not the id.
 */
#include "TemplateChooser.h"

#include "ReportTemplates.h"
#include "Text.h"

#include <algorithm>
#include <array>

namespace harlo::report {

namespace {

constexpr std::array<std::string_view, 7> EditionMarks = {
    "per A-14", "Ed. 2.", "Ed. 3.", "Ed. 4.", "Ed. 5.", "IEC 61000-3-2:2018/AMD1:2020", "JIS C 61000-3-2:2019"};

// The search starts at index 2, so a word at the very start of the text does not count.
bool holdsFromThird(std::string_view text, std::string_view word)
{
    return findIgnoringCase(text, word, 2) != std::string_view::npos;
}

} // namespace

bool TemplateChooser::footerAccepted(std::string_view footer)
{
    return holdsFromThird(footer, "HARLOL") || holdsFromThird(footer, "ZARN") || holdsFromThird(footer, "Kalto");
}

bool TemplateChooser::oemBrand(std::string_view footer) { return holdsFromThird(footer, "Kalto"); }

bool TemplateChooser::editionMarked(std::string_view title)
{
    return std::any_of(EditionMarks.begin(), EditionMarks.end(),
                       [title](std::string_view mark) { return holdsFromThird(title, mark); });
}

bool TemplateChooser::classCBlock(const ReportBlock& block) { return block.value(231).has_value(); }

bool TemplateChooser::specialFlicker(std::string_view testKind)
{
    // Positions count from the start of the text: "24 x Dmax" has its mark at index 3, "Inrush
    // Current" at 7. A first hit elsewhere does not count.
    return findIgnoringCase(testKind, "x Dmax", 1) == 3 || findIgnoringCase(testKind, "Current", 1) == 7;
}

std::string_view TemplateChooser::templateId(const ReportInputFile& file, const ReportProfile& profile)
{
    const bool single = file.header().phaseCount == 1;
    // The file must hold at least one block.
    const ReportBlock& first = file.blocks().front();
    if (file.header().flicker()) {
        const bool special = specialFlicker(first.valueAt(3));
        if (single)
            return special ? "F1100000" : "F1000000";
        return special ? "F3300000" : "F3000000";
    }
    if (single && classCBlock(first))
        return "HA141000";
    // Three-phase Class C tests arrive here too, as they share a template with the present
    // edition.
    if (classCBlock(first) || editionMarked(first.valueAt(0))) {
        if (single)
            return profile.voltageTemplates ? "HA140000V" : "HA140000";
        return profile.voltageTemplates ? "HA143000V" : "HA143000";
    }
    return single ? "H1000000" : "H3000000";
}

std::string TemplateChooser::templateFile(const ReportInputFile& file, const ReportProfile& profile)
{
    return ReportTemplates::fileName(oemBrand(file.header().footer), templateId(file, profile));
}

} // namespace harlo::report
