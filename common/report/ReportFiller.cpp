#include "ReportFiller.h"

#include "NumberText.h"
#include "ReportTemplates.h"
#include "TemplateChooser.h"
#include "WholeFile.h"

#include <ctime>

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
constexpr std::string_view WaveformFails = "Waveform fails phase angle requirement :";

// Where the rows of each table stand among a harmonics block's table lines.
constexpr std::size_t CurrentRows = 0;
constexpr std::size_t VoltageRows = ReportLayout::HarmonicTableRows;
constexpr std::size_t ClassCH3H5Rows = 2 * ReportLayout::HarmonicTableRows;
constexpr std::size_t ClassCSixRows = ClassCH3H5Rows + ReportLayout::ClassCH3H5Rows;

// The keys of an inrush or 24 x dmax block that are left untyped.
bool untypedInSpecialBlock(int bookmark)
{
    return bookmark == 16 || (bookmark >= 18 && bookmark <= 21) || (bookmark >= 24 && bookmark <= 27);
}

std::string chartCaption(const std::string& count)
{
    if (count == "0")
        return "Time is too short for Pst and Plt plots";
    if (count == "1")
        return "Time is too short for Plt plot";
    if (count == "2")
        return "Plt and limit line";
    return count;
}

int bookmarkOf(const std::string& key)
{
    const std::size_t digits = key.find_first_of("0123456789");
    return digits == std::string::npos ? 0 : toInt32(std::string_view(key).substr(digits)).value_or(0);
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
                           std::string templateName, std::string pictureBase)
    : document_(document), file_(file), profile_(profile), templateName_(std::move(templateName)),
      pictureBase_(std::move(pictureBase))
{
}

void ReportFiller::fill(std::chrono::system_clock::time_point now)
{
    writePageNumbers(now);
    const bool flicker = file_.header().testCategory == ReportLayout::FlickerCategory;
    for (const ReportBlock& block : file_.blocks())
        flicker ? flickerBlock(block) : harmonicsBlock(block);
    for (std::size_t phase = 0; phase < file_.blocks().size(); ++phase) {
        const ReportBlock& block = file_.blocks()[phase];
        if (!flicker) {
            harmonicsPictures(block, static_cast<int>(phase));
        } else if (!TemplateChooser::specialFlicker(block.value(4).value_or(""))) {
            flickerPictures(block, static_cast<int>(phase), toInt32(block.value(16).value_or("")).value_or(0));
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

void ReportFiller::typeAt(const std::string& key, const std::string& value, bool emphasised)
{
    go(key);
    emphasised ? typeEmphasised(value) : document_.type(value);
}

void ReportFiller::typeRows(const std::vector<std::string>& rows, std::size_t first, std::size_t count)
{
    for (std::size_t row = first; row < first + count; ++row)
        document_.type(rows[row] + std::string(Enter));
}

std::string ReportFiller::harmonicsHeading(const ReportBlock& block) const
{
    if (file_.header().testCategory == ReportLayout::SteadyStateCategory)
        return std::string(SteadyStateHeading);
    const bool classC = TemplateChooser::classCBlock(block);
    if (!classC && !TemplateChooser::editionMarked(block.value(1).value_or("")))
        return std::string(EditionOf1998Heading);
    const std::string verdict = block.value(13).value_or("");
    const bool rule200 = verdict.size() > 2 && verdict.find("200%", 2) != std::string::npos;
    return std::string(rule200 && !classC ? Rule200Heading : PresentHeading);
}

void ReportFiller::harmonicsBlock(const ReportBlock& block)
{
    const bool classC = TemplateChooser::classCBlock(block);
    const bool frequencyAt229 = block.value(229).has_value();
    if (!profile_.voltagePage &&
        !document_.removeBetweenBookmarks(ReportTemplates::voltagePageStart(block.phaseLetter),
                                          ReportTemplates::voltagePageEnd(block.phaseLetter)))
        throw FillFailure(std::string(FillTitle), "The template " + templateName_ + " has no voltage page of phase " +
                                                      (block.phaseLetter.empty() ? "1" : block.phaseLetter) + ".");
    for (const auto& [key, value] : block.keyLines) {
        const int bookmark = bookmarkOf(key);
        if (!profile_.voltagePage && ReportTemplates::onVoltagePage(bookmark, frequencyAt229))
            continue;
        const bool emphasised = ((bookmark >= 15 && bookmark <= 17) && !value.empty()) ||
                                (classC && value == WaveformFails);
        typeAt(key, value, emphasised);
        if (bookmark == 122) {
            document_.type(harmonicsHeading(block));
            typeRows(block.tableRows, CurrentRows, ReportLayout::HarmonicTableRows);
        } else if (bookmark == 222) {
            document_.type(std::string(VoltageHeading));
            typeRows(block.tableRows, VoltageRows, ReportLayout::HarmonicTableRows);
        } else if (classC && bookmark == 225) {
            document_.type(std::string(ClassCHeading));
            typeRows(block.tableRows, ClassCH3H5Rows, ReportLayout::ClassCH3H5Rows);
        } else if (classC && bookmark == 237) {
            document_.type(std::string(ClassCHeading));
            typeRows(block.tableRows, ClassCSixRows, ReportLayout::ClassCRows);
        }
    }
}

void ReportFiller::flickerBlock(const ReportBlock& block)
{
    const bool special = TemplateChooser::specialFlicker(block.value(4).value_or(""));
    for (const auto& [key, value] : block.keyLines) {
        const int bookmark = bookmarkOf(key);
        if (special && untypedInSpecialBlock(bookmark))
            continue;
        if (bookmark == 15)
            typeAt(key, value, special || profile_.standardAlwaysEmphasised);
        else if (bookmark == 16)
            typeAt(key, chartCaption(value), true);
        else
            typeAt(key, value);
    }
    if (block.tableRows.empty())
        return;
    // The 24 x dmax table, after the last value of the block.
    const std::vector<std::string>& rows = block.tableRows;
    document_.type("\r\n\r\n\r\n\tTest Number\tDmax\r\n\r\n");
    typeRows(rows, 0, ReportLayout::Dmax24Rows);
    document_.type("\r\n\r\n");
    const char* summaries[] = {"\tAverage of 22 Dmax", "\tLowest Dmax", "\tHighest Dmax"};
    for (int i = 0; i < ReportLayout::Dmax24SummaryRows; ++i)
        document_.type(summaries[i] + rows[ReportLayout::Dmax24Rows + static_cast<std::size_t>(i)] +
                       std::string(Enter));
}

void ReportFiller::addPicture(const std::string& bookmark, const std::string& word, int phase, int64_t heightEmu)
{
    const int phaseCount = file_.header().phaseCount;
    const std::string suffix = phaseCount == 1 ? std::string() : "_" + ReportLayout::phaseLetter(phaseCount, phase);
    const std::string path = pictureBase_ + word + suffix;
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes)
        throw FillFailure(std::string(FillTitle), "The chart picture " + path + " is missing.");
    go(bookmark);
    if (!document_.addPicture(*bytes, PictureWidth, heightEmu))
        throw FillFailure(std::string(FillTitle), "The chart picture " + path + " is no PNG, WMF or EMF picture.");
}

void ReportFiller::harmonicsPictures(const ReportBlock& block, int phase)
{
    addPicture(ReportTemplates::pictureBookmark(block.phaseLetter, 1), "wmf_top", phase, HarmonicsPictureHeight);
    addPicture(ReportTemplates::pictureBookmark(block.phaseLetter, 2), "wmf_bot", phase, HarmonicsPictureHeight);
}

void ReportFiller::flickerPictures(const ReportBlock& block, int phase, int chartCount)
{
    if (chartCount != 1 && chartCount != 2)
        return;
    addPicture(ReportTemplates::pictureBookmark(block.phaseLetter, 1), "wmf_pst", phase, FlickerPictureHeight);
    if (chartCount == 2)
        addPicture(ReportTemplates::pictureBookmark(block.phaseLetter, 2), "wmf_plt", phase, FlickerPictureHeight);
}

} // namespace harlo::report
