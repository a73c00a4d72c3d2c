#include "OutputDat.h"

#include "NumberText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace harlo {
namespace {

constexpr std::size_t PrintZone = 14;
constexpr std::size_t SeriesValues = 40;
constexpr std::string_view LineEnd = "\r\n";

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
    return line + std::string(LineEnd);
}

std::string OutputDat::flickerLine(int16_t runCount, const std::string& reading)
{
    return counterToNextZone(runCount) + reading + std::string(LineEnd);
}

void OutputDat::markAborted(std::string& line)
{
    if (line.ends_with(LineEnd))
        line.resize(line.size() - LineEnd.size());
    if (!line.ends_with('\t'))
        padToNextZone(line);
    line += "Aborted";
    line += LineEnd;
}

std::string OutputDat::append(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) {
        for (const auto& line : lines)
            out << line;
        out.flush();
    }
    if (out)
        return {};
    // The stream keeps no reason; the system's is that of its failed call.
    return errno != 0 ? std::strerror(errno) : "the file cannot be opened or written";
}

} // namespace harlo
