#pragma once

#include "SimSerialPort.h"

namespace harlo::testing {

// Hands the link a port that the test keeps watching: the link may drop its
// device when it closes the port, the simulated port stays.
class SerialHandle final : public SerialDevice {
public:
    explicit SerialHandle(sim::SimSerialPort& port) : port_(port) {}
    bool open(const SerialSettings& s) override { return port_.open(s); }
    bool configure(const SerialSettings& s) override { return port_.configure(s); }
    bool isOpen() const override { return port_.isOpen(); }
    void close() override { port_.close(); }
    bool write(std::string_view bytes) override { return port_.write(bytes); }
    std::size_t bytesToWrite() override { return port_.bytesToWrite(); }
    void discardOutput() override { port_.discardOutput(); }
    std::string readAvailable() override { return port_.readAvailable(); }
    std::string errorText() const override { return port_.errorText(); }

private:
    sim::SimSerialPort& port_;
};

} // namespace harlo::testing
