#pragma once

#include <cstdint>
#include <string>

namespace harlo {

// The destination check: the OEM edition is the one delivered to Tambrel, as
// the first item of database/destination.harlo says.
class clsOEM {
public:
    // Reads the destination word; a missing or unreadable file keeps "Qx".
    void checkOEM();

    bool OEM() const { return oem_; }
    const std::string& destination() const { return destination_; }

    // The OEM texts 1 to 5; an empty text for any other index.
    static std::string strString(int16_t index);

private:
    std::string destination_ = "Qx";
    bool oem_ = false;
};

} // namespace harlo
