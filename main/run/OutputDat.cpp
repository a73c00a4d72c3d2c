#include "OutputDat.h"

#include "NumberText.h"

#include <fstream>

namespace harlo {
namespace {

constexpr std::size_t PrintZone = 14;
constexpr std::size_t SeriesValues = 40;

} // namespace

void OutputDat::padToNextZone(std::string& line)
{
    const std::size_t zones = (line.size() + PrintZone - 1) / PrintZone;
    line.resize(zones * PrintZone, ' ');
}

std::string OutputDat::counterToNextZone(int16_t runCount)
{
    std::string line = printedNumber(int32_t{runCount});
    padToNextZone(line);
    return line;
}

std::string OutputDat::harmonicsLine(int16_t runCount, const harlo_stats& stats, int phase)
{
    const harlo_phase_values& values = stats.phase[phase].values;
    std::string line = counterToNextZone(runCount);
    line += formatNumber(values.frequency, "0.00");
    padToNextZone(line);
    line += formatNumber(values.i_rms, "0.000");
    line += '\t';
    const auto& series = stats.display[phase].current_largest;
    for (std::size_t i = 0; i < SeriesValues; ++i) {
        line += formatNumber(series[i], "0.000");
        line += '\t';
    }
    return line + "\r\n";
}

std::string OutputDat::flickerLine(int16_t runCount, const std::string& reading)
{
    return counterToNextZone(runCount) + reading + "\r\n";
}

bool OutputDat::append(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    for (const auto& line : lines)
        out << line;
    out.flush();
    return bool(out);
}

} // namespace harlo
