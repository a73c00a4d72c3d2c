#pragma once

#include "CardDrivers.h"
#include "Clock.h"
#include "ServiceCard.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace harlo {

// How a service program starts the card: the calibration program's way, or
// the tuning tool's (no settling wait on NI-DAQ E series; the Exacq start
// checks the driver file, finds the board and leaves the digital port alone).
enum class CardAccessVariant { Calibration, Tuning };

// No block came within the read time-out: the card was stopped and the
// no-card message shown.
class CardReadTimeout : public std::runtime_error {
public:
    CardReadTimeout() : std::runtime_error("the card delivered no block in time") {}
};

// Starts one channel of the card for continuous sampling and reads blocks of
// it into SampleBuffer as 16-bit points, on each of the five families. Reads
// poll the driver and sleep a millisecond between polls on the clock; they
// never let the window process events, so a click acts between blocks.
//
// The statuses of the DATAQ, NI-DAQ and Exacq drivers are not checked (a
// card that does not start meets the read time-out); every NI-DAQmx status
// passes daqmx_check.
class CardAccess {
public:
    static constexpr uint32_t ReadTimeoutMs = 10000;
    static constexpr int32_t ExacqBlock = 30720;
    static constexpr int32_t DaqmxBlock = 30721;

    CardAccess(CardDrivers& drivers, ServiceCard& card, Clock& clock = Clock::instance(),
               CardAccessVariant variant = CardAccessVariant::Calibration);

    void StartDataq(int16_t channel, int32_t n);
    void StartNiE(int16_t channel, int32_t n);
    // last: the highest channel of the scan (3 scans channels 0-3, 0 channel 0 alone).
    void StartDaqCard700(int16_t last, int32_t n);
    void StartExacq(int16_t channel);
    void StartDaqmx(int16_t channel);

    // Each throws CardReadTimeout when the block does not come in time.
    void ReadDataq(int32_t n);
    void ReadNiE(int32_t n);
    void ReadDaqCard700(int32_t n);
    void ReadExacq();
    void ReadDaqmx();
    void ConvertDaqmxBuffer(int32_t dest, int32_t count);

    // The start and the read of the card's family. The DAQCard-700 scans
    // four channels while Card700Channel picks one, else `channel` alone.
    void start(int16_t channel, int32_t n);
    void read(int32_t n);
    // Stops sampling and lets the driver's buffer go.
    void stop();
    // The same, and the Exacq board is released as well.
    void release();

    ServiceCard& card() { return card_; }
    const ServiceCard& card() const { return card_; }

    std::vector<int16_t> SampleBuffer;

private:
    template <typename Ready>
    void waitUntil(Ready ready);
    [[noreturn]] void timedOut();
    template <typename Status>
    void readTwoParts(int32_t n, Status status, void (CardAccess::*copy)(int32_t from, int32_t count));
    void copyDataq(int32_t from, int32_t count);
    void copyStaged(int32_t from, int32_t count);
    void pickCard700(int32_t from, int32_t count);
    void setUpNiDaq(int32_t n);
    void startExacqForTuning();
    int16_t half() const;

    CardDrivers& drivers_;
    ServiceCard& card_;
    Clock& clock_;
    CardAccessVariant variant_;
    std::vector<int16_t> staging_;
    std::vector<int16_t> exacqRing_;
    std::vector<double> daqmxVolts_;
};

} // namespace harlo
