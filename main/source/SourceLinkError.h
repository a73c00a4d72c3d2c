#pragma once

#include <QString>
#include <stdexcept>

namespace harlo {

// A failure of the source link's interface that is not a status the link
// checks: a port that will not open, a socket in the wrong state, a driver
// that cannot be loaded. It carries a number and the description that the
// link's error boxes quote.
class SourceLinkError : public std::runtime_error {
public:
    // The numbers the system tells apart; only DriverNotLoaded matters to
    // the link's behaviour.
    enum Number : int {
        DriverNotLoaded = 48,
        PortNotAvailable = 8002,
        PortNotOpen = 8018,
        WrongConnectionState = 40006,
        InvalidAddress = 40020,
        ConnectionFailed = 40021,
        CommandRefused = 40030,
        DriverFailure = 40040,
        ReplyTooLong = 40050,
    };

    SourceLinkError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description)
    {
    }

    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The LAN connection did not come up within its tries; the description
// says what the connection attempt met.
class LanNotConnected : public SourceLinkError {
public:
    explicit LanNotConnected(const QString& why) : SourceLinkError(ConnectionFailed, why) {}
};

} // namespace harlo
