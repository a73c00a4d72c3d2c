#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace harlo {

// The status bar's line for a flicker window, after the run's own words
// ("Test started", "Test replay started"): the window's number once the
// flickermeter has settled; before that, while the library counts the
// settling blocks up from below zero to 0, how long the settling still
// takes, one second a block.
std::string flickerWindowStatus(std::string_view started, int32_t windowNumber);

} // namespace harlo
