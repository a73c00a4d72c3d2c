#pragma once

#include "TestFileNames.h"

#include <cstdint>
#include <string>

namespace harlo {

// What the operator is told when the analysis library could not open a
// test's session: the library's code in words, with the file it could not
// make.
std::string sessionFailureText(int32_t code, int16_t saveCode, const TestFileNames& names);

} // namespace harlo
