#pragma once

#include <cstdint>
#include <optional>

namespace harlo {

// What a device type code of the NI-DAQ driver (or an Exacq board type)
// tells: the card family and the factor every raw point is multiplied by,
// 16 on the 12-bit cards so that their points count as 16-bit ones.
struct DeviceFamily {
    int32_t cardCode;
    int16_t multiplier;
};

// Nothing for a type the table does not know.
std::optional<DeviceFamily> familyOfDeviceType(int32_t deviceType);

} // namespace harlo
