#pragma once

#include "Gpib488.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harlo {
class Clock;
class EventPump;
}

namespace harlo::gpib {

// An instrument on the simulated bus, seen from the bus: it listens to what
// the controller sends and talks when the controller reads.
class Device {
public:
    virtual ~Device() = default;
    // Bytes addressed to the device; `end` when EOI came with the last byte.
    virtual void listen(std::string_view bytes, bool end) = 0;
    // The device's next message, or nothing when it has nothing to say.
    virtual std::optional<std::string> talk() = 0;
    virtual void setRemote(bool) {}
    // Whether the device takes these bytes now. A busy one holds the bus off
    // and never hears them: the send runs into the board's time-out.
    virtual bool takes(std::string_view) { return true; }
};

// Board 0 with instruments at primary addresses 1 to 30. Reads from a silent
// instrument wait the board's time-out on the clock, as a real bus would.
class SimulatedBus final : public Driver {
public:
    struct Call {
        uint32_t tick;
        std::string text; // for example "Send 5 \"*idn?\\n\" EOI"
    };

    SimulatedBus();
    SimulatedBus(Clock& clock, EventPump& pump);

    // Not owned; nullptr removes the instrument.
    void attach(Address address, Device* device);
    bool isRemote(Address address) const;
    int timeoutCode() const { return timeoutCode_; }
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    void ibstop(int board) override;
    void ibclr(int board) override;
    void SendIFC(int board) override;
    void ibtmo(int board, int code) override;
    void EnableRemote(int board, std::span<const Address> addresses) override;
    void EnableLocal(int board, std::span<const Address> addresses) override;
    void Send(int board, Address address, std::string_view data, int endMode) override;
    void Receive(int board, Address address, std::span<char> buffer, int termination) override;

private:
    struct Slot {
        Device* device = nullptr;
        bool remote = false;
        std::string pending; // a message longer than the last read
    };
    static constexpr int MaxAddress = 30;

    bool checkBoard(int board);
    bool checkAddress(Address address);
    void setRemoteState(std::span<const Address> addresses, bool remote);
    void log(std::string text);
    uint32_t tick() const;

    std::function<uint32_t()> tick_;
    std::function<void(uint32_t)> wait_;
    std::array<Slot, MaxAddress + 1> slots_ {};
    int timeoutCode_ = T1s;
    std::vector<Call> calls_;
};

} // namespace harlo::gpib
