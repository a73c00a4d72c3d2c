#pragma once

#include "harlo_zarnl.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace harlo {

// The results file output.dat of command-file runs, which the lab's own
// tools read: lines written by the rules of a line-printing text file (a
// number with a sign position and a trailing blank, a comma separator moving
// on to the next 14-column print zone), each ending CR LF. Numbers always
// take "." as decimal point.
class OutputDat {
public:
    // One line per phase of a harmonics test: the run counter, the phase's
    // frequency ("0.00") and RMS current ("0.000") in its newest window, a
    // tab, then the largest value each of orders 1 to 40 reached ("0.000"),
    // each followed by a tab. The values are those of its largest-current
    // series once the test has judged a window (`windowsJudged`); a test that
    // ended in the windows it lets settle first has none there, and gives the
    // highest each harmonic current reached in the windows it analysed.
    static std::string harmonicsLine(int16_t runCount, const harlo_stats& stats, int phase, bool windowsJudged);
    // The line of a phase of a harmonics test that analysed no window (its
    // supply never came): the same places, each holding "N/A", which no
    // reader takes for a measured value.
    static std::string harmonicsLineWithoutWindow(int16_t runCount);
    // The one line of a flicker test: the run counter and the reading.
    static std::string flickerLine(int16_t runCount, const std::string& reading);
    // A line of a test that was aborted ends with the word "Aborted" as one
    // item more: after the tab that ends a harmonics line, in the next print
    // zone of a flicker line. What the line held before is kept.
    static void markAborted(std::string& line);

    // Appends the lines to the file, creating it when missing. Empty, or the
    // system's reason why the file could not be opened or written; nothing is
    // lost of what it held.
    static std::string append(const std::filesystem::path& file, const std::vector<std::string>& lines);

private:
    static std::string counterToNextZone(int16_t runCount);
    // A harmonics line of the texts of its places: frequency, current and
    // the 40 largest values.
    static std::string harmonicsFields(int16_t runCount, const std::string& frequency, const std::string& current,
                                       const std::function<std::string(std::size_t)>& largest);
    static void padToNextZone(std::string& line);
};

} // namespace harlo
