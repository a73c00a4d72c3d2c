/*
 * Turns the last result of a replay into a sentence for the operator; other results give an empty
 * note.
 */
#include "ReplayEnd.h"

#include "harlo_zarnl_api.h"

namespace harlo {

std::string replayEndNote(int32_t result)
{
    switch (result) {
    case HARLO_E_FILE_ENDS_EARLY: return "The data file ends early: its last window was cut short and is left out.";
    case HARLO_E_BAD_FILE: return "The data file could not be read to its end.";
    default: return {};
    }
}

} // namespace harlo
