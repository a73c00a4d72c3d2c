/*
 * Writes the limits of the chosen class, the supply voltage limits and a set of evaluation
 * parameters into an analysis settings record. Only the steady and transitory limits depend on the
 * class. Entries outside orders 2 to 40, and parameters not named here, keep what the caller put
 * there.
 */
#include "LimitTables.h"

#include "IecHarmonicLimits.h"

namespace harlo::sim {
namespace {

double steadyLimit(LimitClass limitClass, int order)
{
    switch (limitClass) {
    case LimitClass::A: return iec::classALimit(order);
    case LimitClass::B: return iec::classBLimit(order);
    case LimitClass::C: return iec::classCLimit(order);
    case LimitClass::D: return iec::classDLimit(order);
    }
    // Reached only by a value that is none of the four classes.
    return 0.0;
}

} // namespace

void setLimits(harlo_ini& ini, LimitClass limitClass)
{
    for (int order = 2; order <= 40; ++order) {
        const double limit = steadyLimit(limitClass, order);
        ini.steady_limits[order] = static_cast<float>(limit);
        // Scaled from the double value, not from the float just stored, so that it is rounded
        // once.
        ini.transitory_limits[order] = static_cast<float>(iec::TransitoryFactor * limit);
        ini.voltage_limits[order] = static_cast<float>(iec::supplyVoltageLimit(order));
    }
    ini.misc[HARLO_MISC_VOLTAGE_DISTORTION_BAND] = 50.0f;
    ini.misc[HARLO_MISC_FREQUENCY_TOLERANCE] = static_cast<float>(iec::SupplyFrequencyTolerance);
    ini.misc[HARLO_MISC_VOLTAGE_TOLERANCE] = static_cast<float>(iec::SupplyVoltageTolerance);
    ini.misc[HARLO_MISC_MIN_HARMONIC_CURRENT] = static_cast<float>(iec::MinHarmonicCurrent);
    ini.misc[HARLO_MISC_MIN_HARMONIC_PERCENT] = static_cast<float>(iec::MinHarmonicPercent);
    ini.misc[HARLO_MISC_CLASS_D_MIN_POWER] = static_cast<float>(iec::ClassDMinimumPower);
    ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] = static_cast<float>(iec::ClassDMaximumPower);
}

} // namespace harlo::sim
