#pragma once

#include <cstdint>
#include <string>

namespace harlo {

// The note for the operator on how a replayed data file ended, from the
// replay call's last result: empty for a file that ended after a whole
// record, else why its last window is missing.
std::string replayEndNote(int32_t result);

} // namespace harlo
