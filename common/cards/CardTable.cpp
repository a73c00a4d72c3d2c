/*
 * Sorts device type codes into card families with one switch, pairing each with its point factor;
 * a 12-bit 2047 times 16 becomes 32752.
 */
#include "CardTable.h"

#include "CardFamily.h"

namespace harlo {

std::optional<DeviceFamily> familyOfDeviceType(int32_t deviceType)
{
    switch (deviceType) {
    case 4: return DeviceFamily {ExacqCard, 1};
    case 7:
    case 8: return DeviceFamily {ExacqThreePhaseCard, 1};
    case 31: return DeviceFamily {NiDaqIntervalCard, 16};
    case 36:
    case 53:
    case 267:
    case 269:
    case 271: return DeviceFamily {NiDaqCard, 16};
    case 39:
    case 50:
    case 52:
    case 202:
    case 220:
    case 314:
    case 316: return DeviceFamily {NiDaqCard, 1};
    // setUpNiDaq then keeps the multiplier it already has.
    default: return std::nullopt;
    }
}

} // namespace harlo
