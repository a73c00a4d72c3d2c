/*
 * Supplies the program's clock, either the system's or one installed in its place.
 */
#include "Clock.h"

#include <ctime>
#include <thread>

namespace harlo {
namespace {
SystemClock systemClock;
// Not owned: an installed clock must live until another, or null, is installed.
Clock* installedClock = nullptr;
} // namespace

Clock& Clock::instance() { return installedClock ? *installedClock : systemClock; }
void Clock::install(Clock* clock) { installedClock = clock; }

uint32_t SystemClock::tickCount()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2345 ms. The cast then keeps the low 32 bits, which wrap after
    // about 49.7 days.
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

Clock::TimeOfDay SystemClock::now() { return std::chrono::system_clock::now(); }

void SystemClock::sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

VirtualClock::VirtualClock(uint32_t startTick, TimeOfDay startTime)
    : tick_(startTick), time_(startTime)
{
}

void VirtualClock::advance(uint32_t milliseconds)
{
    tick_ += milliseconds; // wraps like the real counter
    time_ += std::chrono::milliseconds(milliseconds);
}

} // namespace harlo
