/*
 * Joins the serial port interface directly to a simulated source: write() passes the bytes on and
 * stores the answer for readAvailable().
 */
#include "SimSerialPort.h"

#include "Clock.h"

namespace harlo::sim {

SimSerialPort::SimSerialPort(SimulatedSource& source, std::function<uint32_t()> tick)
    : source_(source), tick_(std::move(tick))
{
    if (!tick_)
        tick_ = [] { return Clock::instance().tickCount(); };
}

bool SimSerialPort::open(const SerialSettings& settings)
{
    settings_ = settings;
    open_ = true;
    ++opens_;
    return true;
}

bool SimSerialPort::configure(const SerialSettings& settings)
{
    settings_ = settings;
    return true;
}

void SimSerialPort::close()
{
    open_ = false;
    // Replies not yet read are lost on closing, so a reopened port starts empty.
    incoming_.clear();
}

bool SimSerialPort::hears() const
{
    const int32_t rate = source_.personality().baud;
    return rate == 0 || rate == settings_.baud;
}

bool SimSerialPort::write(std::string_view bytes)
{
    if (!open_)
        return false;
    // Recorded before the rate is checked, so writes() also shows what the source did not hear.
    writes_.push_back({tick_(), std::string(bytes)});
    // At a wrong rate the source sees only noise and says nothing.
    if (hears())
        incoming_ += source_.receive(bytes);
    return true;
}

std::string SimSerialPort::readAvailable()
{
    std::string bytes;
    bytes.swap(incoming_);
    return bytes;
}

} // namespace harlo::sim
