#pragma once

#include "TestWindowModel.h"
#include "harlo_zarnl.h"

#include <cstdint>
#include <string>

namespace harlo {

// The flicker window's readings of the latest window: the one-phase or
// three-phase table, the overall result and the inrush-current or T-max
// cells, each a field of the analysis's flicker record formatted. Only the
// mean frequency of three phases is worked out here.
class FlickerTables {
public:
    // The procedure the flicker test follows, as chosen in the setup: the
    // inrush-current and dmax test (inrush cells instead of T-max) and the
    // 24 x dmax test (a failing result shows "High" in yellow until its 24
    // steps are done).
    struct Procedure {
        bool inrush = false;
        bool dmax24 = false;
    };

    // Nothing is written before the first analysed window. `loadType` is
    // the analysis's phase arrangement: 0 one phase, 2 three phases; three
    // phases in delta fill neither table. A test that ended aborted shows no
    // pass as its overall result.
    static void display_flicker_data(TestWindowModel& form, const harlo_output_f& output, int16_t loadType,
                                     Procedure procedure, bool aborted = false);

    // Whether the hand-off shows the shown window's time: not while a live
    // test runs, nor after one that kept no windows for recall, which keep
    // the start time.
    static bool showsWindowTime(int32_t testMode, int32_t testStatus, int32_t recallCount);

    // The dmax rule of one cell: the latest dmax that was not 0.00, kept
    // through windows without a measured voltage change.
    static void dmaxCell(std::string& cell, float dmax);

    // A flicker severity of the phase (its Pst or Plt, or the highest of
    // either) as the cells show it: "0.000", or "N/A" before the phase's
    // first Pst period has ended.
    static std::string severity(float value, const flicker_phase& phase);
};

} // namespace harlo
