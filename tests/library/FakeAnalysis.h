#pragma once

// Stand-ins for the harmonics and flicker analyses, so that the session
// frame's own work (counters, deadlines, ring, files) is tested on its own:
// they fail the blocks a test names and can make a block miss its deadline.

#include "Clock.h"
#include "FlickerAnalysis.h"
#include "HarmonicsAnalysis.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

namespace harlo::testing {

// A clock that stands still at `now` unless told that coming reads are late.
class ScriptedClock : public Clock {
public:
    uint32_t tickCount() override
    {
        if (lateReads.empty())
            return tick;
        const bool late = lateReads.front();
        lateReads.pop_front();
        return late ? tick + 100000 : tick;
    }
    TimeOfDay now() override { return {}; }
    void sleep(uint32_t) override {}

    uint32_t tick = 5000;
    std::deque<bool> lateReads; // one entry per read of the tick
};

// What the fakes do with the blocks, by call number (1 for the first call).
struct BlockScript {
    std::map<int, int16_t> failures;  // call -> failure code (harmonics) or event (flicker)
    std::set<int> late;               // call -> the block is through after its deadline
    std::set<int> noSignal;           // call -> no voltage signal (harmonics: counting every block offered)
};

class FakeHarmonics : public HarmonicsAnalysis {
public:
    FakeHarmonics(BlockScript& script, ScriptedClock& clock) : script_(script), clock_(clock) {}

    int32_t startSession(SessionState&) override
    {
        ++sessionsStarted;
        return 0;
    }
    void resetResultTables(SessionState&) override { ++tablesReset; }
    void firstBlock(SessionState&) override { ++firstBlocks; }
    bool blockHasSupply(const SessionState&, const int16_t*, int32_t) const override
    {
        ++offered;
        return script_.noSignal.count(offered) == 0;
    }
    void analyseBlock(SessionState& state, const int16_t*, harlo_output& output, history_struct*,
                      harlo_harmonic_var&, harlo_flicker_var&) override
    {
        ++calls;
        output.window_no = state.blockCount;
        output.failure_code = script_.failures.count(calls) ? script_.failures.at(calls) : 0;
        if (output.failure_code >= HARLO_FAIL_CURRENT)
            output.last_i_fail.block = state.blockCount;
        state.currentWave.block_no = state.blockCount;
        state.stats.failure_code = output.failure_code;
        state.waves.history.window = state.blockCount;
        clock_.lateReads = {script_.late.count(calls) > 0};
    }
    void replayRecord(SessionState& state, harlo_output&, history_struct*, harlo_harmonic_var&,
                      harlo_flicker_var&) override
    {
        replayedBlocks.push_back(state.blockCount);
    }
    int32_t history(SessionState&, const index_group&, float*, time_hms*, int16_t, int32_t& points,
                    int16_t&) override
    {
        points = 0;
        return 0;
    }

    int sessionsStarted = 0;
    int tablesReset = 0;
    int firstBlocks = 0;
    mutable int offered = 0;
    int calls = 0;
    std::vector<int32_t> replayedBlocks;

private:
    BlockScript& script_;
    ScriptedClock& clock_;
};

class FakeFlicker : public FlickerAnalysis {
public:
    FakeFlicker(BlockScript& script, ScriptedClock& clock) : script_(script), clock_(clock) {}

    int32_t startSession(SessionState&) override
    {
        ++sessionsStarted;
        return HARLO_OK;
    }
    void resetResultTables(SessionState&) override {}
    int32_t analyseBlock(SessionState& state, int16_t*, harlo_output_f& output) override
    {
        ++calls;
        if (script_.noSignal.count(calls))
            return -1;
        output.event_flag = script_.failures.count(calls) ? 1 : 0;
        if (output.event_flag)
            output.event_block = state.blockCount;
        state.eventWave.block_no = state.blockCount;
        state.statsF.window_no = output.window_no;
        clock_.lateReads = {script_.late.count(calls) > 0};
        return 1;
    }
    void replayRecord(SessionState& state, harlo_output_f&) override { replayedBlocks.push_back(state.blockCount); }

    int sessionsStarted = 0;
    int calls = 0;
    std::vector<int32_t> replayedBlocks;

private:
    BlockScript& script_;
    ScriptedClock& clock_;
};

} // namespace harlo::testing
