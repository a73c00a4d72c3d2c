#pragma once

#include "AcquisitionParameters.h"
#include "AcquisitionSetup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

// The card family as the operator knows it, as the subject of a sentence:
// "The DATAQ card", "Simulation mode".
std::string cardFamilySubject(int32_t cardCode);

// Why the analysis cannot take the windows that the card gives this setup,
// as a message that names the card family and the window choice; nothing
// when it can.
std::optional<std::string> windowRefusal(const AcquisitionSetup& setup, int32_t cardCode,
                                         const AcquisitionParameters& parameters);

} // namespace harlo
