#pragma once

#include "SimulatedSource.h"
#include "serial/SerialDevice.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harlo::sim {

// A serial port with the simulated source at its other end. The source
// hears only at its own rate (when its personality names one) and answers at
// once; what it answers waits in the port until it is read.
class SimSerialPort final : public SerialDevice {
public:
    struct Write {
        uint32_t tick;
        std::string bytes;
    };

    // `source` is not owned and may be shared by several ports; `tick`
    // stamps the writes (the installed clock when empty).
    explicit SimSerialPort(SimulatedSource& source, std::function<uint32_t()> tick = {});

    bool open(const SerialSettings& settings) override;
    bool configure(const SerialSettings& settings) override;
    bool isOpen() const override { return open_; }
    void close() override;

    bool write(std::string_view bytes) override;
    std::size_t bytesToWrite() override { return 0; }
    void discardOutput() override {}
    std::string readAvailable() override;

    std::string errorText() const override { return open_ ? std::string() : "The port is closed."; }

    const std::vector<Write>& writes() const { return writes_; }
    const SerialSettings& settings() const { return settings_; }
    int openCount() const { return opens_; }

private:
    bool hears() const;

    SimulatedSource& source_;
    std::function<uint32_t()> tick_;
    SerialSettings settings_;
    bool open_ = false;
    int opens_ = 0;
    std::string incoming_;
    std::vector<Write> writes_;
};

} // namespace harlo::sim
