/*
 * Holds the process-wide choice of GPIB driver, the time-out table, and the two helpers through
 * which drivers record the outcome of a call in their status.
 */
#include "Gpib488.h"

#include <array>

namespace harlo::gpib {
namespace {
NoBoard noBoard;
Driver* installedDriver = nullptr;

// The published table of ibtmo codes 0 to 17, in microseconds.
constexpr std::array<uint64_t, 18> timeoutMicroseconds = {
    0,         10,         30,         100,         300,         1'000,
    3'000,     10'000,     30'000,     100'000,     300'000,     1'000'000,
    3'000'000, 10'000'000, 30'000'000, 100'000'000, 300'000'000, 1'000'000'000,
};
} // namespace

uint32_t timeoutMilliseconds(int code)
{
    if (code < 0 || code >= int(timeoutMicroseconds.size()))
        return 0;
    // The shortest codes still wait: at least one tick of the clock.
    const uint64_t us = timeoutMicroseconds[size_t(code)];
    // Rounds up to whole milliseconds: code 1 is 10 us and gives 1 ms, code 10 is 300,000 us and
    // gives exactly 300.
    return us == 0 ? 0 : uint32_t((us + 999) / 1000);
}

DriverNotLoaded::DriverNotLoaded()
    : std::runtime_error("The GPIB driver library cannot be loaded.")
{
}

// Looked up at each call, so a reference kept from before install() still names the former driver.
Driver& Driver::instance() { return installedDriver ? *installedDriver : noBoard; }
void Driver::install(Driver* driver) { installedDriver = driver; }

// `iberr` keeps its old value here; it counts only while ERR is set.
void Driver::succeed(int32_t count, uint16_t extraBits)
{
    status_.ibsta = uint16_t(CMPL | CIC | extraBits);
    status_.ibcnt = count;
}

void Driver::fail(ErrorCode error, uint16_t extraBits)
{
    status_.ibsta = uint16_t(ERR | CMPL | extraBits);
    status_.iberr = error;
    status_.ibcnt = 0;
}

} // namespace harlo::gpib
