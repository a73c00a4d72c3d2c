#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace harlo {

class Clock;

// Local time of day of the clock, in seconds since midnight.
std::chrono::seconds timeOfDaySeconds(Clock& clock);
// A library clock time as seconds since midnight.
std::chrono::seconds timeOfDaySeconds(int16_t hour, int16_t minute, int16_t second);
// A time of day as the windows show it, taken modulo a day.
std::string timeOfDayText(std::chrono::seconds time);
// The local date of the clock.
std::chrono::year_month_day localDate(Clock& clock);

} // namespace harlo
