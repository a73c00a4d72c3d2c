/*
 * Drives one serial port through a QSerialPort by polling, so that no event loop has to run.
 * Opening and reconfiguring share apply(), and a step that fails leaves its text in error_, which
 * a later success does not clear. Output can wait in two places, Qt's buffer and the driver's
 * queue, and bytesToWrite() counts both. The mapping function turns an old port number into a
 * device path from the settings and makes an unopened device for it.
 */
#include "QtSerialDevice.h"

#include "Settings.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <termios.h>

namespace harlo {

QtSerialDevice::QtSerialDevice(const QString& deviceName) : device_(deviceName) { port_.setPortName(deviceName); }

bool QtSerialDevice::apply(const SerialSettings& settings)
{
    // The chain stops at the first setting refused, so the error text belongs to that one;
    // settings accepted before it stay in force.
    const bool ok = port_.setBaudRate(settings.baud) && port_.setDataBits(QSerialPort::Data8)
        && port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop)
        && port_.setFlowControl(settings.hardwareHandshake ? QSerialPort::HardwareControl
                                                           : QSerialPort::NoFlowControl);
    if (!ok)
        error_ = port_.errorString();
    return ok;
}

bool QtSerialDevice::open(const SerialSettings& settings)
{
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("%1: %2").arg(device_, port_.errorString());
        return false;
    }
    if (!apply(settings)) {
        // A port that opened but refused its settings must not be left open, or isOpen() would
        // contradict the false result. The text is already in error_ by now.
        port_.close();
        return false;
    }
    return true;
}

bool QtSerialDevice::configure(const SerialSettings& settings) { return apply(settings); }

void QtSerialDevice::close()
{
    if (port_.isOpen())
        port_.close();
}

bool QtSerialDevice::write(std::string_view bytes)
{
    if (port_.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        error_ = port_.errorString();
        return false;
    }
    // Pushes the bytes to the driver at once; what the driver does not take stays in Qt's buffer
    // for the next flush.
    port_.flush();
    return true;
}

std::size_t QtSerialDevice::queuedInDriver() const
{
    int queued = 0;
    // A closed port has a negative handle. A failed query also counts as an empty queue.
    if (port_.handle() < 0 || ioctl(port_.handle(), TIOCOUTQ, &queued) != 0)
        return 0;
    return std::size_t(std::max(queued, 0));
}

std::size_t QtSerialDevice::bytesToWrite()
{
    if (!port_.isOpen())
        return 0;
    // Flushing only moves bytes from one count to the other: of 300 waiting in Qt, 200 may pass to
    // the driver, and the sum is still 300 until some leave.
    port_.flush();
    return std::size_t(port_.bytesToWrite()) + queuedInDriver();
}

void QtSerialDevice::discardOutput()
{
    // Only what is really still waiting is dropped: flushing the driver's
    // queue of a pseudo-terminal would also drop bytes that already went out.
    if (port_.isOpen() && bytesToWrite() > 0)
        port_.clear(QSerialPort::Output);
}

std::string QtSerialDevice::readAvailable()
{
    if (!port_.isOpen())
        return {};
    // The zero time-out makes Qt fetch what the driver holds without waiting; readAll() alone
    // returns only what Qt has already buffered.
    port_.waitForReadyRead(0);
    return port_.readAll().toStdString();
}

std::unique_ptr<SerialDevice> mappedSerialPort(int port, std::string& whyNot)
{
    const QString key = QStringLiteral("COM%1").arg(port);
    const QString device = Settings::get(QString::fromLatin1(SerialPortsApplication),
                                         QString::fromLatin1(SerialPortsSection), key)
                               .trimmed();
    // The value was trimmed, so one made only of spaces counts as no mapping too.
    if (device.isEmpty()) {
        whyNot = QStringLiteral("Serial port %1 is not mapped to a device (setting \"%2\" of \"%3\").")
                     .arg(key, key, QString::fromLatin1(SerialPortsSection))
                     .toStdString();
        return nullptr;
    }
    return std::make_unique<QtSerialDevice>(device);
}

} // namespace harlo
