// A stored test's data file, replayed through the analysis library's own
// calls as the main program replays it: the header opens the replay, then
// record after record until the library reports the end.

#include "FuzzSupport.h"
#include "harlo_zarnl.h"

#include <memory>
#include <string>

namespace {

// Enough for a file as long as the fuzzer makes; a longer one only repeats.
constexpr int MaxRecords = 64;

// The records the replay fills, kept off the stack for their size.
struct ReplayRecords {
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    harlo_harmonic_var harmonicVar{};
    harlo_flicker_var flickerVar{};
    harlo_input input{};
    harlo_output output{};
    harlo_stats stats{};
    harlo_waves waves{};
    history_struct history{};
    harlo_output_f outputF{};
    harlo_stats_f statsF{};
};

int32_t replayOne(ReplayRecords& r, bool flicker)
{
    if (flicker)
        return harlo_flicker_replay(&r.input, &r.outputF, &r.statsF, &r.harmonicVar, &r.flickerVar);
    return harlo_replay(&r.input, &r.output, &r.stats, &r.waves, &r.history, &r.harmonicVar, &r.flickerVar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    const auto file = scratchFolder() / "HARLOL_H-000001.harlo_data";
    writeFile(file, bytesOf(data, size));
    const std::string name = file.string();
    const harlo_fn fn{name.c_str(), ""};

    auto r = std::make_unique<ReplayRecords>();
    harlo_ini_hist(5000);
    const int32_t opened = harlo_ini_replay(&r->version, &r->setup, &r->ini, &fn, &r->harmonicVar, &r->flickerVar);
    if (opened == HARLO_OK) {
        const bool flicker = r->setup.test_cat == HARLO_TEST_FLICKER;
        for (int i = 0; i < MaxRecords; ++i) {
            const int32_t result = replayOne(*r, flicker);
            // A bad record or a file cut short ends the replay with its reason.
            if (result < 0 && result != HARLO_E_BAD_FILE && result != HARLO_E_FILE_ENDS_EARLY)
                fail("the replay of a record gave " + std::to_string(result));
            if (result != 0)
                break;
        }
    } else if (opened != HARLO_E_BAD_FILE && opened != HARLO_E_NOT_BUILT) {
        fail("harlo_ini_replay gave " + std::to_string(opened) + " for a file that exists");
    }
    harlo_termination();
    return 0;
}
