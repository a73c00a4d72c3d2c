#include "AcquisitionService.h"

#include "AcquisitionTesting.h"
#include "AppState.h"
#include "Database.h"
#include "Paths.h"
#include "Recordset.h"
#include "SystemFile.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace harlo {
namespace {

// The start-up's run-mode choice in short: the card found is used.
class RealWhenFound final : public RunModeSelector {
public:
    RealWhenFound(AcquisitionServices& acquisition, AppState& state) : acquisition_(acquisition), state_(state) {}
    int32_t SelectRunMode(std::optional<int32_t>) override
    {
        const CardProbe probe = acquisition_.DetectADCard();
        state_.RealAD = probe.cardCode != 0;
        if (!state_.RealAD)
            acquisition_.setNoCard();
        return probe.serial;
    }

private:
    AcquisitionServices& acquisition_;
    AppState& state_;
};

class AcquisitionServiceTest : public testing::AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        std::filesystem::create_directories(Paths::systemFolder());
        std::ofstream(Paths::inProgram(Paths::CardTypeFile)) << "MNI\r\n";
        std::ofstream(Paths::inProgram(Paths::SimCardFile)) << "[card]\nfamily = DAQmx\nserial = 48879\n";
        state.TestDb = &database;
    }
    void installCalibrationFile()
    {
        std::filesystem::copy_file(std::filesystem::path(HARLO_DEMO_DIR) / "HARLO calibration.dat",
                                   Paths::inSystem(Paths::CalibrationOutputFile));
    }

    harlo::testing::TempFolder program;
    harlo::testing::ScopedEnv home {"HARLO_HOME", program.path().string()};
    harlo::testing::ScopedEnv system {"HARLO_SYSTEM_DIR", (program.path() / "system").string()};
    db::Database database {program.path() / "test_summary.db", db::DatabaseKind::Test};
    AppState state;
};

TEST_F(AcquisitionServiceTest, StartsWithTheSimulatedCardAndItsCalibration)
{
    AcquisitionService acquisition(state);
    installCalibrationFile();
    // A flag of an earlier run on a DATAQ card: this card wants none.
    openSystemFileForWrite(Paths::inSystem(Paths::AverageFlag), CreateMode::Exclusive);
    RealWhenFound selector(acquisition, state);
    acquisition.LoadCalibration(Paths::inSystem(Paths::CalibrationImportFile), selector);

    EXPECT_EQ(acquisition.card.CardCode, DaqmxCard);
    EXPECT_EQ(acquisition.calibration.CalibrateNum, 1);
    db::Recordset calibration(database, db::Source::Calibration);
    calibration.moveLast();
    EXPECT_EQ(calibration.int32("Pc_card"), 48879);
    EXPECT_FALSE(std::filesystem::exists(Paths::inSystem(Paths::AverageFlag)));
    EXPECT_TRUE(prompt->records().empty()) << "the card is the calibration's";
}

TEST_F(AcquisitionServiceTest, WithoutACalibrationOnlyReplayIsLeft)
{
    std::filesystem::remove(Paths::inProgram(Paths::SimCardFile));
    AcquisitionService acquisition(state);
    RealWhenFound selector(acquisition, state);
    prompt->answer(PromptAnswer::Ok);
    prompt->answer(PromptAnswer::Ok);
    acquisition.LoadCalibration(Paths::inSystem(Paths::CalibrationImportFile), selector);
    EXPECT_EQ(state.SimuMode, 2);
    EXPECT_EQ(state.ModeText, ModeReplayOnly);
    EXPECT_EQ(acquisition.card.CardCode, NoCard);

    prompt->answer(PromptAnswer::Ok);
    acquisition.showCalibrationSummary();
    EXPECT_EQ(prompt->records().back().text, "No calibration data exists!");
}

} // namespace
} // namespace harlo
