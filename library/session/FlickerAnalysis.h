#pragma once

#include "SessionState.h"

#include <cstdint>
#include <memory>

namespace harlo {

// The flicker analysis of a session: what the session frame hands over to at
// fixed points of a flicker test. The frame owns the files, the block
// counters, the deadlines and the record ring.
class FlickerAnalysis {
public:
    virtual ~FlickerAnalysis() = default;

    // A live session or a replay starts, after the frame took the settings
    // and derived the parameters: set the half-cycle layout, clear the
    // accumulators and build the position classes. HARLO_OK, or
    // HARLO_E_BAD_SETTINGS when the settings describe no flicker block that
    // can be analysed; the frame then refuses the session.
    virtual int32_t startSession(SessionState& state) = 0;

    // The analysis's part of emptying the result tables.
    virtual void resetResultTables(SessionState& state) = 0;

    // One live block, numbered state.blockCount, output.window_no set: analyse
    // every phase (the block may be changed in place), capture the event
    // waveform into state.eventWave and fill state.statsF. 1 when analysed,
    // -1 when a phase has no voltage signal (nothing of the block is kept:
    // output, state.statsF and the analysis's own state are as they were),
    // HARLO_E_BAD_BLOCK when the block holds more samples than a block may.
    virtual int32_t analyseBlock(SessionState& state, int16_t* data, harlo_output_f& output) = 0;

    // One stored record read by the frame, numbered like the live block:
    // rebuild the chart histories from it.
    virtual void replayRecord(SessionState& state, harlo_output_f& output) = 0;
};

// The flicker analysis of this build, or null while it is not built: the
// exports that need it then answer HARLO_E_NOT_BUILT.
std::unique_ptr<FlickerAnalysis> makeFlickerAnalysis();

} // namespace harlo
