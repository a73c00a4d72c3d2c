#include "LimitIntegers.h"

namespace harlo {
namespace {

constexpr int16_t FlickerVoltageRecord = 50;
constexpr int16_t HarmonicsVoltageRecord = 1;
constexpr int16_t WaveshapeRecord = 10;
constexpr int ClassA = 0, ClassD = 3;

// The 10- and 12-cycle windows of IEC 61000-4-7 Ed. 2 need no waveshape
// record; the longer ones need it for Classes A and D.
int16_t waveshapeRecord(const setup_struct& setup)
{
    if (setup.window_cycles == 10 || setup.window_cycles == 12)
        return 0;
    return setup.test_class == ClassA || setup.test_class == ClassD ? WaveshapeRecord : 0;
}

} // namespace

void Get_limits(setup_struct& setup)
{
    if (setup.test_cat >= HARLO_TEST_FLICKER) {
        setup.limits[Voltage_limit] = FlickerVoltageRecord;
        return;
    }
    setup.limits[Voltage_limit] = HarmonicsVoltageRecord;
    if (setup.CD_Fixed == 1) {
        // Class C at or below 25 W takes the Class D records in both categories.
        setup.limits[Steady_state_limit] = 5;
        setup.limits[Transitory_limit] = 9;
    } else {
        setup.limits[Steady_state_limit] = int16_t(setup.test_class + 2);
        setup.limits[Transitory_limit] = int16_t((setup.test_class + 6) * setup.test_cat);
    }
    setup.limits[Waveshape_limit] = waveshapeRecord(setup);
}

} // namespace harlo
