#include "LinkTiming.h"

#include "Delay.h"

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

void LinkTiming::DelayMs(uint32_t milliseconds) const { DelayMilliseconds(milliseconds, clock(), waitPump()); }

void LinkTiming::wait_ms(uint32_t milliseconds) const { DelayMilliseconds(milliseconds + 1, clock(), waitPump()); }

void LinkTiming::pause() const
{
    waitPump().pump();
    clock().sleep(1);
}

void LinkTiming::processEvents() const { (eventPump_ ? *eventPump_ : EventPump::instance()).pump(); }

} // namespace harlo
