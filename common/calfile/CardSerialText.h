#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harlo {

// The card serial as the calibration text file carries it: decimal digits for
// Exacq cards, upper-case hexadecimal digits without prefix for the others.
std::string cardSerialText(int32_t serial, bool exacqCard);

// The serial in hexadecimal as the operator sees it in messages and windows:
// upper-case digits, no leading zeros.
std::string hexText(int32_t value);

// Reads a text of hexadecimal digits (either case) as a 32-bit number; an
// empty text gives 0. Nothing for a character that is not a digit or A-F, or
// for a value of 80000000 hexadecimal or more.
std::optional<int32_t> HexToValue(std::string_view text);

} // namespace harlo
