#pragma once

#include "SerialDevice.h"

#include <QSerialPort>
#include <QString>

namespace harlo {

// A serial port of the machine through Qt SerialPort. Reads and writes never
// wait on the event loop: what the operating system holds is fetched or
// pushed at each call, so the link's own polling works as it did.
class QtSerialDevice final : public SerialDevice {
public:
    explicit QtSerialDevice(const QString& deviceName);

    bool open(const SerialSettings& settings) override;
    bool configure(const SerialSettings& settings) override;
    bool isOpen() const override { return port_.isOpen(); }
    void close() override;

    bool write(std::string_view bytes) override;
    std::size_t bytesToWrite() override;
    void discardOutput() override;
    std::string readAvailable() override;

    std::string errorText() const override { return error_.toStdString(); }

private:
    bool apply(const SerialSettings& settings);
    std::size_t queuedInDriver() const;

    QString device_;
    QSerialPort port_;
    QString error_;
};

// The settings that map the old port numbers to devices: application
// "Norvale", section "Serial Ports", keys "COM1" to "COM8", each the path of
// a device such as "/dev/ttyUSB0".
inline constexpr const char* SerialPortsApplication = "Norvale";
inline constexpr const char* SerialPortsSection = "Serial Ports";

// The port that the settings map the number to; nullptr when there is no
// mapping.
std::unique_ptr<SerialDevice> mappedSerialPort(int port, std::string& whyNot);

} // namespace harlo
