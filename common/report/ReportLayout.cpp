#include "ReportLayout.h"

namespace harlo::report {

namespace {

void addKeys(std::vector<LineForm>& lines, int first, int last)
{
    for (int bookmark = first; bookmark <= last; ++bookmark)
        lines.push_back({LineForm::Kind::Key, bookmark});
}

void addRows(std::vector<LineForm>& lines, int count)
{
    lines.insert(lines.end(), static_cast<std::size_t>(count), LineForm{LineForm::Kind::TableRow, 0});
}

} // namespace

std::string ReportLayout::phaseLetter(int phaseCount, int phase)
{
    static constexpr std::string_view Letters[] = {"a", "b", "c"};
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
    addKeys(lines, 1, 20);
    addKeys(lines, 101, 122);
    addRows(lines, HarmonicTableRows); // current harmonics
    addKeys(lines, 123, 127);
    addKeys(lines, 201, 222);
    addRows(lines, HarmonicTableRows); // voltage harmonics and source quality
    addKeys(lines, 223, 224);
    if (classC) {
        addKeys(lines, 225, 228);
        addKeys(lines, 231, 238);
        addRows(lines, ClassCH3H5Rows);
        addRows(lines, ClassCRows);
    }
    const int frequency = frequencyAt229 ? 229 : 225;
    addKeys(lines, frequency, frequency + 1);
    return lines;
}

std::vector<LineForm> ReportLayout::flickerBlock(bool dmaxTable)
{
    std::vector<LineForm> lines;
    addKeys(lines, 1, 35);
    if (dmaxTable)
        addRows(lines, Dmax24Rows + Dmax24SummaryRows);
    return lines;
}

std::vector<std::vector<LineForm>> ReportLayout::blockShapes(int testCategory)
{
    if (testCategory == FlickerCategory)
        return {flickerBlock(false), flickerBlock(true)};
    return {harmonicsBlock(false, true), harmonicsBlock(false, false), harmonicsBlock(true, true)};
}

} // namespace harlo::report
