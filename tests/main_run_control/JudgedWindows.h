#pragma once

#include "StoredRecords.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace harlo::testing {

// The windows of a harmonics test's data file, as the library's reader reads
// them for a replay, each once and in order. The file ends with the window
// the test judged last: the one the test's records (`judged`) stand at,
// whose frequency and current the last line of `outputDat` gives.
inline std::vector<int32_t> storedWindowsEndingWithTheJudgedOne(const std::string& dataFile,
                                                                const harlo_output& judged,
                                                                const std::string& outputDat)
{
    std::vector<int32_t> windows;
    const std::vector<HarmonicsRecord> records = storedHarmonics(dataFile);
    if (records.empty()) {
        ADD_FAILURE() << "the data file holds no window; the test judged window " << judged.window_no;
        return windows;
    }
    for (const HarmonicsRecord& record : records) {
        if (!windows.empty()) {
            EXPECT_GT(record.output.window_no, windows.back()) << "the window after " << windows.back();
        }
        windows.push_back(record.output.window_no);
    }
    const harlo_output& last = records.back().output;
    EXPECT_EQ(last.window_no, judged.window_no) << "the file's last window";
    EXPECT_EQ(std::memcmp(&last, &judged, sizeof last), 0) << "the file's last record is the test's last window";

    // The run's number, the frequency, the current, then the harmonics.
    const std::size_t lastLineStart = outputDat.rfind("\r\n", outputDat.size() - 3);
    std::istringstream line(outputDat.substr(lastLineStart == std::string::npos ? 0 : lastLineStart + 2));
    std::vector<double> values;
    for (double value = 0; values.size() < 3 && line >> value;)
        values.push_back(value);
    if (values.size() < 3) {
        ADD_FAILURE() << "no frequency and current in the line " << line.str();
        return windows;
    }
    EXPECT_NEAR(values[1], last.phase_values[0].frequency, 0.0051) << line.str();
    EXPECT_NEAR(values[2], last.phase_values[0].i_rms, 0.00051) << line.str();
    return windows;
}

// The windows a harmonics test of a minute on the demonstration's setup
// keeps when it ends at window `last`. Its 300 windows follow the 50 of its
// prefilter, numbered -49 to 0; the limit set's 10 first and 100 periodic
// saves keep its first eleven blocks, then every other one (an even block,
// an even window), and its last. The one before an even last joins it, as
// the end of a test keeps both blocks after a kept one.
inline std::vector<int32_t> windowsAMinuteKeeps(int32_t last)
{
    constexpr int32_t PrefilterWindows = 50;
    std::vector<int32_t> kept;
    for (int32_t window = 1 - PrefilterWindows; window < last; ++window) {
        const int32_t block = window + PrefilterWindows;
        if (block <= 11 || block % 2 == 0 || (window == last - 1 && last % 2 == 0))
            kept.push_back(window);
    }
    kept.push_back(last);
    return kept;
}

// The windows from `first` to `last`, each of them.
inline std::vector<int32_t> everyWindowFrom(int32_t first, int32_t last)
{
    std::vector<int32_t> windows;
    for (int32_t window = first; window <= last; ++window)
        windows.push_back(window);
    return windows;
}

} // namespace harlo::testing
