#pragma once

#include "RunHost.h"
#include "harlo_zarnl.h"

#include <cstdint>
#include <string>

namespace harlo {

// The two operator procedures of the special flicker tests, driven by the
// current of the equipment under test: the inrush-current test (ten
// switch-on steps) and the 24 x dmax test (24 switch-on steps with on and
// off periods of fixed length). Each block, before it is analysed, moves
// the procedure on from what the previous block showed and tells the
// operator what to do in the instruction window; the step number it keeps
// in harlo_output_f is what the library files each step's dmax under.
class StepProcedures {
public:
    // What a step looks at and writes besides its own counters.
    struct Context {
        harlo_output_f& output;    // i_over_threshold, i_max, dmax_step_no, analysed_count
        int32_t referenceBlocks;   // blocks of the library's steady-state reference
        float threshold;           // A, the current that counts as switched on
        int16_t DmaxDelay24;       // blocks of each dmax on and off period
        std::string ProductCaption;
        int32_t& TestStatus;       // SequenceFinished once the procedure is completed
        RunHost& host;
    };

    // The test status once a procedure has made all its steps: only the
    // operator's Stop is left, which completes the test.
    static constexpr int32_t SequenceFinished = 6;

    void inrush(Context& context);
    void dmax24(Context& context);

    // A new test starts each procedure afresh.
    void reset() { *this = StepProcedures(); }

    int16_t StepHold = 0;
    int16_t EutOnSeen = 0;
    int16_t OffWaitCount = 0;
    int16_t OnBlockCount = 0;
    int16_t OffBlockCount = 0;
};

} // namespace harlo
