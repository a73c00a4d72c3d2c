#pragma once

#include "AcquisitionParameters.h"
#include "AcquisitionSetup.h"
#include "CardDrivers.h"
#include "CardState.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace harlo {
namespace db {
class Database;
}

// The acquisition card through one test. Prepare works out how the card
// samples the test and brings the card of the detected family into a
// configured state that does not sample yet, with the impedance relay line
// (line 2 of digital port 0) on only for flicker tests with impedance
// set-up 2.
class AD {
public:
    AD(CardDrivers& drivers, CardState& card, db::Database& testDb) : drivers_(drivers), card_(card), testDb_(testDb) {}

    // Reads the base clock of the current calibration, the seconds the limits
    // table adds to a test and the channel assignment; throws DatabaseError
    // when they cannot be read and AcquisitionSetupError for a setup the card
    // cannot acquire. A DATAQ card without memory for its ring, or an
    // NI-DAQmx error, ends the program after its message.
    void Prepare(const AcquisitionSetup& setup, const std::filesystem::path& simuDataDir);

    const AcquisitionParameters& parameters() const { return parameters_; }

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
    std::array<int16_t, 12> scanOrder(const AcquisitionSetup& setup) const;

    CardDrivers& drivers_;
    CardState& card_;
    db::Database& testDb_;
    AcquisitionParameters parameters_;
};

} // namespace harlo
