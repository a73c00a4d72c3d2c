#pragma once

#include "AcquisitionParameters.h"
#include "AcquisitionSetup.h"
#include "BlockQueue.h"
#include "CardDrivers.h"
#include "CardSampler.h"
#include "CardState.h"
#include "Clock.h"
#include "FlickerRing.h"
#include "PhaseLock.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlo {
namespace db {
class Database;
}
class AcquisitionWindow;
class SimulationLibrary;

// The acquisition card through one test. Prepare works out how the card
// samples the test and brings the card of the detected family into a
// configured state that does not sample yet, with the impedance relay line
// (line 2 of digital port 0) on only for flicker tests with impedance
// set-up 2. Then it runs the card through the test: start, phase lock and
// stop, with the samples read by the block pump.
class AD {
public:
    // Simulation mode reads its recording through `simulation`.
    AD(CardDrivers& drivers, CardState& card, db::Database& testDb, Clock& clock = Clock::instance(),
       SimulationLibrary* simulation = nullptr);
    ~AD();

    // Reads the base clock of the current calibration, the seconds the limits
    // table adds to a test and the channel assignment; throws DatabaseError
    // when they cannot be read and AcquisitionSetupError for a setup the card
    // cannot acquire. A DATAQ card without memory for its ring, or an
    // NI-DAQmx error, ends the program after its message.
    void Prepare(const AcquisitionSetup& setup, const std::filesystem::path& simuDataDir);
    // Why the card cannot acquire the setup in windows the analysis takes,
    // as a message for the operator; nothing when it can. Reads what Prepare
    // reads and touches no card.
    std::optional<std::string> refusal(const AcquisitionSetup& setup);

    const AcquisitionParameters& parameters() const { return parameters_; }
    // The analysis sizes the samples of the test it opens.
    AcquisitionParameters& parameters() { return parameters_; }
    const AcquisitionSetup& setup() const { return setup_; }
    int32_t cardCode() const { return card_.CardCode; }

    // Starts continuous sampling (or opens the recording) with the pump's
    // counters reset. A card that does not start ends the program after
    // "A/D error ec= " and its code.
    void AD_Start();
    // Arms the pump with the first block: one window of all channels.
    int16_t AD_Acquire();
    // Waits for a first block and locks the first window on the first
    // rising zero crossing of channel 0, delayed by the phase angle of the
    // limits table. Nothing when the card delivered no first block within
    // 5 s and twice the block's length. Without a crossing (or in
    // simulation, which reads its recording from the start) the window
    // starts at 0.
    std::optional<FirstWindow> Lock_Phase();
    // Stops sampling and releases the card, then disables the window's
    // acquisition timer; may run again, or when nothing runs. The result of
    // closing the recording in simulation, else 0.
    int16_t AD_Stop(AcquisitionWindow& window);
    // Whether the card samples for the test: from AD_Start until it is
    // stopped, by AD_Stop or by an NI-DAQmx device reset (the digital line
    // write), which ends the sampling task. A stopped card holds nothing
    // more to read, and its task handle no longer names the sampling task.
    bool sampling() const { return sampling_; }
    // The digital outputs of port 0 low, as the card's stop leaves them: an
    // NI-DAQmx device all eight lines (a failing call ends the program
    // through daqmx_check), an Exacq board its relay line; the other
    // families have nothing to release.
    void releaseDigitalOutputs();

    // The block queue that the pump fills for the step sequencer.
    BlockQueue queue;
    // The NI-DAQmx flicker blocks are cut from it; its FlickerRingReset is
    // set by the flicker window's buttons.
    FlickerRing flickerRing;
    // The calls of the detected card family.
    CardSampler& sampler();

    // The Exacq scan, handed to the driver when the card starts.
    std::array<int32_t, 12> ExacqChannels {};
    std::array<double, 12> ExacqRanges {};
    // The Exacq ring; detached from the driver while the card is prepared.
    std::vector<int16_t> ExacqRing;

    // The NI-DAQmx digital lines 0 to 7 of port 0.
    std::string DaqmxDOLines;
    std::array<uint8_t, 9> DaqmxDOData {};
    int32_t DaqmxDOWritten = 0;
    // Writes the eight lines of DaqmxDOData to port 0 in one short-lived
    // task; a failing call ends the program through daqmx_check.
    void WriteDaqmxDigitalLines();

private:
    AcquisitionInputs readInputs(const AcquisitionSetup& setup, const std::filesystem::path& simuDataDir);
    void prepareDataq(const AcquisitionSetup& setup);
    void prepareNiDaq(const AcquisitionSetup& setup);
    void prepareExacq(const AcquisitionSetup& setup);
    void prepareDaqmx(const AcquisitionSetup& setup);
    // The channels of ChannelList in the order the NI-DAQ and Exacq cards scan.
    std::array<int16_t, 12> scanOrder() const;

    float phaseAngle();
    int32_t firstBlockScans() const;

    CardDrivers& drivers_;
    CardState& card_;
    db::Database& testDb_;
    Clock& clock_;
    SimulationLibrary* simulation_;
    bool sampling_ = false;
    AcquisitionParameters parameters_;
    AcquisitionSetup setup_;
    std::unique_ptr<CardSampler> sampler_;
    int32_t samplerCard_ = -1;
};

} // namespace harlo
