#pragma once

#include <cstdint>
#include <vector>

namespace harlo {

// One row of a chart legend: a sample of the line or bar in its colour and
// the text that explains it.
struct LegendEntry {
    enum class Sample { Line, Bar };
    Sample sample;
    int32_t colour; // 0x00BBGGRR
    const char* text;
};

// A legend of one kind of chart, entries from top to bottom.
struct LegendFrame {
    int number;
    const char* caption;
    std::vector<LegendEntry> entries;
    // The time and severity charts' legends have longer line samples, and
    // their bars stand further right.
    bool wideSamples = false;
};

// The frame of the chart a test window shows: its bottom selector's index
// (0 to 6) or its top selector's plus 10 for the harmonics window; 14 and
// the bottom selector's index plus 20 for the flicker window. Kinds with no
// legend of their own show the Class D envelope legend, frame 0.
int legendFrameFor(int16_t chartKind, int16_t testCategory, bool classDEnvelopeOn);

// The legend frames 0 to 18; no chart chooses frame 8, which has none.
const LegendFrame& legendFrame(int number);
const std::vector<LegendFrame>& legendFrames();

// Places in the frame, in twips: a row's text top and its line sample's
// height, for a frame of two or three rows.
int legendTextTop(int rows, int row);
int legendLineY(int rows, int row);

} // namespace harlo
