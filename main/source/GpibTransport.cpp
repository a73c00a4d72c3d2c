/*
 * Carries the source's commands and replies over the GPIB driver. InitGpibBus() resets the board,
 * enables remote mode and sets the 1 s time-out that reads rely on; send() and read() then work on
 * the link's address. Driver exceptions are turned into SourceLinkError by callDriver(), whereas
 * bus errors show in the driver's status.
 */
#include "GpibTransport.h"

#include "SourceLinkError.h"

#include <array>
#include <numeric>

namespace harlo {
namespace {

constexpr uint32_t PauseBeforeSendMs = 70;
constexpr int ReplyBufferSize = 255;

// Any failure of the driver other than a status is the link's run-time
// error; a driver that cannot be loaded keeps its own number.
template <typename Call>
void callDriver(Call call)
{
    // C++ takes the first handler that matches, so the specific ones stand before std::exception;
    // a SourceLinkError passes through with its number unchanged.
    try {
        call();
    } catch (const gpib::DriverNotLoaded& error) {
        throw SourceLinkError(SourceLinkError::DriverNotLoaded, QString::fromStdString(error.what()));
    } catch (const SourceLinkError&) {
        throw;
    } catch (const std::exception& error) {
        throw SourceLinkError(SourceLinkError::DriverFailure, QString::fromStdString(error.what()));
    }
}

} // namespace

int16_t GpibTransport::InitGpibBus()
{
    // Slots 0 to 30 hold the addresses 0 to 30, and the last holds NOADDR, which ends the list for
    // the driver.
    std::array<gpib::Address, 32> addresses {};
    std::iota(addresses.begin(), addresses.begin() + 31, gpib::Address(0));
    addresses[31] = gpib::NOADDR;
    bool failed = false;
    callDriver([&] {
        gpib::Driver& bus = driver();
        bus.ibstop(Board);
        bus.ibclr(Board);
        bus.SendIFC(Board);
        // Each driver call replaces the status, so it is sampled here, before EnableRemote(). The
        // return value therefore speaks for the interface clear.
        failed = (bus.ibsta() & gpib::ERR) != 0;
        bus.EnableRemote(Board, addresses);
        bus.ibtmo(Board, gpib::T1s);
    });
    return failed ? -1 : 0;
}

void GpibTransport::GpibSend(int board, gpib::Address address, const QByteArray& text, int endMode)
{
    timing_.DelayMs(PauseBeforeSendMs);
    callDriver([&] { driver().Send(board, address, std::string_view(text.constData(), size_t(text.size())), endMode); });
}

bool GpibTransport::send(const QByteArray& command, uint32_t waitMs)
{
    GpibSend(Board, address_, command, gpib::NLend);
    if (waitMs != 0)
        timing_.DelayMs(waitMs);
    // False reports an error status; a driver exception has already left GpibSend() as a
    // SourceLinkError.
    return (driver().ibsta() & gpib::ERR) == 0;
}

bool GpibTransport::sourceGone(const gpib::Status& status)
{
    return (status.ibsta & gpib::ERR) != 0 && (status.iberr == gpib::ENOL || status.iberr == gpib::ENEB);
}

QByteArray GpibTransport::read(ReadLength length, uint32_t)
{
    QByteArray buffer(ReplyBufferSize, ' ');
    callDriver([&] {
        gpib::Driver& bus = driver();
        // The short read stands for "a reply may well not come": 300 ms.
        if (length == ReadLength::Short)
            bus.ibtmo(Board, gpib::T300ms);
        bus.Receive(Board, address_, std::span<char>(buffer.data(), size_t(buffer.size())), gpib::STOPend);
        // The time-out stays with the board until changed, so the usual 1 s is put back for the
        // next read.
        if (length == ReadLength::Short)
            bus.ibtmo(Board, gpib::T1s);
    });
    // The line feed marks the reply's end within the blank-filled buffer: "1.5" and a line feed
    // give index 3 and the text "1.5". Without one, or with one in first place, the reply is
    // empty.
    const qsizetype lineFeed = buffer.indexOf('\n');
    return lineFeed > 0 ? buffer.left(lineFeed) : QByteArray();
}

} // namespace harlo
