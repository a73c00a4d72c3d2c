#include "ReportPictures.h"

#include "ChartModel.h"
#include "ChartPicture.h"
#include "Paths.h"
#include "ReportError.h"
#include "ReportTestWindow.h"

#include <system_error>
#include <vector>

namespace harlo {
namespace {

using chart::ChartModel;
using chart::Colour;

// Picture sizes in 0.01 mm: 6 by 3 inches, the flicker charts a little
// lower.
constexpr int PictureWidth = 15240;
constexpr int HarmonicsHeight = 7620;
constexpr int FlickerHeight = 7300;

// The flicker window's bottom chart selector: the Pst and the Plt chart.
constexpr int PstChart = 7;
constexpr int PltChart = 8;

// The chart's paper colours for as long as the object lives; then every
// colour as it was, whatever it was.
class PaperColours {
public:
    explicit PaperColours(ChartModel& chart)
        : chart_(chart), desk_(chart.DeskColor), graph_(chart.GraphBackColor), shadow_(chart.ShadowColor)
    {
        for (int s = 0; s < chart.subsets(); ++s)
            subsets_.push_back(chart.subsetColour(s));
        chart.GraphBackColor = chart::White;
        chart.DeskColor = chart::White;
        chart.ShadowColor = chart::White;
        // Yellow cannot be seen on white.
        for (int s = 0; s < chart.subsets(); ++s)
            if (chart.subsetColour(s) == chart::Yellow)
                chart.setSubsetColour(s, chart::Blue);
    }
    ~PaperColours()
    {
        chart_.GraphBackColor = graph_;
        chart_.DeskColor = desk_;
        chart_.ShadowColor = shadow_;
        for (int s = 0; s < int(subsets_.size()); ++s)
            chart_.setSubsetColour(s, subsets_[std::size_t(s)]);
    }
    PaperColours(const PaperColours&) = delete;
    PaperColours& operator=(const PaperColours&) = delete;

private:
    ChartModel& chart_;
    Colour desk_;
    Colour graph_;
    Colour shadow_;
    std::vector<Colour> subsets_;
};

void exportPicture(const ChartModel& chart, int height, const std::filesystem::path& folder,
                   const std::string& name)
{
    if (!chart::ChartPicture::exportPicture(chart, PictureWidth, height, folder / name))
        throw ReportError("The picture " + name + " of the report cannot be written in " + folder.string() + ".");
}

} // namespace

std::string ReportPictures::fileName(int32_t testNumber, std::string_view chart, int phase)
{
    std::string ending = ".wmf" + std::string(chart);
    if (phase >= 0)
        ending += std::string("_") + char('a' + phase);
    return Paths::reportFileName(testNumber, ending);
}

void ReportPictures::exportHarmonics(ChartModel& top, ChartModel& bottom, const std::filesystem::path& folder,
                                     int32_t testNumber, int phase)
{
    const PaperColours topPaper(top);
    const PaperColours bottomPaper(bottom);
    exportPicture(top, HarmonicsHeight, folder, fileName(testNumber, "_top", phase));
    exportPicture(bottom, HarmonicsHeight, folder, fileName(testNumber, "_bot", phase));
}

void ReportPictures::exportFlicker(ChartModel& bottom, std::string_view chart, const std::filesystem::path& folder,
                                   int32_t testNumber, int phase)
{
    const PaperColours paper(bottom);
    exportPicture(bottom, FlickerHeight, folder, fileName(testNumber, chart, phase));
}

void ReportPictures::exportTest(ReportTestWindow& window, Kind kind, int phaseCount, int16_t flickerCharts,
                                const std::filesystem::path& folder, int32_t testNumber)
{
    if (kind == Kind::Flicker && flickerCharts < 1)
        return;
    // A folder that cannot be made shows as the first picture not written.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const int first = phaseCount == 1 ? -1 : 0;
    const int last = phaseCount == 1 ? -1 : phaseCount - 1;
    for (int phase = first; phase <= last; ++phase) {
        if (kind == Kind::Harmonics) {
            // A single-phase test shows its phase as the first of the list.
            window.selectPhase(phase < 0 ? 0 : phase);
            exportHarmonics(window.topChart(), window.bottomChart(), folder, testNumber, phase);
            continue;
        }
        window.selectPhase(phase);
        window.selectBottomChart(PstChart);
        exportFlicker(window.bottomChart(), "_pst", folder, testNumber, phase);
        window.selectBottomChart(PltChart);
        exportFlicker(window.bottomChart(), "_plt", folder, testNumber, phase);
    }
}

} // namespace harlo
