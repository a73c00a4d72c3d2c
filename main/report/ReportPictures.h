#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace harlo {

class ReportTestWindow;
namespace chart {
class ChartModel;
}

// The charts of a report, as PNG pictures beside its input file, named for
// the builders that insert them. A chart is drawn for paper: white
// backgrounds, and blue where the screen has yellow. Its own colours are
// back as they were afterwards, so the window's charts look as before.
class ReportPictures {
public:
    enum class Kind { Harmonics, Flicker };

    // "R-000007.wmf_top_a": the chart word ("_top", "_bot", "_pst", "_plt")
    // and the phase's letter; phase -1, of a single-phase test, has none.
    static std::string fileName(int32_t testNumber, std::string_view chart, int phase);

    // Every picture of the test: for each phase in turn (-1 alone for a
    // single-phase test) the phase is selected on the window and its charts
    // exported: the top and the bottom chart of a harmonics test; the Pst
    // and the Plt chart of a flicker test whose charts are drawn
    // (flickerCharts at least 1), selected in the bottom chart in turn.
    // Throws ReportError naming the picture that cannot be written.
    static void exportTest(ReportTestWindow& window, Kind kind, int phaseCount, int16_t flickerCharts,
                           const std::filesystem::path& folder, int32_t testNumber);

    // One phase's pictures from the charts as they are drawn now.
    static void exportHarmonics(chart::ChartModel& top, chart::ChartModel& bottom,
                                const std::filesystem::path& folder, int32_t testNumber, int phase);
    static void exportFlicker(chart::ChartModel& bottom, std::string_view chart, const std::filesystem::path& folder,
                              int32_t testNumber, int phase);
};

} // namespace harlo
