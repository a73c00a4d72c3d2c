#pragma once

#include "HarmonicsAnalysis.h"
#include "HarmonicsState.h"

#include <memory>

namespace harlo {

// The harmonics analysis of the library, as the session frame calls it.
class HarmonicsAnalyser : public HarmonicsAnalysis {
public:
    int32_t startSession(SessionState& session) override;
    void resetResultTables(SessionState& session) override;
    void firstBlock(SessionState& session) override;
    bool blockHasSupply(const SessionState& session, const int16_t* data, int32_t samples) const override;
    void analyseBlock(SessionState& session, const int16_t* data, harlo_output& output, history_struct* history,
                      harlo_harmonic_var& oh, harlo_flicker_var& of) override;
    void replayRecord(SessionState& session, harlo_output& output, history_struct* history, harlo_harmonic_var& oh,
                      harlo_flicker_var& of) override;
    int32_t history(SessionState& session, const index_group& group, float* series, time_hms* times,
                    int16_t labelCode, int32_t& points, int16_t& stopCode) override;

    const HarmonicsState& state() const { return *state_; }

private:
    void captureFailedWaves(SessionState& session, const harlo_output& output);

    std::unique_ptr<HarmonicsState> state_ = std::make_unique<HarmonicsState>();
};

// Why a session's settings cannot be analysed, or an empty view: a window
// whose samples do not span whole mains cycles within one sample, orders the
// window cannot reach, a range choice that names no range, a time window
// that holds no window.
std::string_view findLayoutProblem(const SessionState& session);

} // namespace harlo
