#pragma once

#include "RunLibrary.h"
#include "ZarnlSessionLibrary.h"

namespace harlo {

struct AppState;

// The run's calls on the analysis library itself, with the program's
// harmonics and flicker variables.
class ZarnlRunLibrary final : public RunLibrary {
public:
    explicit ZarnlRunLibrary(AppState& app) : app_(app) {}

    int32_t harlo_termination() override;
    int32_t harlo_replay(AnalysisRecords& records) override;
    int32_t harlo_flicker_replay(AnalysisRecords& records) override;

private:
    AppState& app_;
    ZarnlSessionLibrary library_;
};

} // namespace harlo
