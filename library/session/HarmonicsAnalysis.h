#pragma once

#include "SessionState.h"

#include <cstdint>
#include <memory>

namespace harlo {

// The harmonics analysis of a session: what the session frame hands over to
// at fixed points of a harmonics test. The frame owns the files, the block
// counters, the deadlines and the record ring; an implementation owns its
// own evaluation state.
class HarmonicsAnalysis {
public:
    virtual ~HarmonicsAnalysis() = default;

    // A live session or a replay starts, after the frame took the settings
    // and derived the parameters: clear the evaluation state and prepare
    // what the settings ask for (the Class C waveform test, the Class D
    // envelope, the memory of harlo_history). HARLO_OK, or the code with
    // which the session is refused (settings the analysis cannot work with,
    // no memory for its buffers).
    virtual int32_t startSession(SessionState& state) = 0;

    // The analysis's part of emptying the result tables before the first
    // block and before a replay; the frame has reset the verdict words, the
    // display waveforms and the statistics entries.
    virtual void resetResultTables(SessionState& state) = 0;

    // The first block of a live session, after the frame reset its record
    // fields: reset what the analysis keeps per test.
    virtual void firstBlock(SessionState& state) = 0;

    // Whether every phase of the load has a supply in a live block of
    // `samples` scans: its voltage, zero removed, reaches the minimum
    // voltage peak of the settings. The frame refuses a block without,
    // before anything of it is counted or kept.
    virtual bool blockHasSupply(const SessionState& state, const int16_t* data, int32_t samples) const = 0;

    // One live block, numbered state.blockCount: separate the channels,
    // analyse every phase, capture the waveforms of a failing phase into
    // state.voltageWave / currentWave and evaluate the block, leaving the
    // results in output, oh and state.stats / state.waves. history is the
    // caller's trend array of state.histSize entries (may be null).
    virtual void analyseBlock(SessionState& state, const int16_t* data, harlo_output& output,
                              history_struct* history, harlo_harmonic_var& oh, harlo_flicker_var& of) = 0;

    // One stored record read by the frame (with its waveform blocks in
    // state), numbered like the live block: evaluate it in replay form and
    // append its trend entry.
    virtual void replayRecord(SessionState& state, harlo_output& output, history_struct* history,
                              harlo_harmonic_var& oh, harlo_flicker_var& of) = 0;

    // harlo_history.
    virtual int32_t history(SessionState& state, const index_group& group, float* series, time_hms* times,
                            int16_t labelCode, int32_t& points, int16_t& stopCode) = 0;
};

// The harmonics analysis of this build, or null while it is not built: the
// exports that need it then answer HARLO_E_NOT_BUILT.
std::unique_ptr<HarmonicsAnalysis> makeHarmonicsAnalysis();

} // namespace harlo
