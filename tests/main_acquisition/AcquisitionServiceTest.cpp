/*
 * Checks how AcquisitionService starts up: finding the card, loading its calibration, falling back
 * to replay, and explaining why no card was found. Each test runs in a temporary program folder,
 * where the card type file and the simulated card's file decide what the probe finds.
 * RealWhenFound stands in for the run-mode choice and feeds the probe's result back into the
 * service and the shared AppState. Answers to prompts are queued before the call that will ask,
 * and the recorded prompts are checked afterwards.
 */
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
    // Keeps references only, so the service and the state must outlive the selector.
    RealWhenFound(AcquisitionServices& acquisition, AppState& state) : acquisition_(acquisition), state_(state) {}
    int32_t SelectRunMode(std::optional<int32_t>) override
    {
        // The probe has to come first, since RealAD and the serial returned both come from its
        // result; card code 0 means that no card was found, and the service is then told so.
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
        // The files below are written through Paths, which leads into the temporary folder because
        // the environment members are already set when SetUp runs.
        AcquisitionTest::SetUp();
        std::filesystem::create_directories(Paths::systemFolder());
        std::ofstream(Paths::inProgram(Paths::CardTypeFile)) << "MNI\r\n";
        std::ofstream(Paths::inProgram(Paths::SimCardFile)) << "[card]\nfamily = DAQmx\nserial = 48879\n";
        // The state holds only a pointer; the fixture owns the database.
        state.TestDb = &database;
    }
    void installCalibrationFile()
    {
        // copy_file creates no folders, so this relies on the system folder made in SetUp.
        std::filesystem::copy_file(std::filesystem::path(HARLO_DEMO_DIR) / "HARLO calibration.dat",
                                   Paths::inSystem(Paths::CalibrationOutputFile));
    }

    // The order of these members matters: the environment values and the database path are built
    // from the folder, and destruction in reverse order ends the database before the folder it
    // lies in.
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
    // 48879 is the serial that SetUp writes for the simulated card, so the calibration record now
    // belongs to that card.
    EXPECT_EQ(calibration.int32("Pc_card"), 48879);
    EXPECT_FALSE(std::filesystem::exists(Paths::inSystem(Paths::AverageFlag)));
    EXPECT_TRUE(prompt->records().empty()) << "the card is the calibration's";
}

TEST_F(AcquisitionServiceTest, WithoutACalibrationOnlyReplayIsLeft)
{
    // The card type file still says MNI, but with no simulated card behind it the probe finds
    // nothing.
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

// When no card works the probe says why, where the cause is plain to see:
// a card word that names no family, or no simcard.ini for the simulated card
// that stands in for a family here; a card that works has nothing to say.
TEST_F(AcquisitionServiceTest, AProbeThatFindsNoCardNamesTheCause)
{
    const std::string simCard = Paths::inProgram(Paths::SimCardFile).string();
    const std::string words = "MNI for an NI-DAQmx card, NI for an NI-DAQ or DATAQ card, EXACQ for an Exacq card.";
    const std::string notWorking = "The A/D card is not working or does not exist.\n";
    const auto noFamily = [&](const std::string& word) {
        return notWorking + "cardtype.txt in " + program.path().string() + " names the card \"" + word +
               "\", which is no card family of this program: " + words;
    };
    const auto noDriver = [&](const std::string& family) {
        return notWorking + "cardtype.txt names the card family " + family +
               ", but no card driver is installed on this computer, and no simulated card stands in for it: the "
               "file that configures one, " + simCard + ", is missing (scripts/demo/simcard.ini is the "
               "demonstration's).";
    };
    struct Case {
        const char* cardType;
        bool simCard;
        int16_t code;
        std::string cause;
    };
    // The word is matched with its case, so "mni" names no family, and an unknown word is reported
    // even when simcard.ini is there. The quoted word carries no line ending, although the file
    // ends its line with CR LF.
    const Case cases[] = {
        {"MNI", true, DaqmxCard, ""},
        {"PCI-MIO", true, NoCard, noFamily("PCI-MIO")},
        {"mni", false, NoCard, noFamily("mni")},
        {"MNI", false, NoCard, noDriver("MNI")},
        {"NI", false, NoCard, noDriver("NI")},
    };
    const std::string ini = "[card]\nfamily = DAQmx\nserial = 48879\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cardType) + (c.simCard ? " with simcard.ini" : " without simcard.ini"));
        std::ofstream(Paths::inProgram(Paths::CardTypeFile)) << c.cardType << "\r\n";
        // Removed first in each round, so that neither the file from SetUp nor one from an earlier
        // case decides the result.
        std::filesystem::remove(simCard);
        if (c.simCard)
            std::ofstream(simCard) << ini;
        AcquisitionService acquisition(state);
        const CardProbe probe = acquisition.DetectADCard();
        EXPECT_EQ(probe.cardCode, c.code);
        EXPECT_EQ(probe.noCardCause, c.cause);
    }
    // For these cases the cause is only returned in the probe's result; nothing is shown to the
    // user.
    EXPECT_TRUE(prompt->records().empty());

    // The Exacq probe ends the program when it finds no board: it says why
    // too.
    std::ofstream(Paths::inProgram(Paths::CardTypeFile)) << "EXACQ\r\n";
    // The last case above left simcard.ini removed, which is why the message expected below is the
    // one for a missing driver.
    AcquisitionService acquisition(state);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(acquisition.DetectADCard(), ProgramEndRequested);
    // ASSERT stops the test here if there is no record, before the next line reads the first one.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text.toStdString(), noDriver("EXACQ"));
}

} // namespace
} // namespace harlo
