#pragma once

#include <chrono>
#include <cstdint>

namespace harlo {

// The millisecond tick of the system: monotonic, cut to 32 bits. Differences
// are taken modulo 2^32 (elapsed()), so a wait that spans the wrap of the
// counter still ends on time.
class Clock {
public:
    using TimeOfDay = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    virtual uint32_t tickCount() = 0;
    virtual TimeOfDay now() = 0;
    virtual void sleep(uint32_t milliseconds) = 0;

    static constexpr uint32_t elapsed(uint32_t since, uint32_t now) { return now - since; }

    // The clock every part of a program uses; the system clock unless a test
    // installed another. install(nullptr) restores the system clock.
    static Clock& instance();
    static void install(Clock* clock);
};

class SystemClock final : public Clock {
public:
    uint32_t tickCount() override;
    TimeOfDay now() override;
    void sleep(uint32_t milliseconds) override;
};

// A clock that moves only when told to (or when something sleeps on it), so
// that minutes of waiting run in microseconds in tests.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint32_t startTick = 0,
                          TimeOfDay startTime = TimeOfDay(std::chrono::hours(24 * 365 * 56)));

    uint32_t tickCount() override { return tick_; }
    TimeOfDay now() override { return time_; }
    void sleep(uint32_t milliseconds) override { advance(milliseconds); }

    void advance(uint32_t milliseconds);
    void setTick(uint32_t tick) { tick_ = tick; }
    void setTime(TimeOfDay time) { time_ = time; }

private:
    uint32_t tick_;
    TimeOfDay time_;
};

} // namespace harlo
