/*
 * Gives the source link its waits and its measure of elapsed time, on the clock and pumps it was
 * handed or on the defaults. The waits and since all ask ProgramEnd::outsideWaitsOver, so a
 * polling loop built on since and pause runs out when the program ends.
 */
#include "LinkTiming.h"

#include "Delay.h"
#include "ProgramEnd.h"

#include <QCoreApplication>

namespace harlo {
namespace {

// Paints and runs timers, takes no keyboard or mouse input.
class DisplayPump final : public EventPump {
public:
    void pump() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
};

} // namespace

EventPump& LinkTiming::waitPump() const
{
    static DisplayPump display;
    return waitPump_ ? *waitPump_ : display;
}

uint32_t LinkTiming::since(uint32_t start) const
{
    // Half the range lies far above limits such as the 600 ms of SerialTransport::read, so a
    // comparison with them ends the loop.
    return ProgramEnd::outsideWaitsOver() ? UINT32_MAX / 2 : Clock::elapsed(start, now());
}

void LinkTiming::DelayMs(uint32_t milliseconds) const
{
    DelayMilliseconds(milliseconds, clock(), waitPump(), ProgramEnd::outsideWaitsOver);
}

void LinkTiming::wait_ms(uint32_t milliseconds) const
{
    // The extra millisecond turns "at least" into "more than": 500 asks for 501.
    DelayMilliseconds(milliseconds + 1, clock(), waitPump(), ProgramEnd::outsideWaitsOver);
}

void LinkTiming::pause() const
{
    waitPump().pump();
    if (!ProgramEnd::outsideWaitsOver())
        clock().sleep(1);
}

void LinkTiming::processEvents() const { (eventPump_ ? *eventPump_ : EventPump::instance()).pump(); }

} // namespace harlo
