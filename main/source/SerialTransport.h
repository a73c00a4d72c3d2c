#pragma once

#include "LinkTiming.h"
#include "SourceTransport.h"
#include "serial/SerialDevice.h"

#include <memory>

namespace harlo {

// The source on a serial port: 8 data bits, no parity, 1 stop bit, lines
// ended by LF. The port stays open once opened.
class SerialTransport final : public SourceTransport {
public:
    SerialTransport(const LinkTiming& timing, const int16_t& extraWait) : timing_(timing), extraWait_(extraWait) {}

    void setPortFactory(SerialPortFactory factory) { factory_ = std::move(factory); }

    // Opens the port (or sets the open one to these settings); throws when
    // it cannot be had.
    void open(int16_t port, int32_t baud, bool hardwareHandshake);
    bool isOpen() const { return device_ && device_->isOpen(); }
    void close();
    int16_t port() const { return port_; }

    bool send(const QByteArray& command, uint32_t waitMs) override;
    QByteArray read(ReadLength length, uint32_t start) override;

private:
    void reopen();

    const LinkTiming& timing_;
    const int16_t& extraWait_;
    SerialPortFactory factory_;
    std::unique_ptr<SerialDevice> device_;
    int16_t port_ = 0;
    SerialSettings settings_;
};

} // namespace harlo
