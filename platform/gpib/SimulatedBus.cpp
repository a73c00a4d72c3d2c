/*
 * Simulates a GPIB bus with one board, number 0, whose addresses are slots that devices are
 * attached to. A call is logged, its board and address are checked, and then it reaches the
 * device; the result goes into the status through succeed() or fail(). Send hands bytes to a
 * device, and Receive takes its answer and keeps the unread rest in the slot for later reads. Time
 * comes from the clock given at construction, and a call that times out really waits through it.
 */
#include "SimulatedBus.h"

#include "Clock.h"
#include "Delay.h"
#include "EventPump.h"

#include <algorithm>

namespace harlo::gpib {
namespace {

// Shows line ends as \n and \r so that a logged Send stays on one line.
std::string printable(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

} // namespace

SimulatedBus::SimulatedBus()
    : tick_([] { return Clock::instance().tickCount(); }),
      wait_([](uint32_t ms) { DelayMilliseconds(ms); })
{
}

// The clock and pump are captured by reference and must outlive the bus.
SimulatedBus::SimulatedBus(Clock& clock, EventPump& pump)
    : tick_([&clock] { return clock.tickCount(); }),
      wait_([&clock, &pump](uint32_t ms) { DelayMilliseconds(ms, clock, pump); })
{
}

uint32_t SimulatedBus::tick() const { return tick_(); }

void SimulatedBus::log(std::string text) { calls_.push_back({tick(), std::move(text)}); }

// Replaces the whole slot, so the remote flag and any unread answer of the former device are gone.
// An address out of range is ignored.
void SimulatedBus::attach(Address address, Device* device)
{
    if (address >= 0 && address <= MaxAddress)
        slots_[size_t(address)] = Slot{device, false, {}};
}

bool SimulatedBus::isRemote(Address address) const
{
    return address >= 0 && address <= MaxAddress && slots_[size_t(address)].remote;
}

bool SimulatedBus::checkBoard(int board)
{
    if (board == 0)
        return true;
    fail(ENEB);
    return false;
}

bool SimulatedBus::checkAddress(Address address)
{
    if (address >= 0 && address <= MaxAddress)
        return true;
    fail(EARG);
    return false;
}

void SimulatedBus::ibstop(int board)
{
    // Logged ahead of the check, so refused calls appear in the log too; the other calls do the
    // same.
    log("ibstop " + std::to_string(board));
    if (checkBoard(board))
        succeed();
}

void SimulatedBus::ibclr(int board)
{
    log("ibclr " + std::to_string(board));
    if (checkBoard(board))
        succeed();
}

void SimulatedBus::SendIFC(int board)
{
    log("SendIFC " + std::to_string(board));
    if (!checkBoard(board))
        return;
    // An interface clear drops half-read answers, so the next Receive asks the device afresh.
    // Remote flags stay as they are.
    for (Slot& slot : slots_)
        slot.pending.clear();
    succeed();
}

void SimulatedBus::ibtmo(int board, int code)
{
    log("ibtmo " + std::to_string(board) + " " + std::to_string(code));
    if (!checkBoard(board))
        return;
    if (code < TNONE || code > T1000s) {
        fail(EARG);
        return;
    }
    // Reached only with a valid code; a refused one leaves the former time-out in force.
    timeoutCode_ = code;
    succeed();
}

// Goes through the list up to NOADDR or the end of the span. An empty slot does not stop the loop:
// the devices after it are still switched, and the call then ends with ENOL. An invalid address
// ends it at once with EARG, while devices earlier in the list keep their new state.
void SimulatedBus::setRemoteState(std::span<const Address> addresses, bool remote)
{
    bool allListening = true;
    for (Address address : addresses) {
        if (address == NOADDR)
            break;
        if (address < 0 || address > MaxAddress) {
            fail(EARG);
            return;
        }
        Slot& slot = slots_[size_t(address)];
        if (address == 0)
            continue; // the board's own address
        if (!slot.device) {
            allListening = false;
            continue;
        }
        slot.remote = remote;
        slot.device->setRemote(remote);
    }
    if (allListening)
        succeed();
    else
        fail(ENOL);
}

void SimulatedBus::EnableRemote(int board, std::span<const Address> addresses)
{
    log("EnableRemote " + std::to_string(board));
    if (checkBoard(board))
        setRemoteState(addresses, true);
}

void SimulatedBus::EnableLocal(int board, std::span<const Address> addresses)
{
    log("EnableLocal " + std::to_string(board));
    if (checkBoard(board))
        setRemoteState(addresses, false);
}

void SimulatedBus::Send(int board, Address address, std::string_view data, int endMode)
{
    std::string bytes(data);
    if (endMode == NLend)
        bytes += '\n';
    log("Send " + std::to_string(address) + " \"" + printable(bytes) + "\"");
    if (!checkBoard(board) || !checkAddress(address))
        return;
    Slot& slot = slots_[size_t(address)];
    if (!slot.device || address == 0) {
        fail(ENOL);
        return;
    }
    // The device is asked before it gets anything, so a refused message costs the full time-out
    // and listen() is never called for it.
    if (!slot.device->takes(bytes)) {
        wait_(timeoutMilliseconds(timeoutCode_));
        fail(EABO, TIMO);
        return;
    }
    slot.device->listen(bytes, endMode != 0);
    // The count includes the added newline: "ID?" sent with NLend gives 4.
    succeed(int32_t(bytes.size()));
}

void SimulatedBus::Receive(int board, Address address, std::span<char> buffer, int termination)
{
    log("Receive " + std::to_string(address) + " " + std::to_string(buffer.size()));
    if (!checkBoard(board) || !checkAddress(address))
        return;
    Slot& slot = slots_[size_t(address)];
    // The device is asked to talk only when nothing is left over, so a new answer cannot overwrite
    // an unread rest. An empty answer counts as none and runs into the time-out.
    if (slot.pending.empty() && slot.device) {
        if (std::optional<std::string> message = slot.device->talk())
            slot.pending = std::move(*message);
    }
    if (slot.pending.empty()) {
        // Nobody talks: the read runs into the board's time-out.
        wait_(timeoutMilliseconds(timeoutCode_));
        fail(EABO, TIMO);
        return;
    }
    // A 10-byte answer read with a 4-byte buffer comes as 4, 4 and 2 bytes, and only the third
    // read reports END.
    const size_t count = std::min(buffer.size(), slot.pending.size());
    std::copy_n(slot.pending.begin(), count, buffer.begin());
    slot.pending.erase(0, count);
    // EOI comes with the last byte of the message; a read that stops short of
    // it leaves the rest for the next read.
    (void)termination;
    succeed(int32_t(count), slot.pending.empty() ? END : 0);
}

} // namespace harlo::gpib
