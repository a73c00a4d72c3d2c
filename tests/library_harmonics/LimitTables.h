#pragma once

// Limits of IEC 61000-3-2 and its test supply, as a limit set holds them:
// entry k of an array of 52 is order k.

#include "harlo_zarnl.h"

namespace harlo::testing {

// Class A, amperes.
inline float classALimit(int order)
{
    switch (order) {
    case 2: return 1.08f;
    case 3: return 2.30f;
    case 4: return 0.43f;
    case 5: return 1.14f;
    case 6: return 0.30f;
    case 7: return 0.77f;
    case 9: return 0.40f;
    case 11: return 0.33f;
    case 13: return 0.21f;
    default: break;
    }
    if (order % 2 == 0)
        return 0.23f * 8.0f / order;
    return 0.15f * 15.0f / order;
}

// Class D, milliamperes per watt (orders 3 to 39, odd).
inline float classDLimit(int order)
{
    switch (order) {
    case 3: return 3.4f;
    case 5: return 1.9f;
    case 7: return 1.0f;
    case 9: return 0.5f;
    case 11: return 0.35f;
    default: return order % 2 == 1 && order >= 13 && order <= 39 ? 3.85f / order : 0.0f;
    }
}

// Class C, % of the fundamental (order 3: 30 x power factor, kept as 30).
inline float classCLimit(int order)
{
    switch (order) {
    case 2: return 2.0f;
    case 3: return 30.0f;
    case 5: return 10.0f;
    case 7: return 7.0f;
    case 9: return 5.0f;
    default: return order % 2 == 1 && order >= 11 && order <= 39 ? 3.0f : 0.0f;
    }
}

// Test supply: voltage harmonics in % of the RMS voltage.
inline float supplyHarmonicLimit(int order)
{
    switch (order) {
    case 3: return 0.9f;
    case 5: return 0.4f;
    case 7: return 0.3f;
    case 9: return 0.2f;
    default: return order % 2 == 0 && order <= 10 ? 0.2f : 0.1f;
    }
}

enum class LimitClass { A, B, C, D };

// Fills the limit arrays and the parameters the evaluation reads; Class B
// is 1.5 x Class A. Class D limits are held in A per W x 1000 (the scale is
// the power in kW), so mA/W as they stand.
inline void setLimits(harlo_ini& ini, LimitClass limitClass)
{
    for (int order = 2; order <= 40; ++order) {
        float limit = 0.0f;
        switch (limitClass) {
        case LimitClass::A: limit = classALimit(order); break;
        case LimitClass::B: limit = 1.5f * classALimit(order); break;
        case LimitClass::C: limit = classCLimit(order); break;
        case LimitClass::D: limit = classDLimit(order); break;
        }
        ini.steady_limits[order] = limit;
        ini.transitory_limits[order] = 1.5f * limit;
        ini.voltage_limits[order] = supplyHarmonicLimit(order);
    }
    ini.misc[HARLO_MISC_VOLTAGE_DISTORTION_BAND] = 50.0f;
    ini.misc[HARLO_MISC_FREQUENCY_TOLERANCE] = 0.5f;
    ini.misc[HARLO_MISC_VOLTAGE_TOLERANCE] = 2.0f;
    ini.misc[HARLO_MISC_MIN_HARMONIC_CURRENT] = 0.005f;
    ini.misc[HARLO_MISC_MIN_HARMONIC_PERCENT] = 0.6f;
    ini.misc[HARLO_MISC_CLASS_D_MIN_POWER] = 75.0f;
    ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] = 600.0f;
}

} // namespace harlo::testing
