/*
 * Replays a data file through the library's functions, which must be called in order:
 * harlo_ini_replay fills the settings, harlo_ini_hist sets the history size, then one step
 * function runs until it returns 1 or fails. harlo_termination follows in every case, and its code
 * is reported only if nothing failed before it.
 */
#include "Replay.h"

#include "CallerRecords.h"
#include "FileHeader.h"
#include "harlo_zarnl_api.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace harlo::bench {
namespace {

// The stored test's settings, and the records of either kind of test.
struct ReplayRecords {
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    HarmonicsRecords harmonics;
    FlickerRecords flicker;
};

} // namespace

ReplayResult replayDataFile(const std::filesystem::path& dataFile, int32_t historySize)
{
    ReplayResult replay;
    auto r = std::make_unique<ReplayRecords>();
    // harlo_replay gets only a pointer to these entries, so harlo_ini_hist must be told the same
    // size.
    std::vector<history_struct> history(static_cast<std::size_t>(historySize));
    const std::string name = dataFile.string();
    const harlo_fn fn{name.c_str(), ""};

    const auto started = std::chrono::steady_clock::now();
    HarmonicsRecords& h = r->harmonics;
    FlickerRecords& f = r->flicker;
    replay.result = harlo_ini_replay(&r->version, &r->setup, &r->ini, &fn, &h.oh, &h.of);
    if (replay.result == 0)
        replay.result = harlo_ini_hist(historySize);
    // Valid only after harlo_ini_replay has filled the setup; after a failure the loop does not
    // run and the value goes unused.
    const bool flicker = recordKind(r->setup) == RecordKind::Flicker;
    while (replay.result == 0) {
        const int32_t step = flicker ? harlo_flicker_replay(&f.input, &f.output, &f.stats, &f.oh, &f.of)
                                     : harlo_replay(&h.input, &h.output, &h.stats, &h.waves, history.data(), &h.oh,
                                                    &h.of);
        if (replay.records == 0)
            replay.startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The end of the records leaves the result at 0, whereas another nonzero step becomes the
        // result and ends the loop.
        if (step == 1)
            break;
        replay.result = step;
        if (step == 0)
            replay.records += 1;
    }
    const int32_t ended = harlo_termination();
    replay.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (replay.result == 0)
        replay.result = ended;
    return replay;
}

} // namespace harlo::bench
