/*
 * One static table ties each template id to its phase count, its pictures and the kind of test it
 * serves. blockShapes looks up its own id there and turns that kind into the block shapes whose
 * keys the template carries as bookmarks. all and byId hand out references to a copy of the
 * descriptions that lasts as long as the program. The other functions work from their arguments
 * alone.
 */
#include "ReportTemplates.h"

namespace harlo::report {

namespace {

// A new value needs its own case in blockShapes: without one the switch is passed over and the
// template ends up with no shapes.
enum class Serves { Steady1998, Present, ClassC, PresentAndClassC, Flicker, FlickerSpecial };

struct Entry {
    ReportTemplate description;
    Serves serves;
};

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> list = {
        {{"H1000000", false, 1, true}, Serves::Steady1998},
        {{"H3000000", false, 3, true}, Serves::Steady1998},
        {{"HA140000", false, 1, true}, Serves::Present},
        {{"HA140000V", false, 1, true}, Serves::Present},
        {{"HA141000", false, 1, true}, Serves::ClassC},
        {{"HA143000", false, 3, true}, Serves::PresentAndClassC},
        {{"HA143000V", false, 3, true}, Serves::PresentAndClassC},
        {{"F1000000", true, 1, true}, Serves::Flicker},
        {{"F3000000", true, 3, true}, Serves::Flicker},
        // Inrush and 24 x dmax tests have no charts; the room goes to the
        // dmax table.
        {{"F1100000", true, 1, false}, Serves::FlickerSpecial},
        {{"F3300000", true, 3, false}, Serves::FlickerSpecial},
    };
    return list;
}

} // namespace

std::vector<std::vector<LineForm>> ReportTemplate::blockShapes() const
{
    for (const Entry& entry : entries()) {
        if (entry.description.id != id)
            continue;
        switch (entry.serves) {
        case Serves::Steady1998:
            // Steady-state tests of 10 or 12 cycles put their frequency
            // lines at 229, the others at 225.
            return {ReportLayout::harmonicsBlock(false, false), ReportLayout::harmonicsBlock(false, true)};
        // The present-edition templates also take the third-harmonic
        // reports of the 1.x programs.
        case Serves::Present:
            // The variant with table key 123 has the most keys, so bookmarks made from it also
            // cover a file without that key.
            return {ReportLayout::harmonicsBlock(false, true), ReportLayout::ih3Block(true)};
        case Serves::ClassC:
            return {ReportLayout::harmonicsBlock(true, true)};
        case Serves::PresentAndClassC:
            // No three-phase id serves Class C alone, so this one carries the keys of both.
            return {ReportLayout::harmonicsBlock(false, true), ReportLayout::harmonicsBlock(true, true),
                    ReportLayout::ih3Block(true)};
        case Serves::Flicker:
            return {ReportLayout::flickerBlock(false)};
        case Serves::FlickerSpecial:
            // An inrush block ends after its 35 keys; a 24 x dmax block adds 27 table lines.
            return {ReportLayout::flickerBlock(false), ReportLayout::flickerBlock(true)};
        }
    }
    return {};
}

const std::vector<ReportTemplate>& ReportTemplates::all()
{
    static const std::vector<ReportTemplate> list = [] {
        std::vector<ReportTemplate> descriptions;
        for (const Entry& entry : entries())
            descriptions.push_back(entry.description);
        return descriptions;
    }();
    return list;
}

const ReportTemplate& ReportTemplates::byId(std::string_view id)
{
    // Static because callers receive a reference to it.
    static const ReportTemplate none{};
    for (const ReportTemplate& description : all())
        if (description.id == id)
            return description;
    return none;
}

std::string ReportTemplates::fileName(bool oem, std::string_view id)
{
    return std::string(oem ? OemPrefix : OwnPrefix) + std::string(id) + std::string(Extension);
}

std::string ReportTemplates::pictureBookmark(std::string_view phaseLetter, int picture)
{
    return "gbk" + std::string(phaseLetter) + std::to_string(picture);
}

std::string ReportTemplates::voltagePageStart(std::string_view phaseLetter)
{
    return "voltage_page_start" + std::string(phaseLetter);
}

std::string ReportTemplates::voltagePageEnd(std::string_view phaseLetter)
{
    return "voltage_page_end" + std::string(phaseLetter);
}

bool ReportTemplates::onVoltagePage(int bookmark, bool frequencyAt229)
{
    // With the frequency lines at 229 and 230, a Class C block uses 226 for its waveform, so 226
    // gives false and 230 true; otherwise it is the reverse.
    return (bookmark >= 201 && bookmark <= 224) || bookmark == (frequencyAt229 ? 230 : 226);
}

} // namespace harlo::report
