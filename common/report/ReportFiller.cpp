#include "ReportFiller.h"

#include "InputFile.h"
#include "NumberText.h"
#include "PictureFormat.h"
#include "ReportTemplates.h"
#include "TemplateChooser.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>

namespace harlo::report {

namespace {

constexpr std::string_view FillTitle = "Fail to Activate Document";
constexpr std::string_view Enter = "\r\n";

// EMU: 914400 to the inch. Charts are 6 in wide, 3 in high (flicker
// 2.87 in).
constexpr int64_t PictureWidth = 5486400;
constexpr int64_t HarmonicsPictureHeight = 2743200;
constexpr int64_t FlickerPictureHeight = 2624328;

constexpr std::string_view SteadyStateHeading = "\t\tHarmonics\tLimit\t% of Limit\tStatus\r\n\r\n";
constexpr std::string_view PresentHeading =
    "\tHarms(avg)\t100%Limit\t%of Limit\tHarms(max)\t150%Limit\t%of Limit\tStatus\r\n\r\n";
constexpr std::string_view Rule200Heading =
    "\tHarms(avg)\t90%Limit\t%of Limit\tHarms(max)\t200%Limit\t%of Limit\tStatus\r\n\r\n";
constexpr std::string_view EditionOf1998Heading =
    "\tHarms\tSS Limit\t% time >SS Limit\tTR Limit\t% of TR Limit\tStatus\r\n\r\n";
constexpr std::string_view VoltageHeading = "\tHarmonics V-rms\tLimit V-rms\t% of Limit\tStatus\r\n\r\n";
constexpr std::string_view ClassCHeading = "Harm#\tHarms(avg)\t100%Limit\t%of Limit\tStatus\r\n\r\n";
constexpr std::string_view Ih3Heading = "\tHarms(%)\t100%Limit\t%of Limit\r\n\r\n";
constexpr std::string_view WaveformFails = "Waveform fails phase angle requirement :";

// The key lines of an inrush or 24 x dmax block that are left untyped, by
// their place in the block.
bool untypedInSpecialBlock(std::size_t position)
{
    return position == 15 || (position >= 17 && position <= 20) || (position >= 23 && position <= 26);
}

// Key lines 14 to 16 of a harmonics block are emphasised when they hold
// something; in a flicker block 14 (the standard) and 15 (the charts).
constexpr std::size_t FirstEmphasised = 14;
constexpr std::size_t LastEmphasised = 16;
constexpr std::size_t StandardPosition = 14;
constexpr std::size_t ChartCountPosition = 15;
constexpr std::size_t TitlePosition = 0;
constexpr std::size_t TestKindPosition = 3;
constexpr std::size_t VerdictPosition = 12;

// The rows of orders 3 and 5 of a current table that the 1.x programs gave
// in percent of the fundamental; the others' places stay empty.
constexpr std::size_t Ih3Rows[] = {1, 3};

// The caption typed for a flicker chart count; nothing for a count other
// than 0, 1 or 2.
std::optional<std::string> chartCaption(std::int16_t count)
{
    switch (count) {
    case 0: return "Time is too short for Pst and Plt plots";
    case 1: return "Time is too short for Plt plot";
    case 2: return "Plt and limit line";
    default: return std::nullopt;
    }
}

// A flicker block's chart count: a whole number that fits the count's 16
// bits ("2", " 2 ", "2.0"); nothing for any other text ("2.5", "two", "").
std::optional<std::int16_t> wholeChartCount(const std::string& text)
{
    const std::optional<double> number = parseNumber(text);
    if (!number || std::trunc(*number) != *number)
        return std::nullopt;
    return roundToInt16(*number);
}

std::string shownTime(std::chrono::system_clock::time_point now, const char* format)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace

ReportFiller::ReportFiller(docx::Docx& document, const ReportInputFile& file, const ReportProfile& profile,
                           std::string templateName, std::string pictureBase, std::int16_t& flickerChartCount)
    : document_(document), file_(file), profile_(profile), templateName_(std::move(templateName)),
      pictureBase_(std::move(pictureBase)), flickerChartCount_(flickerChartCount)
{
}

void ReportFiller::fill(std::chrono::system_clock::time_point now)
{
    writePageNumbers(now);
    const bool flicker = file_.header().flicker();
    for (const ReportBlock& block : file_.blocks())
        flicker ? flickerBlock(block) : harmonicsBlock(block);
    for (std::size_t phase = 0; phase < file_.blocks().size(); ++phase) {
        const ReportBlock& block = file_.blocks()[phase];
        if (!flicker) {
            harmonicsPictures(block, static_cast<int>(phase));
        } else if (!TemplateChooser::specialFlicker(block.valueAt(TestKindPosition))) {
            flickerPictures(block, static_cast<int>(phase));
        }
    }
}

void ReportFiller::writePageNumbers(std::chrono::system_clock::time_point now)
{
    const ReportHeader& header = file_.header();
    if (!document_.seek(docx::Story::Header))
        throw FillFailure(std::string(FillTitle), "The template " + templateName_ + " has no page header.");
    document_.type(header.customerLine1 + "\t\t");
    document_.addField("DATE \\@ \"yyyy-MM-dd\"", shownTime(now, "%Y-%m-%d"));
    document_.type(std::string(Enter) + header.customerLine2 + "\t\t");
    document_.addField("TIME \\@ \"HH:mm:ss\"", shownTime(now, "%H:%M:%S"));
    if (!document_.seek(docx::Story::Footer))
        throw FillFailure(std::string(FillTitle), "The template " + templateName_ + " has no page footer.");
    document_.type(header.footer + "\t\tPage ");
    document_.addField("PAGE", "1");
    document_.type(" of ");
    document_.addField("NUMPAGES", "1");
    document_.seek(docx::Story::Main);
}

void ReportFiller::go(const std::string& bookmark)
{
    if (!document_.gotoBookmark(bookmark))
        throw FillFailure(std::string(FillTitle), "The template " + templateName_ + " has no bookmark " + bookmark + ".");
}

void ReportFiller::typeEmphasised(const std::string& text)
{
    const bool bold = profile_.emphasis == ReportProfile::Emphasis::Bold;
    bold ? document_.setBold(true) : document_.setUnderline(true);
    document_.type(text);
    bold ? document_.setBold(false) : document_.setUnderline(false);
}

bool ReportFiller::typeAt(const std::string& key, const std::string& value, bool emphasised)
{
    if (!document_.gotoBookmark(key))
        return false;
    emphasised ? typeEmphasised(value) : document_.type(value);
    return true;
}

void ReportFiller::noteLeftOut(const std::string& key, const std::string& value)
{
    notes_.push_back("The template " + templateName_ + " has no bookmark " + key + ": its value \"" + value +
                     "\" is left out.");
}

void ReportFiller::typeRows(const std::vector<std::string>& rows)
{
    for (const std::string& row : rows)
        document_.type(row + std::string(Enter));
}

std::string ReportFiller::harmonicsHeading(const ReportBlock& block) const
{
    if (file_.header().testCategory == ReportLayout::SteadyStateCategory)
        return std::string(SteadyStateHeading);
    const std::string title = block.valueAt(TitlePosition);
    if (file_.ih3Layout() && ReportLayout::a14Marked(title))
        return std::string(Ih3Heading);
    const bool classC = TemplateChooser::classCBlock(block);
    if (!classC && !TemplateChooser::editionMarked(title))
        return std::string(EditionOf1998Heading);
    const std::string verdict = block.valueAt(VerdictPosition);
    const bool rule200 = verdict.size() > 2 && verdict.find("200%", 2) != std::string::npos;
    return std::string(rule200 && !classC ? Rule200Heading : PresentHeading);
}

// A table is typed where the insertion point stands after the value of its
// key, with its heading; a table the file ended before is left out.
void ReportFiller::typeTable(const ReportBlock& block, LineForm::Table table)
{
    using Table = LineForm::Table;
    if (table == Table::None)
        return;
    const std::vector<std::string> rows = block.rows(table);
    if (rows.empty())
        return;
    switch (table) {
    case Table::CurrentHarmonics:
        document_.type(harmonicsHeading(block));
        if (file_.ih3Layout()) {
            for (std::size_t row = 0; row < rows.size(); ++row) {
                const bool kept = std::find(std::begin(Ih3Rows), std::end(Ih3Rows), row) != std::end(Ih3Rows);
                document_.type((kept ? rows[row] : std::string()) + std::string(Enter));
            }
            return;
        }
        break;
    case Table::VoltageHarmonics: document_.type(std::string(VoltageHeading)); break;
    case Table::ClassCH3H5:
    case Table::ClassC: document_.type(std::string(ClassCHeading)); break;
    case Table::Dmax24: typeDmaxTable(rows); return;
    case Table::None: return;
    }
    typeRows(rows);
}

// The 24 x dmax table, after the last value of the block: its 24 rows, then
// the three summary values after their labels.
void ReportFiller::typeDmaxTable(const std::vector<std::string>& rows)
{
    document_.type("\r\n\r\n\r\n\tTest Number\tDmax\r\n\r\n");
    const std::size_t tableRows = std::min<std::size_t>(rows.size(), ReportLayout::Dmax24Rows);
    typeRows({rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(tableRows)});
    document_.type("\r\n\r\n");
    const char* summaries[] = {"\tAverage of 22 Dmax", "\tLowest Dmax", "\tHighest Dmax"};
    for (std::size_t i = 0; i + tableRows < rows.size() && i < std::size(summaries); ++i)
        document_.type(summaries[i] + rows[tableRows + i] + std::string(Enter));
}

// Without the voltage page its keys are not typed; a template without the
// page's two bookmarks keeps the page, empty.
void ReportFiller::removeVoltagePage(const ReportBlock& block)
{
    const std::string start = ReportTemplates::voltagePageStart(block.phaseLetter);
    const std::string end = ReportTemplates::voltagePageEnd(block.phaseLetter);
    if (!document_.removeBetweenBookmarks(start, end))
        notes_.push_back("The template " + templateName_ + " has no voltage page between the bookmarks " + start +
                         " and " + end + ": the page stays, empty.");
}

void ReportFiller::harmonicsBlock(const ReportBlock& block)
{
    const bool classC = TemplateChooser::classCBlock(block);
    if (!profile_.voltagePage)
        removeVoltagePage(block);
    const std::vector<LineForm> forms = block.keyForms();
    for (std::size_t position = 0; position < block.keyLines.size(); ++position) {
        const auto& [key, value] = block.keyLines[position];
        if (!profile_.voltagePage && forms[position].voltagePage)
            continue;
        const bool emphasised = (position >= FirstEmphasised && position <= LastEmphasised && !value.empty()) ||
                                (classC && value == WaveformFails);
        if (!typeAt(key, value, emphasised)) {
            if (profile_.harmonicsGapFails)
                throw FillFailure(std::string(FillTitle), "The template " + templateName_ + " has no bookmark " +
                                                              key + " for the value \"" + value + "\".");
            noteLeftOut(key, value);
        }
        typeTable(block, forms[position].table);
    }
    if (!block.missing.empty() && profile_.harmonicsGapFails)
        throw FillFailure(std::string(FillTitle), "The report input file is cut short. " + block.missing + ".");
}

void ReportFiller::flickerBlock(const ReportBlock& block)
{
    if (flickerBodyEnded_)
        return;
    const bool special = TemplateChooser::specialFlicker(block.valueAt(TestKindPosition));
    const std::vector<LineForm> forms = block.keyForms();
    for (std::size_t position = 0; position < block.keyLines.size(); ++position) {
        const auto& [key, value] = block.keyLines[position];
        if (special && untypedInSpecialBlock(position))
            continue;
        if (position == ChartCountPosition) {
            if (!typeChartCount(key, value))
                return;
            continue;
        }
        const bool emphasised = position == StandardPosition && (special || profile_.standardAlwaysEmphasised);
        if (!typeAt(key, value, emphasised)) {
            noteLeftOut(key, value);
            if (profile_.flickerBodyEndsAtFirstFault) {
                endFlickerBody("the missing bookmark " + key);
                return;
            }
        }
        typeTable(block, forms[position].table);
    }
}

// The count is taken where its bookmark stands: the Word report program
// ends the body at a missing one before it reads the count, the main
// program reads it all the same. The caption is that of the count as it
// then stands, so a count that is no whole number shows the caption of the
// count before it; a count without a caption is typed as it stands, or ends
// the body in the Word report program, where it still decides the
// pictures.
bool ReportFiller::typeChartCount(const std::string& key, const std::string& value)
{
    const bool bookmarked = document_.gotoBookmark(key);
    if (!bookmarked && profile_.flickerBodyEndsAtFirstFault) {
        noteLeftOut(key, value);
        endFlickerBody("the missing bookmark " + key);
        return false;
    }
    const std::optional<std::int16_t> count = wholeChartCount(value);
    if (count)
        flickerChartCount_ = *count;
    const std::optional<std::string> caption = chartCaption(flickerChartCount_);
    if (profile_.flickerBodyEndsAtFirstFault && !count) {
        endFlickerBody("the chart count \"" + value + "\" of " + key + ", which is no whole number");
        return false;
    }
    if (profile_.flickerBodyEndsAtFirstFault && !caption) {
        endFlickerBody("the chart count \"" + value + "\" of " + key + ", which is not 0, 1 or 2");
        return false;
    }
    if (bookmarked)
        typeEmphasised(caption.value_or(value));
    else
        noteLeftOut(key, value);
    return true;
}

void ReportFiller::endFlickerBody(const std::string& fault)
{
    notes_.push_back("The rest of the flicker body is left out after " + fault + ".");
    flickerBodyEnded_ = true;
}

// The picture's size is looked at before it is read, so that a file of
// gigabytes in its place costs nothing.
std::string ReportFiller::pictureBytes(const std::string& path) const
{
    const auto refused = [&path](const std::string& fault) {
        return FillFailure(std::string(FillTitle), "The chart picture " + path + " " + fault + ".");
    };
    InputFile picture(path);
    if (picture.refusal() == InputFile::Refusal::Missing)
        throw refused("is missing");
    if (picture.isOpen() && !docx::PictureFormat::sizeFault(picture.size()).empty())
        throw refused(docx::PictureFormat::sizeFault(picture.size()));
    std::optional<std::string> bytes = picture.readAll();
    if (!bytes)
        throw refused("cannot be read: " + picture.reason());
    if (const std::string fault = docx::PictureFormat::fault(*bytes); !fault.empty())
        throw refused(fault);
    return std::move(*bytes);
}

void ReportFiller::addPicture(const std::string& bookmark, const std::string& word, int phase, int64_t heightEmu)
{
    const int phaseCount = file_.header().phaseCount;
    const std::string suffix = phaseCount == 1 ? std::string() : "_" + ReportLayout::phaseLetter(phaseCount, phase);
    const std::string path = pictureBase_ + word + suffix;
    const std::string bytes = pictureBytes(path);
    go(bookmark);
    if (!document_.addPicture(bytes, PictureWidth, heightEmu))
        throw FillFailure(std::string(FillTitle), "The chart picture " + path + " cannot be placed at the bookmark " +
                                                      bookmark + ".");
}

void ReportFiller::harmonicsPictures(const ReportBlock& block, int phase)
{
    addPicture(ReportTemplates::pictureBookmark(block.phaseLetter, 1), "wmf_top", phase, HarmonicsPictureHeight);
    addPicture(ReportTemplates::pictureBookmark(block.phaseLetter, 2), "wmf_bot", phase, HarmonicsPictureHeight);
}

void ReportFiller::flickerPictures(const ReportBlock& block, int phase)
{
    if (flickerChartCount_ > 0)
        addPicture(ReportTemplates::pictureBookmark(block.phaseLetter, 1), "wmf_pst", phase, FlickerPictureHeight);
    if (flickerChartCount_ > 1)
        addPicture(ReportTemplates::pictureBookmark(block.phaseLetter, 2), "wmf_plt", phase, FlickerPictureHeight);
}

} // namespace harlo::report
