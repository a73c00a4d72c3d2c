#pragma once

#include <QByteArray>
#include <cstdint>

namespace harlo {

// One of the three ways to the source (serial port, GPIB, LAN), as the
// source link uses it: send one command, read one reply line. Each fills in
// its own pacing and its own rule for where a reply ends. Run-time failures
// are thrown as SourceLinkError.
class SourceTransport {
public:
    enum class ReadLength { Normal, Short };

    virtual ~SourceTransport() = default;
    // `command` without terminator; `waitMs` is the caller's pause after it.
    // False when the interface reported an error status for the send.
    virtual bool send(const QByteArray& command, uint32_t waitMs) = 0;
    // One reply without its line feed; empty when nothing complete came.
    // `start` is the tick at which the read began.
    virtual QByteArray read(ReadLength length, uint32_t start) = 0;
};

} // namespace harlo
