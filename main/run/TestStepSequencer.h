#pragma once

#include "BlockQueue.h"

#include "AcquisitionHost.h"
#include "RunHost.h"

#include <cstdint>
#include <functional>
#include <string>

namespace harlo {

class AD_Process;
struct AppState;
struct RunState;

// The reader of the block queue of a live test: hands each queued block to
// the analysis, runs the inrush and 24 x dmax procedures before it, and
// ends the run when the queue is empty and the acquisition has stopped. A
// run that measured fixed reference values asks the operator to accept
// them; the inrush and 24 x dmax tests wait for the operator's Stop, and
// an unattended run, which has none, ends them as that Stop would; other
// tests are completed.
//
// A test that has ended (its analysis session closed: a Stop, a weak
// signal, an over-current) gets none of its still queued blocks analysed:
// they are dropped.
class TestStepSequencer final : public StepSequencer {
public:
    TestStepSequencer(AppState& app, RunState& run, AD_Process& process, RunHost& host, BlockQueue& queue)
        : app_(app), run_(run), process_(process), host_(host), queue_(queue)
    {
    }

    // The test-run state machine: "Aborted" for a signal too weak to
    // analyse, "Completed" at the end of a test; and the end of a measuring
    // run of fixed values ("For fixed values").
    std::function<void(const std::string& state)> set_test_state;
    std::function<void(const std::string& state)> finish_test;

    // Wait 0: analyses at most one queued block; otherwise analyses every
    // block until the run ends. -1 when the pump must stop.
    int16_t RunTestStep(int16_t wait, AcquisitionWindow& window) override;
    int32_t DllTime() const override;
    int32_t DisplayTime() const override;

private:
    int16_t analyseNextBlock(AcquisitionWindow& window);
    void runProcedures();
    void endOfRun();
    bool operatorProcedure() const;
    void dropQueuedBlocks() { queue_.BlocksProcessed = queue_.BlocksQueued; }

    AppState& app_;
    RunState& run_;
    AD_Process& process_;
    RunHost& host_;
    BlockQueue& queue_;
};

} // namespace harlo
