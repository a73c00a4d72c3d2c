#include "TemplateBody.h"

#include <map>
#include <optional>

namespace harlo::report {

namespace {

// Twips: 567 to the centimetre. The text is 17 cm wide.
constexpr int ValueColumn = 3118;
// Eight columns for the widest table (present-edition current harmonics).
constexpr int TableFirstColumn = 284;
constexpr int TableColumnWidth = 1247;
constexpr int TableColumns = 8;

// The label in front of each key's value; keys without one carry texts
// that say what they are.
const std::map<int, std::string_view>& labels()
{
    static const std::map<int, std::string_view> harmonics = {
        {2, "Equipment under test:"}, {3, "Tested by:"}, {4, "Class and limits:"}, {5, "Margin (%):"},
        {6, "Test date:"}, {7, "Start time:"}, {8, "End time:"}, {9, "Duration (min):"}, {10, "Data file:"},
        {11, "Comment:"}, {12, "Customer:"}, {13, "Result:"}, {14, "Source quality:"}, {15, "Limit line:"},
        {16, "Limit set:"}, {18, "Verdict:"}, {115, "Vrms (V):"}, {116, "Ipeak (A):"}, {117, "Irms (A):"},
        {118, "Ifund (A):"}, {119, "Crest factor:"}, {120, "Power (W):"}, {121, "Power factor:"},
        {225, "Frequency (Hz):"}, {226, "Frequency (Hz):"}, {229, "Frequency (Hz):"}, {230, "Frequency (Hz):"},
    };
    return harmonics;
}

const std::map<int, std::string_view>& flickerLabels()
{
    static const std::map<int, std::string_view> flicker = {
        {2, "Equipment under test:"}, {3, "Tested by:"}, {4, "Test:"}, {5, "Margin (%):"}, {6, "Test date:"},
        {7, "Start time:"}, {8, "End time:"}, {9, "Duration (min):"}, {10, "Data file:"}, {11, "Comment:"},
        {12, "Customer:"}, {13, "Result:"}, {14, "Test status:"}, {15, "Standard:"},
        {17, "Last half-cycle RMS (V):"}, {18, "Maximum dt (%):"}, {19, "dt limit (%):"}, {20, "Maximum dc (%):"},
        {21, "dc limit (%):"}, {22, "Maximum dmax (%):"}, {23, "dmax limit (%):"},
        {33, "Time(m Sec) dt exceeded:"}, {34, "Test limit (m Sec):"},
    };
    return flicker;
}

// The verdicts of a standard flicker test, one per parameter, in the order
// of the block; an inrush or 24 x dmax block holds texts of its own there.
const std::map<int, std::string_view>& flickerVerdictLabels()
{
    static const std::map<int, std::string_view> verdicts = {
        {28, "dt:"}, {29, "dc:"}, {30, "dmax:"}, {31, "Pst:"}, {32, "Plt:"}, {35, "Tmax:"},
    };
    return verdicts;
}

// The pages of the current and the voltage harmonics repeat the summary's
// lines 2 to 14 as 102 to 114 and 202 to 214, and both carry the maxima.
std::optional<std::string_view> labelOf(bool flicker, int key)
{
    const std::map<int, std::string_view>& table = flicker ? flickerLabels() : labels();
    int wanted = key;
    if (!flicker && ((key > 101 && key <= 121) || (key > 201 && key <= 221)))
        wanted = key % 100 <= 14 ? key % 100 : 100 + key % 100;
    const auto found = table.find(wanted);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string run(std::string_view text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + escaped(text) + "</w:t></w:r>";
}

const std::string TabRun = "<w:r><w:tab/></w:r>";

std::string tabStops(const std::string& stops) { return "<w:tabs>" + stops + "</w:tabs>"; }
std::string tabStop(int position) { return "<w:tab w:val=\"left\" w:pos=\"" + std::to_string(position) + "\"/>"; }

std::string tableStops()
{
    std::string stops;
    for (int column = 0; column < TableColumns; ++column)
        stops += tabStop(TableFirstColumn + column * TableColumnWidth);
    return tabStops(stops);
}

} // namespace

TemplateBody::TemplateBody(const ReportTemplate& description, std::string_view brand) : description_(description)
{
    for (const std::vector<LineForm>& shape : description.blockShapes())
        for (const LineForm& line : shape)
            if (line.kind == LineForm::Kind::Key)
                keys_.insert(line.bookmark);

    title(std::string(brand) + (description.flicker ? " Flicker Test Report" : " Harmonics Test Report"));
    for (int phase = 0; phase < description.phaseCount; ++phase) {
        const std::string letter = ReportLayout::phaseLetter(description.phaseCount, phase);
        if (phase > 0)
            pageBreak();
        if (description.flicker)
            flickerPhase(letter);
        else
            harmonicsPhase(letter);
    }
}

void TemplateBody::harmonicsPhase(std::string_view letter)
{
    // The summary page with the two charts.
    heading("", letter, 1);
    for (int key = 2; key <= 20; ++key)
        labelOf(false, key) ? labelled(letter, key) : plain(letter, key);
    picture(ReportTemplates::pictureBookmark(letter, 1));
    picture(ReportTemplates::pictureBookmark(letter, 2));

    // The current harmonics.
    pageBreak();
    heading("Current harmonics ", letter, 101);
    for (int key = 102; key <= 121; ++key)
        labelled(letter, key);
    table(letter, 122);
    for (int key = 123; key <= 127; ++key)
        plain(letter, key);
    // 225 to 228: the Class C waveform block, or the third harmonic's four
    // lines of a 1.x report; else 225 and 226 are the frequency lines.
    const bool classC = carries(231);
    const bool waveform = carries(227);
    if (waveform && !classC)
        for (int key = 225; key <= 228; ++key)
            plain(letter, key);
    for (int key : {225, 229})
        if (carries(key) && !(key == 225 && waveform) && !ReportTemplates::onVoltagePage(key, key == 229))
            labelled(letter, key);

    // The voltage page, which a builder may remove whole.
    pageBreak(ReportTemplates::voltagePageStart(letter));
    heading("Voltage harmonics ", letter, 201);
    for (int key = 202; key <= 221; ++key)
        labelled(letter, key);
    table(letter, 222);
    plain(letter, 223);
    plain(letter, 224);
    for (int key : {226, 230})
        if (carries(key) && ReportTemplates::onVoltagePage(key, key == 230) && !(key == 226 && waveform))
            labelled(letter, key);
    emptyWithBookmark(ReportTemplates::voltagePageEnd(letter));

    if (!classC)
        return;
    // The Class C waveform block and its two tables.
    pageBreak();
    paragraph("<w:pStyle w:val=\"Heading1\"/>", run("Class C waveform"));
    for (int key : {226, 227, 228})
        plain(letter, key);
    table(letter, 225);
    for (int key = 231; key <= 236; ++key)
        plain(letter, key);
    plain(letter, 238);
    table(letter, 237);
}

void TemplateBody::flickerPhase(std::string_view letter)
{
    heading("Flicker test ", letter, 1);
    for (int key = 2; key <= 34; ++key) {
        if (key == 24)
            paragraph("<w:pStyle w:val=\"Heading1\"/>", run("Results"));
        if (description_.pictures && key == 28)
            paragraph("<w:pStyle w:val=\"Heading1\"/>", run("Verdicts"));
        if (description_.pictures && flickerVerdictLabels().count(key) != 0)
            labelledAs(flickerVerdictLabels().at(key), letter, key);
        else
            labelOf(true, key) ? labelled(letter, key) : plain(letter, key);
    }
    if (description_.pictures) {
        // The standard test's charts follow its verdicts; where the test was
        // too short for them, nothing stands there.
        labelledAs(flickerVerdictLabels().at(35), letter, 35);
        picture(ReportTemplates::pictureBookmark(letter, 1));
        picture(ReportTemplates::pictureBookmark(letter, 2));
        return;
    }
    // The 24 x dmax table follows the last value, on its own stops, on a
    // page of its own.
    pageBreak();
    const std::string stops = tabStop(567) + tabStop(3402) + tabStop(5103);
    paragraph("<w:pStyle w:val=\"Table\"/>" + tabStops(stops), bookmark(ReportLayout::key(letter, 35)));
}

void TemplateBody::paragraph(const std::string& properties, const std::string& content)
{
    xml_ += "<w:p>" + (properties.empty() ? std::string() : "<w:pPr>" + properties + "</w:pPr>") + content + "</w:p>";
}

void TemplateBody::title(const std::string& text) { paragraph("<w:pStyle w:val=\"Title\"/>", run(text)); }

void TemplateBody::heading(const std::string& text, std::string_view letter, int key)
{
    paragraph("<w:pStyle w:val=\"Heading1\"/>", (text.empty() ? std::string() : run(text)) +
                                                     bookmark(ReportLayout::key(letter, key)));
}

void TemplateBody::labelled(std::string_view letter, int key)
{
    labelledAs(*labelOf(description_.flicker, key), letter, key);
}

void TemplateBody::labelledAs(std::string_view label, std::string_view letter, int key)
{
    paragraph(tabStops(tabStop(ValueColumn)), run(label) + TabRun + bookmark(ReportLayout::key(letter, key)));
}

void TemplateBody::plain(std::string_view letter, int key)
{
    paragraph("", bookmark(ReportLayout::key(letter, key)));
}

// A heading typed at the bookmark sits over its columns: the rows start
// with a tab, so the heading's first cell follows one too.
void TemplateBody::table(std::string_view letter, int key)
{
    paragraph("<w:pStyle w:val=\"Table\"/>" + tableStops(), TabRun + bookmark(ReportLayout::key(letter, key)));
}

void TemplateBody::picture(const std::string& name)
{
    paragraph("<w:pStyle w:val=\"Picture\"/>", bookmark(name));
}

void TemplateBody::pageBreak(const std::string& name)
{
    paragraph("", (name.empty() ? std::string() : bookmark(name)) + "<w:r><w:br w:type=\"page\"/></w:r>");
}

void TemplateBody::emptyWithBookmark(const std::string& name) { paragraph("", bookmark(name)); }

std::string TemplateBody::bookmark(const std::string& name)
{
    const std::string id = std::to_string(nextBookmarkId_++);
    return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + name + "\"/><w:bookmarkEnd w:id=\"" + id + "\"/>";
}

} // namespace harlo::report
