/*
 * Describes, line by line, the shapes a phase block can have, and tells from a few texts of the
 * file whether the third-harmonic layout applies. Each shape is built by appending key and table
 * forms in the order the lines stand in the file, so the order of the calls is the layout itself.
 * A table is also marked on the key line where it is typed, which need not be the line before its
 * rows.
 */
#include "ReportLayout.h"

#include "Text.h"

#include <algorithm>

namespace harlo::report {

namespace {

using Table = LineForm::Table;

// Both ends are included: 201 to 222 gives 22 lines.
void addKeys(std::vector<LineForm>& lines, int first, int last, bool voltagePage = false)
{
    for (int bookmark = first; bookmark <= last; ++bookmark)
        lines.push_back({LineForm::Kind::Key, bookmark, Table::None, voltagePage});
}

void addRows(std::vector<LineForm>& lines, int count, Table table)
{
    lines.insert(lines.end(), static_cast<std::size_t>(count), LineForm{LineForm::Kind::TableRow, 0, table, false});
}

// The key line of `bookmark` in the lines so far is followed by `table`.
void typeAfter(std::vector<LineForm>& lines, int bookmark, Table table)
{
    // The key must already have been added, as the line found is used directly.
    const auto key = std::find_if(lines.begin(), lines.end(), [bookmark](const LineForm& line) {
        return line.kind == LineForm::Kind::Key && line.bookmark == bookmark;
    });
    key->table = table;
}

// The summary's keys and the current page's up to the current table, the
// table, and the five keys after it.
void addCurrentPage(std::vector<LineForm>& lines)
{
    // The 42 keys before the table are counted on by the parser's ih3Block(), which looks for a
    // table key at a fixed distance from the block's start.
    addKeys(lines, 1, 20);
    addKeys(lines, 101, 122);
    typeAfter(lines, 122, Table::CurrentHarmonics);
    addRows(lines, ReportLayout::HarmonicTableRows, Table::CurrentHarmonics);
    addKeys(lines, 123, 127);
}

// The frequency lines: the second stands on the voltage page.
void addFrequencyKeys(std::vector<LineForm>& lines, int first)
{
    addKeys(lines, first, first);
    addKeys(lines, first + 1, first + 1, true);
}

} // namespace

std::string ReportLayout::phaseLetter(int phaseCount, int phase)
{
    static constexpr std::string_view Letters[] = {"a", "b", "c"};
    // A single-phase report has no letter, so its keys read "bk1" and not "bka1".
    if (phaseCount == 1 || phase < 0 || phase > 2)
        return {};
    return std::string(Letters[phase]);
}

std::string ReportLayout::key(std::string_view phaseLetter, int bookmark)
{
    return "bk" + std::string(phaseLetter) + std::to_string(bookmark);
}

std::vector<LineForm> ReportLayout::harmonicsBlock(bool classC, bool frequencyAt229)
{
    std::vector<LineForm> lines;
    addCurrentPage(lines);
    addKeys(lines, 201, 222, true);
    typeAfter(lines, 222, Table::VoltageHarmonics);
    addRows(lines, HarmonicTableRows, Table::VoltageHarmonics);
    addKeys(lines, 223, 224, true);
    if (classC) {
        // The two tables stand after the waveform block and are typed at
        // its 225 and 237.
        addKeys(lines, 225, 228);
        // 229 and 230 are skipped because they are the frequency lines, which come last, after
        // both tables.
        addKeys(lines, 231, 238);
        typeAfter(lines, 225, Table::ClassCH3H5);
        typeAfter(lines, 237, Table::ClassC);
        addRows(lines, ClassCH3H5Rows, Table::ClassCH3H5);
        addRows(lines, ClassCRows, Table::ClassC);
    }
    // Gives 229 and 230, or 225 and 226. Class C blocks need the former, since they already use
    // 225 and 226.
    addFrequencyKeys(lines, frequencyAt229 ? 229 : 225);
    return lines;
}

std::vector<LineForm> ReportLayout::flickerBlock(bool dmaxTable)
{
    std::vector<LineForm> lines;
    addKeys(lines, 1, 35);
    if (dmaxTable) {
        // The summary rows belong to the same table as the rows above them.
        typeAfter(lines, 35, Table::Dmax24);
        addRows(lines, Dmax24Rows + Dmax24SummaryRows, Table::Dmax24);
    }
    return lines;
}

std::vector<std::vector<LineForm>> ReportLayout::blockShapes(int testCategory)
{
    // The order counts: the parser takes the first shape that fits whole, and the earlier one when
    // two fail at the same line.
    if (flickerCategory(testCategory))
        return {flickerBlock(false), flickerBlock(true)};
    return {harmonicsBlock(false, true), harmonicsBlock(false, false), harmonicsBlock(true, true)};
}

std::vector<LineForm> ReportLayout::ih3Block(bool tableKey)
{
    std::vector<LineForm> lines;
    addCurrentPage(lines);
    addKeys(lines, 201, tableKey ? 222 : 221, true);
    // The table hangs on the last key added, 222 or 221, whichever the shape ends its group with.
    lines.back().table = Table::VoltageHarmonics;
    addRows(lines, HarmonicTableRows, Table::VoltageHarmonics);
    addKeys(lines, 223, 224, true);
    addKeys(lines, 225, 228);
    addFrequencyKeys(lines, 229);
    return lines;
}

int ReportLayout::footerMinor(std::string_view footer)
{
    // Tried from 1 upwards, so the lowest minor that matches is returned; ih3Layout() only asks
    // whether there is one.
    for (int minor = 1; minor <= 99; ++minor)
        if (findIgnoringCase(footer, "1." + std::to_string(minor), 2) != std::string_view::npos)
            return minor;
    return 0;
}

bool ReportLayout::a14Marked(std::string_view title)
{
    static constexpr std::string_view Marks[] = {"per A-14", "Ed. 2.", "Ed. 3."};
    return std::any_of(std::begin(Marks), std::end(Marks), [title](std::string_view mark) {
        return findIgnoringCase(title, mark, 2) != std::string_view::npos;
    });
}

bool ReportLayout::ih3Layout(std::string_view footer, std::string_view firstTitle, std::string_view probeValue)
{
    // All three signs are needed, so an empty probe value, as from an absent line, means the
    // ordinary layout.
    return footerMinor(footer) > 0 && a14Marked(firstTitle) &&
           findIgnoringCase(probeValue, "I_h3") != std::string_view::npos;
}

} // namespace harlo::report
