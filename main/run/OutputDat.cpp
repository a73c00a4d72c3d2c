#include "OutputDat.h"

#include "InputFile.h"
#include "NumberText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace harlo {
namespace {

constexpr std::size_t PrintZone = 14;
constexpr std::size_t SeriesValues = 40;
constexpr std::string_view LineEnd = "\r\n";
// A place without a value, as the flicker line shows a Pst the test has not.
constexpr std::string_view NotAvailable = "N/A";

// Empty, or the system's reason why not all of `text` was written.
std::string writeWhole(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return std::strerror(errno);
        }
        text.remove_prefix(std::size_t(written));
    }
    return {};
}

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

std::string OutputDat::harmonicsFields(int16_t runCount, const std::string& frequency, const std::string& current,
                                       const std::function<std::string(std::size_t)>& largest)
{
    std::string line = counterToNextZone(runCount);
    line += frequency;
    padToNextZone(line);
    line += current;
    line += '\t';
    for (std::size_t i = 0; i < SeriesValues; ++i) {
        line += largest(i);
        line += '\t';
    }
    return line + std::string(LineEnd);
}

std::string OutputDat::harmonicsLine(int16_t runCount, const harlo_stats& stats, int phase, bool windowsJudged)
{
    const harlo_phase_values& values = stats.phase[phase].values;
    const auto& series = stats.display[phase].current_largest;
    const auto& analysed = stats.phase[phase].harmonic_stats;
    return harmonicsFields(runCount, formatNumber(values.frequency, "0.00"), formatNumber(values.i_rms, "0.000"),
                           [&](std::size_t i) {
                               // The fundamental's place holds what the series
                               // holds there, as in the line of a test that
                               // judged its windows.
                               const float largest = windowsJudged || i == 0 ? series[i] : analysed[i].max_value;
                               return formatNumber(largest, "0.000");
                           });
}

std::string OutputDat::harmonicsLineWithoutWindow(int16_t runCount)
{
    const std::string none(NotAvailable);
    return harmonicsFields(runCount, none, none, [&](std::size_t) { return none; });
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
    // Opened without waiting: a FIFO at the name would hold the program until
    // something read it, and the line would be lost without a word.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        // A FIFO that nothing reads refuses to open without waiting.
        const int error = errno;
        const std::string kind = error == ENXIO ? notRegularFileReason(file) : std::string();
        return kind.empty() ? std::strerror(error) : kind;
    }
    struct stat info {};
    std::string problem;
    if (::fstat(descriptor, &info) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        problem = notRegularFileReason(file);
    else if (const int status = ::fcntl(descriptor, F_GETFL);
             status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0)
        problem = std::strerror(errno);
    std::string text;
    for (const auto& line : lines)
        text += line;
    if (problem.empty())
        problem = writeWhole(descriptor, text);
    if (::close(descriptor) != 0 && problem.empty())
        problem = std::strerror(errno);
    return problem;
}

} // namespace harlo
