/*
 * Fills all four driver slots with the backends for missing drivers.
 */
#include "CardDrivers.h"

namespace harlo {

CardDrivers CardDrivers::allAbsent()
{
    return {Dataq::absent(), NiDaq::absent(), Exacq::absent(), Daqmx::absent()};
}

} // namespace harlo
