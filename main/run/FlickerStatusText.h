#pragma once

#include "harlo_zarnl.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace harlo {

// The status bar's line for a flicker window, after the run's own words
// ("Test started", "Test replay started"): the window's number once the
// flickermeter has settled; before that, while the library counts the
// settling blocks up from below zero to 0, how long the settling still
// takes: the blocks still to come times the length of a block, the samples
// of a block at the sample rate of the session's settings. Settings without
// a block length give the blocks themselves.
std::string flickerWindowStatus(std::string_view started, int32_t windowNumber, const harlo_ini& ini);

} // namespace harlo
