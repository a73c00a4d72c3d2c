#pragma once

#include "SessionLibrary.h"

#include <functional>
#include <string>
#include <vector>

namespace harlo::testing {

// The analysis library's session calls, answered with programmed results;
// every call is kept by name, the session's opening with copies of what it
// was handed. A block or replay call made while no session is open is
// counted in callsWithoutSession, which a test expects to stay 0.
class FakeSessionLibrary final : public SessionLibrary {
public:
    struct Initialization {
        harlo_version version;
        harlo_ini ini;
        std::string dataFile;
        std::string rawFile;
        int16_t limitTableValue;
    };

    int32_t harlo_initialization(const harlo_version& version, const setup_struct&, const harlo_ini& ini,
                                 const harlo_fn& fn, const harlo_harmonic_var& harmonicVar,
                                 const harlo_flicker_var&) override
    {
        calls.push_back("harlo_initialization");
        initializations.push_back({version, ini, fn.data_file, fn.raw_file, harmonicVar.limit_table_value});
        open = initializationResult >= 0;
        return initializationResult;
    }

    int32_t harlo_termination() override
    {
        calls.push_back("harlo_termination");
        open = false;
        return 0;
    }

    int32_t harlo_harm0(int16_t* data, harlo_input& input, harlo_output& output, harlo_stats& stats,
                        harlo_waves& waves, history_struct&, int32_t next_tick, harlo_harmonic_var&,
                        harlo_flicker_var&) override
    {
        noteBlock("harlo_harm0", data, input, next_tick);
        return onHarm0 ? onHarm0(output, stats, waves) : 1;
    }

    int32_t harlo_flicker(int16_t* data, harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                          int32_t next_tick, harlo_harmonic_var&, harlo_flicker_var&) override
    {
        noteBlock("harlo_flicker", data, input, next_tick);
        return onFlicker ? onFlicker(output, stats) : 1;
    }

    int32_t harlo_ini_replay(harlo_version&, setup_struct&, harlo_ini&, const harlo_fn&, const harlo_harmonic_var&,
                             const harlo_flicker_var&) override
    {
        calls.push_back("harlo_ini_replay");
        open = iniReplayResult == 0;
        return iniReplayResult;
    }

    int32_t harlo_ini_hist(int32_t) override
    {
        calls.push_back("harlo_ini_hist");
        return 0;
    }

    int32_t harlo_replay(harlo_input& input, harlo_output& output, harlo_stats& stats, harlo_waves& waves,
                         history_struct&, harlo_harmonic_var&, harlo_flicker_var&) override
    {
        noteReplay("harlo_replay");
        return onReplay ? onReplay(input, output, stats, waves) : 1;
    }

    int32_t harlo_flicker_replay(harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                                 harlo_harmonic_var&, harlo_flicker_var&) override
    {
        noteReplay("harlo_flicker_replay");
        return onFlickerReplay ? onFlickerReplay(input, output, stats) : 1;
    }

    // Programmed results. The block calls return 1 unless a handler is set;
    // a handler also fills the records as the library would.
    int32_t initializationResult = 0;
    int32_t iniReplayResult = 0;
    std::function<int32_t(harlo_output&, harlo_stats&, harlo_waves&)> onHarm0;
    std::function<int32_t(harlo_output_f&, harlo_stats_f&)> onFlicker;
    std::function<int32_t(harlo_input&, harlo_output&, harlo_stats&, harlo_waves&)> onReplay;
    std::function<int32_t(harlo_input&, harlo_output_f&, harlo_stats_f&)> onFlickerReplay;

    std::vector<std::string> calls;
    std::vector<Initialization> initializations;
    // Of each block call: the first sample, the input record and next_tick.
    struct Block {
        int16_t firstSample;
        harlo_input input;
        int32_t next_tick;
    };
    std::vector<Block> blocks;
    int callsWithoutSession = 0;
    bool open = false;

private:
    void noteBlock(const char* name, const int16_t* data, const harlo_input& input, int32_t next_tick)
    {
        calls.push_back(name);
        blocks.push_back({data != nullptr ? data[0] : int16_t(0), input, next_tick});
        if (!open)
            ++callsWithoutSession;
    }
    void noteReplay(const char* name)
    {
        calls.push_back(name);
        if (!open)
            ++callsWithoutSession;
    }
};

} // namespace harlo::testing
