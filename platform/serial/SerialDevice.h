#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace harlo {

// How the source link sets a serial port: the rate, no parity, 8 data bits,
// 1 stop bit, and request-to-send / clear-to-send handshake or none.
struct SerialSettings {
    int32_t baud = 9600;
    bool hardwareHandshake = false;
    bool operator==(const SerialSettings&) const = default;
};

// One serial port as the source link drives it: the operations of the old
// communications control, no more.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // False when the port cannot be opened; errorText() then says why.
    virtual bool open(const SerialSettings& settings) = 0;
    // Changes the settings of an open port.
    virtual bool configure(const SerialSettings& settings) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // False when the bytes cannot be written; errorText() then says why.
    virtual bool write(std::string_view bytes) = 0;
    // Bytes written but not yet on the line.
    virtual std::size_t bytesToWrite() = 0;
    // Drops whatever has not gone out yet.
    virtual void discardOutput() = 0;
    // Takes everything that has arrived; never waits.
    virtual std::string readAvailable() = 0;

    virtual std::string errorText() const = 0;
};

// Makes the device for a serial port by its old number (COM1 is 1); nullptr
// when the number names no port, with the reason in `whyNot`.
using SerialPortFactory = std::function<std::unique_ptr<SerialDevice>(int port, std::string& whyNot)>;

} // namespace harlo
