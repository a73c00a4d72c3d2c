#pragma once

// The replay of a stored test through the library's own functions, as the
// main program and the converter replay one.

#include <cstdint>
#include <filesystem>

namespace harlo::bench {

struct ReplayResult {
    int32_t result = 0;    // 0, or the negative code that stopped the replay
    int64_t records = 0;
    double wallSeconds = 0.0;
    // From the start of the replay to the end of its first record: what a
    // replay costs before the file's records.
    double startSeconds = 0.0;
};

// Replays every record of the data file with a trend history of
// `historySize` entries.
ReplayResult replayDataFile(const std::filesystem::path& dataFile, int32_t historySize);

} // namespace harlo::bench
