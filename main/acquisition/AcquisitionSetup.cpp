/*
 * Takes the acquisition's choices from a setup record and checks their ranges. Copying checks
 * nothing, so validate is a separate call to make before the choices are relied on.
 */
#include "AcquisitionSetup.h"

#include <string>

namespace harlo {
namespace {

// Both bounds are themselves allowed values.
void requireWithin(const char* field, int value, int low, int high)
{
    if (value < low || value > high)
        throw AcquisitionSetupError("The setup's " + std::string(field) + " is " + std::to_string(value)
                                    + ", outside " + std::to_string(low) + " to " + std::to_string(high) + ".");
}

} // namespace

AcquisitionSetup AcquisitionSetup::from(const setup_struct& setup, int16_t xfmrCoupling)
{
    AcquisitionSetup result;
    result.test_cat = setup.test_cat;
    result.freq = setup.freq;
    result.load_type = setup.load_type;
    result.cycle_per_buff = setup.cycle_per_buff;
    result.other_cycle = setup.other_cycle;
    result.cur_chan = setup.cur_chan;
    result.limit_table = setup.limit_table;
    result.duration = setup.test_input.duration;
    result.System_code = setup.cal.System_code;
    result.InrushTest = setup.JPNLT2535W;
    // This field and the next serve as flags: inrushOrDmax counts either only when it is exactly
    // 1.
    result.Dmax24Test = setup.air_cond;
    result.XfmrCoupling = xfmrCoupling;
    result.AnalysisCode = setup.window_cycles;
    return result;
}

void AcquisitionSetup::validate() const
{
    requireWithin("test category", test_cat, 0, 2);
    requireWithin("frequency choice", freq, 0, 2);
    requireWithin("load type", load_type, 0, 2);
    requireWithin("window choice", cycle_per_buff, 0, 2);
    requireWithin("limit table", limit_table, 0, 2);
    requireWithin("current channel choice", cur_chan, 0, 3);
    // The cycle count is checked only for harmonics with window choice 2, so its default of 0
    // passes elsewhere.
    if (harmonics() && cycle_per_buff == 2)
        requireWithin("cycle count", other_cycle, 1, 32767);
    // Negated so that NaN, for which the comparison is false, is rejected too; 0 passes.
    if (!(duration >= 0.0f))
        throw AcquisitionSetupError("The setup's test duration is not a number of minutes.");
}

} // namespace harlo
