#pragma once

#include "Exacq.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace harlo {

// The Exacq serial, one rule for every program: the text of the first 12
// bytes of the board information's serial field, zero bytes left out, from
// its first digit on (empty without a digit).
std::string exacqSerialText(const ExacqBoardInfo& info);

// The number shown and stored for that text: the value of its leading
// digits; 0 when there are none or the value does not fit 32 bits.
int32_t exacqSerialNumber(std::string_view text);

} // namespace harlo
