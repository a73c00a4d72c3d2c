#pragma once

#include "harlo_zarnl.h"

#include <cstdint>
#include <stdexcept>

namespace harlo {

// A setup whose acquisition cannot be made; the text says why.
class AcquisitionSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the acquisition parameters depend on of the test setup.
struct AcquisitionSetup {
    int16_t test_cat = 0;       // 0 steady-state harmonics, 1 harmonics, 2 flicker
    int16_t freq = 0;           // 0, 1, 2: 50, 60, 400 Hz
    int16_t load_type = 0;      // 0 single phase, 1 and 2 three phase
    int16_t cycle_per_buff = 1; // 0 16 cycles, 1 the frequency's standard count, 2 other_cycle
    int16_t other_cycle = 0;
    int16_t cur_chan = 0;       // 0 all three current ranges, 1 to 3 one range
    int16_t limit_table = 0;    // 0 standard_limits, 1 new_limits, 2 customer_limits
    float duration = 0.0f;      // minutes
    int16_t System_code = 0;    // 2: impedance network inside the power analysis unit
    int16_t InrushTest = 0;     // flicker: the inrush-current and dmax test
    int16_t Dmax24Test = 0;     // flicker: the 24 x dmax test
    int16_t XfmrCoupling = 0;   // the additional setup's "Xfmr Coupling"
    int16_t AnalysisCode = 10;  // cycles per window in use

    bool harmonics() const { return test_cat < 2; }
    bool flicker() const { return test_cat == 2; }
    bool singlePhase() const { return load_type == 0; }
    // Harmonics windows of 10 or 12 cycles (or transformer coupling) are
    // short windows; any other count is a long window.
    bool shortWindow() const { return XfmrCoupling == 1 || AnalysisCode == 10 || AnalysisCode == 12; }
    bool inrushOrDmax() const { return InrushTest == 1 || Dmax24Test == 1; }

    // The fields of the setup record; XfmrCoupling is kept beside it.
    static AcquisitionSetup from(const setup_struct& setup, int16_t xfmrCoupling);

    // Throws AcquisitionSetupError for a choice out of its range, so that an
    // edited setup file cannot reach the card or the database with it.
    void validate() const;
};

} // namespace harlo
