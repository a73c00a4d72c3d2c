/*
 * Holds the chart legends as a table and works out which one a chart uses and where its rows
 * stand. legendFrameFor turns a chart kind into a frame number, legendFrame uses that number as an
 * index into the table, and the two placement functions give the heights of a row from the row
 * count. The table is built once and shared by all callers.
 */
#include "LegendFrames.h"

#include "HarmonicsReadoutRules.h"

namespace harlo {
namespace {

using readout::Green;
using readout::Red;
using readout::Yellow;

using Sample = LegendEntry::Sample;

constexpr const char* TopGraph = "Legend for top graph";
constexpr const char* BottomGraph = "Legend for bottom graph";

LegendEntry line(int32_t colour, const char* text) { return {Sample::Line, colour, text}; }
LegendEntry bar(int32_t colour, const char* text) { return {Sample::Bar, colour, text}; }

std::vector<LegendFrame> allFrames()
{
    // Each frame must stand at the position equal to its number, since legendFrame looks it up by
    // position. Frame 8 has no entries but holds its place, so that 9 to 18 keep theirs. The
    // closing true sets wideSamples, which is otherwise false.
    return {
        {0, TopGraph, {line(Red, "Class D Limit Envelope"), line(Yellow, "Current Waveform"), line(Green, "Voltage Waveform")}},
        {1, TopGraph, {line(Yellow, "Current Waveform"), line(Green, "Voltage Waveform")}},
        {2, BottomGraph, {line(Red, "Transitory Limit Line"), line(Yellow, "Steady State Limit Line"), bar(Yellow, "Current Harmonics")}},
        {3, BottomGraph, {line(Red, "Steady State Limit Line"), bar(Yellow, "Current Harmonics")}},
        {4, BottomGraph, {line(Red, "Source Limit Line"), bar(Green, "Voltage Harmonics")}},
        {5, BottomGraph, {line(Red, "Transitory Limit Line"), line(Yellow, "Steady State Limit Line"), line(Green, "Current Harmonics")}},
        {6, BottomGraph, {line(Red, "Steady State Limit Line"), line(Green, "Current Harmonics")}},
        {7, "Legend for bot graph", {line(Red, "Phase A measurement"), line(Yellow, "Phase B measurement"), line(Green, "Phase C measurement")}},
        {8, BottomGraph, {}},
        {9, TopGraph, {line(Red, "Phase A waveform"), line(Yellow, "Phase B waveform"), line(Green, "Phase C waveform")}},
        {10, BottomGraph, {line(Red, "Max/min voltages"), line(Green, "Voltage RMS")}},
        {11, BottomGraph, {line(Red, "Max/min deviations"), line(Green, "Voltage deviation")}},
        {12, BottomGraph, {line(Red, "dt limits"), line(Green, "dt")}, true},
        {13, BottomGraph, {line(Red, "dmax limits"), line(Green, "dmax")}, true},
        {14, BottomGraph, {line(Red, "dc limits"), line(Green, "dc")}, true},
        {15, BottomGraph, {line(Red, "Pst limit"), bar(Green, "Instant Pst")}, true},
        {16, BottomGraph, {line(Red, "Nominal Voltage"), bar(Green, "Mean voltage RMS")}},
        {17, BottomGraph, {line(Red, "Pst limit"), bar(Green, "Pst")}, true},
        {18, BottomGraph, {line(Red, "Plt limit"), bar(Green, "Plt")}, true},
    };
}

// Harmonics and flicker test categories.
constexpr int16_t HarmonicsCategory = 1;

} // namespace

int legendFrameFor(int16_t chartKind, int16_t testCategory, bool classDEnvelopeOn)
{
    // Kinds 0, 2 and 4 have two frames each: the harmonics category gets the one with the
    // transitory limit line as well as the steady state line.
    switch (chartKind) {
    case 0:
    case 2: return testCategory == HarmonicsCategory ? 2 : 3;
    case 1:
    case 3: return 4;
    case 4: return testCategory == HarmonicsCategory ? 5 : 6;
    case 5:
    case 6: return 7;
    case 10:
    case 11: return classDEnvelopeOn ? 0 : 1;
    case 14:
    case 15: return 9;
    default: break;
    }
    // Nine kinds map in order onto frames 10 to 18: kind 20 gives 10, kind 23 gives 13 and kind 28
    // gives 18.
    if (chartKind >= 20 && chartKind <= 28)
        return chartKind - 10;
    return 0;
}

const std::vector<LegendFrame>& legendFrames()
{
    // Built on the first call and kept until the program ends, so references to its frames stay
    // valid for callers.
    static const std::vector<LegendFrame> frames = allFrames();
    return frames;
}

// at() throws std::out_of_range for a number past the table; a negative number becomes a huge
// index in the cast and throws too.
const LegendFrame& legendFrame(int number) { return legendFrames().at(std::size_t(number)); }

int legendTextTop(int rows, int row)
{
    // The last row's text always stands at 720; three rows are 240 apart,
    // two rows 360.
    const int pitch = rows >= 3 ? 240 : 360;
    // Counts upward from the last row: three rows stand at 240, 480 and 720, two rows at 360 and
    // 720. legendLineY adds 120 to each, so three rows have their lines at 360, 600 and 840.
    return 720 - (rows - 1 - row) * pitch;
}

int legendLineY(int rows, int row) { return legendTextTop(rows, row) + 120; }

} // namespace harlo
