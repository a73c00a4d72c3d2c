#pragma once

#include "CalibrationTextFile.h"
#include "LiveRunFixture.h"
#include "SimGpibInstrument.h"
#include "WholeFile.h"
#include "gpib/SimulatedBus.h"

#include <algorithm>

namespace harlo::testing {

// The simulated source on the GPIB bus at address 5, under computer
// control with "Auto on and off".
class SourcedRunTest : public LiveRunTest {
protected:
    void SetUp() override
    {
        LiveRunTest::SetUp();
        bus.attach(5, &instrument);
        gpib::Driver::install(&bus);
        link.GpibAddress = 5;
        host.checkedMenus.insert(RunMenu::AutoOnAndOff);
        // On the simulated bench the card samples what the source puts out.
        ASSERT_EQ(instrument.source().joinBench(Paths::inProgram(Paths::SimBenchFile)), std::nullopt);
    }
    void TearDown() override
    {
        gpib::Driver::install(nullptr);
        LiveRunTest::TearDown();
    }
    std::vector<std::string> received() { return instrument.source().messages(); }
    bool receivedOne(const std::string& message)
    {
        const auto all = received();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    // The demonstration's calibration with the impedance set-up "External
    // Lumet exists": a flicker test engages the source's reference network.
    static void writeCalibrationWithLumet()
    {
        const std::optional<std::string> demo = readWholeFile(fs::path(HARLO_DEMO_DIR) / "HARLO calibration.dat");
        ASSERT_TRUE(demo);
        CalibrationTextFile calibration = CalibrationTextFile::parse(*demo);
        calibration.values.systemCode = 1;
        writeCalibrationTextFile(Paths::inSystem(Paths::CalibrationOutputFile), calibration);
    }

    gpib::SimulatedBus bus{clock, events};
    sim::SimGpibInstrument instrument;
};

} // namespace harlo::testing
