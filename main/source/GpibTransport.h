#pragma once

#include "LinkTiming.h"
#include "SourceTransport.h"
#include "gpib/Gpib488.h"

#include <QByteArray>

namespace harlo {

// The source on board 0 of the GPIB driver, at the link's address.
class GpibTransport final : public SourceTransport {
public:
    static constexpr int Board = 0;

    GpibTransport(const LinkTiming& timing, const int16_t& address) : timing_(timing), address_(address) {}

    // Initialises the board: 0, or -1 when the driver reports an error
    // status. A driver that cannot be used at all throws.
    int16_t InitGpibBus();
    // Waits 70 ms, then sends the text.
    void GpibSend(int board, gpib::Address address, const QByteArray& text, int endMode);

    bool send(const QByteArray& command, uint32_t waitMs) override;
    QByteArray read(ReadLength length, uint32_t start) override;

    static gpib::Driver& driver() { return gpib::Driver::instance(); }
    // The bus's word, after a failed call, that the source is not there at
    // all: nothing listens at its address, or there is no board. Any other
    // failure (a time-out, a busy bus) may pass.
    static bool sourceGone(const gpib::Status& status);

private:
    const LinkTiming& timing_;
    const int16_t& address_;
};

} // namespace harlo
