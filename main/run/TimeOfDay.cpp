/*
 * Converts clock readings and library times into seconds since midnight, display text and a
 * calendar date. Both functions that read the clock go through the same local-time conversion.
 */
#include "TimeOfDay.h"

#include "Clock.h"
#include "DateTimeText.h"

#include <QTime>
#include <ctime>

namespace harlo {
namespace {

constexpr int64_t SecondsPerDay = 24 * 3600;

std::tm localTime(Clock& clock)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock.now());
    std::tm parts{};
    // localtime_r fills the caller's own struct, so no static buffer is shared between calls.
    localtime_r(&seconds, &parts);
    return parts;
}

} // namespace

std::chrono::seconds timeOfDaySeconds(Clock& clock)
{
    const std::tm parts = localTime(clock);
    return timeOfDaySeconds(int16_t(parts.tm_hour), int16_t(parts.tm_min), int16_t(parts.tm_sec));
}

std::chrono::seconds timeOfDaySeconds(int16_t hour, int16_t minute, int16_t second)
{
    // 23:59:59 gives 82800 + 3540 + 59 = 86399.
    return std::chrono::seconds(int64_t(hour) * 3600 + int64_t(minute) * 60 + second);
}

// The remainder also keeps the count within the int that addSecs takes: 90000 s becomes 3600.
std::string timeOfDayText(std::chrono::seconds time)
{
    // A negative time counts back from midnight: addSecs wraps it into the day.
    return timeText(QTime(0, 0).addSecs(int(time.count() % SecondsPerDay))).toStdString();
}

std::chrono::year_month_day localDate(Clock& clock)
{
    const std::tm parts = localTime(clock);
    // std::tm counts years from 1900 and months from 0.
    return std::chrono::year_month_day(std::chrono::year(parts.tm_year + 1900),
                                       std::chrono::month(unsigned(parts.tm_mon + 1)),
                                       std::chrono::day(unsigned(parts.tm_mday)));
}

} // namespace harlo
