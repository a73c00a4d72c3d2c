/*
 * Carries commands and replies over a serial device that the installed factory makes. Opening
 * remembers the port and its settings, and read uses them to open a closed port again, while send
 * throws on one. A command goes out with a line feed and is followed by pauses that give the
 * source time; read then polls until a line has come or its time is over.
 */
#include "SerialTransport.h"

#include "SourceLinkError.h"

namespace harlo {
namespace {

constexpr uint32_t ExtraWaitMs = 250;     // the pacing one source family needs
constexpr uint32_t DrainLimitMs = 100;    // longest wait for the output to go out
constexpr uint32_t MeasureWaitMs = 250;   // a measurement takes this long to settle

SourceLinkError portError(const std::string& why)
{
    return SourceLinkError(SourceLinkError::PortNotAvailable, QString::fromStdString(why));
}

} // namespace

void SerialTransport::open(int16_t port, int32_t baud, bool hardwareHandshake)
{
    settings_ = SerialSettings {baud, hardwareHandshake};
    // Another port needs another device; the same port keeps its device and only takes the new
    // settings.
    if (device_ && port != port_)
        close();
    if (!device_) {
        std::string whyNot;
        device_ = factory_ ? factory_(port, whyNot) : nullptr;
        if (!device_)
            throw portError(whyNot.empty() ? "COM" + std::to_string(port) + " does not exist." : whyNot);
    }
    // Set before the opening that may still fail, so that reopen can try this port again.
    port_ = port;
    const bool ok = device_->isOpen() ? device_->configure(settings_) : device_->open(settings_);
    if (!ok)
        throw portError(device_->errorText());
}

void SerialTransport::close()
{
    if (device_)
        device_->close();
    device_.reset();
}

void SerialTransport::reopen()
{
    if (isOpen())
        return;
    if (port_ == 0)
        throw SourceLinkError(SourceLinkError::PortNotOpen, QStringLiteral("No serial port has been chosen."));
    open(port_, settings_.baud, settings_.hardwareHandshake);
}

bool SerialTransport::send(const QByteArray& command, uint32_t waitMs)
{
    if (!isOpen())
        throw SourceLinkError(SourceLinkError::PortNotOpen, QStringLiteral("The serial port is not open."));
    // Taken before the extra wait, whose 250 ms therefore count against the 100 ms of the drain
    // loop.
    const uint32_t start = timing_.now();
    if (extraWait_ == 1)
        timing_.DelayMs(ExtraWaitMs);
    const QByteArray line = command + '\n';
    if (!device_->write(std::string_view(line.constData(), size_t(line.size()))))
        throw SourceLinkError(SourceLinkError::PortNotOpen, QString::fromStdString(device_->errorText()));
    // The output count is read at least once, and for 100 ms from the start
    // at most.
    while (device_->bytesToWrite() != 0 && timing_.since(start) <= DrainLimitMs)
        timing_.pause();
    if (waitMs != 0)
        timing_.DelayMs(waitMs);
    if (extraWait_ == 1)
        timing_.DelayMs(ExtraWaitMs);
    device_->discardOutput();
    // The match is case-sensitive and may lie anywhere in the command, so measurement queries have
    // to be written in lower case to get this wait.
    if (command.contains("meas"))
        timing_.DelayMs(MeasureWaitMs);
    return true;
}

QByteArray SerialTransport::read(ReadLength length, uint32_t start)
{
    const bool shortRead = length == ReadLength::Short;
    // The limit in milliseconds counts from the caller's start, not from the entry into read.
    const uint32_t limit = shortRead ? 500 : 600;
    reopen();
    QByteArray text;
    // A reply is complete with a line feed that has something before it.
    for (;;) {
        const std::string arrived = device_->readAvailable();
        text.append(arrived.data(), qsizetype(arrived.size()));
        if (text.indexOf('\n', 1) > 0 || timing_.since(start) > limit)
            break;
        timing_.pause();
    }
    timing_.DelayMs(shortRead ? 50 : 20);
    const qsizetype lineFeed = text.indexOf('\n');
    // A reply without its line feed counts as none: "1.5" alone gives an empty result, "1.5" with
    // a line feed gives "1.5".
    return lineFeed > 0 ? text.left(lineFeed) : QByteArray();
}

} // namespace harlo
