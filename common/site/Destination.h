#pragma once

#include <string>

namespace harlo {

// The edition the system was delivered as: the first item of
// database/destination.harlo in the program folder. The OEM edition is the
// one delivered to Tambrel, whatever the case of the word.
struct Destination {
    std::string word = "Qx"; // a missing or unreadable file keeps "Qx"
    bool oem = false;
};

Destination checkDestination();

} // namespace harlo
