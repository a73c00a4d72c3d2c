/*
 * Checks how SimulatedCards::load turns a program folder and a system folder into a card and its
 * drivers. A test writes simcard.ini and, where needed, calibration files into temporary folders,
 * loads, and then looks at the card, a driver call or the SimCardConfigError thrown. To try
 * another configuration it rewrites simcard.ini and loads again. Where a test passes a clock, it
 * declares the clock before the cards, so that the clock outlives them.
 */
#include "SimDaqmx.h"
#include "SimulatedCards.h"

#include "CalibrationTextFile.h"
#include "DriverUnavailable.h"
#include "Paths.h"
#include "PlantedFifo.h"
#include "TempFolder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using testing::TempFolder;

void writeText(const std::filesystem::path& path, const std::string& text)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a load reads it. An existing file is replaced, and binary mode keeps the line ends as
    // given.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SimulatedCards, WithoutSimcardIniEveryFamilyIsAbsent)
{
    TempFolder folder;
    SimulatedCards cards = SimulatedCards::load(folder.path(), folder.path());
    EXPECT_EQ(cards.card, nullptr);
    // The drivers are called although there is no card: an absent family is an object whose calls
    // throw, not a null pointer.
    EXPECT_THROW(cards.drivers.dataq->di_open(), DriverUnavailable);
    EXPECT_THROW(cards.drivers.daqmx->DAQmxResetDevice("Dev1"), DriverUnavailable);
}

// A simcard.ini that is there but is no regular file is no missing one: it
// is refused by name, and a FIFO is not waited on.
TEST(SimulatedCards, ASimcardIniThatIsNoRegularFileIsRefusedByName)
{
    TempFolder folder;
    const std::filesystem::path ini = folder.path() / Paths::SimCardFile;
    struct Case {
        const char* what;
        std::function<bool()> arrange;
        std::string refusal;
    };
    const Case cases[] = {
        {"a folder", [&] { return std::filesystem::create_directory(ini); },
         ini.string() + " cannot be read: it is a folder, not a regular file"},
        {"a FIFO", [&] { return testing::plantFifo(ini); },
         ini.string() + " cannot be read: it is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away what the previous case planted, since both use the same name; on the first
        // pass there is nothing to remove, which is no error.
        std::filesystem::remove(ini);
        ASSERT_TRUE(c.arrange());
        std::string refusal;
        // Set up before the load, so that a load that blocks on the FIFO can be noticed.
        testing::FifoWatch watch(ini);
        try {
            SimulatedCards::load(folder.path(), folder.path());
        } catch (const SimCardConfigError& error) {
            // If load throws nothing, the text stays empty and the comparison below fails.
            refusal = error.what();
        }
        EXPECT_FALSE(watch.readerWaited()) << "simcard.ini was waited on";
        EXPECT_EQ(refusal, c.refusal);
    }
}

TEST(SimulatedCards, TheConfiguredFamilyIsPresentAndCodesByTheCalibrationFile)
{
    TempFolder program, system;
    writeText(program.path() / Paths::SimCardFile, "[card]\nfamily = DAQmx\n[signal]\nvoltage = 100\n");
    CalibrationTextFile calibration;
    calibration.cardSerial = "1";
    calibration.date = "01/02/2024";
    calibration.time = "01:00:00 AM";
    calibration.values.chanScale.fill(1.0f);
    calibration.values.chanCoef.fill(0.01f); // 0.01 V a code
    writeCalibrationTextFile(system.path() / Paths::CalibrationOutputFile, calibration);

    VirtualClock clock;
    SimulatedCards cards = SimulatedCards::load(program.path(), system.path(), clock);
    ASSERT_NE(cards.card, nullptr);
    EXPECT_THROW(cards.drivers.exacq->XDA_Board_Init(1, 0), DriverUnavailable);
    // 100 V at 0.01 V a code is 100 / 0.01 = 10000; the offset, not set here, adds nothing.
    EXPECT_EQ(cards.card->coding().code(0, 100.0, false), 10000);

    // An unknown key fails the whole load instead of being passed over.
    writeText(program.path() / Paths::SimCardFile, "[card]\nfamily = DAQmx\nvolume = 11\n");
    EXPECT_THROW(SimulatedCards::load(program.path(), system.path(), clock), SimCardConfigError);
}

TEST(SimulatedCards, TheCodingKeyGivesTheCardItsOwnCalibrationWhateverTheSystemImports)
{
    TempFolder program, system;
    CalibrationTextFile calibration;
    calibration.cardSerial = "1";
    calibration.date = "01/02/2024";
    calibration.time = "01:00:00 AM";
    calibration.values.chanScale.fill(1.0f);
    calibration.values.chanCoef.fill(0.01f); // what the system imports: 0.01 V a code
    writeCalibrationTextFile(system.path() / Paths::CalibrationImportFile, calibration);
    calibration.values.chanCoef.fill(0.02f); // the card's own: 0.02 V a code, offset 7
    calibration.values.chanOffset.fill(7);
    writeCalibrationTextFile(program.path() / "own.dat", calibration);
    writeText(program.path() / Paths::SimCardFile, "[card]\nfamily = DAQmx\ncoding = own.dat\n");

    VirtualClock clock;
    SimulatedCards cards = SimulatedCards::load(program.path(), system.path(), clock);
    ASSERT_NE(cards.card, nullptr);
    // 100 / 0.02 = 5000, plus the offset 7. The system's file would have given 10000, so the
    // result shows which file was used.
    EXPECT_EQ(cards.card->coding().code(0, 100.0, false), 5007);

    // A coding file that is missing, or below is there but malformed, fails the load; the system's
    // calibration does not step in.
    writeText(program.path() / Paths::SimCardFile, "[card]\nfamily = DAQmx\ncoding = missing.dat\n");
    EXPECT_THROW(SimulatedCards::load(program.path(), system.path(), clock), SimCardConfigError);
    writeText(program.path() / "bad.dat", "\"1\",\"x\"\r\n");
    writeText(program.path() / Paths::SimCardFile, "[card]\nfamily = DAQmx\ncoding = bad.dat\n");
    EXPECT_THROW(SimulatedCards::load(program.path(), system.path(), clock), SimCardConfigError);
}

TEST(SimulatedCards, TheCallLogFileGetsEveryCallAsItIsMade)
{
    TempFolder program, system;
    writeText(program.path() / Paths::SimCardFile, "[card]\nfamily = Exacq\ncall_log = calls.log\n");
    writeText(program.path() / "calls.log", "earlier run\n");
    VirtualClock clock;
    {
        // The cards live in a scope of their own: the log is read while they still exist, and they
        // are gone before the file is replaced by a link.
        SimulatedCards cards = SimulatedCards::load(program.path(), system.path(), clock);
        cards.drivers.exacq->XDA_Dout_Config(1, 0, -1, 0);
        cards.drivers.exacq->XDA_Dout_Write(1, 0, 2, 0);
        std::ifstream log(program.path() / "calls.log");
        const std::string seen((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_EQ(seen, "earlier run\nXDA_Dout_Config(1, 0, -1, 0)\nXDA_Dout_Write(1, 0, 2, 0)\n")
            << "appended, and there before the card goes";
    }

    // A link is never followed.
    std::filesystem::remove(program.path() / "calls.log");
    // The link's target does not exist, so finding it still absent after the load shows that
    // nothing was created through the link.
    std::filesystem::create_symlink(system.path() / "elsewhere", program.path() / "calls.log");
    EXPECT_THROW(SimulatedCards::load(program.path(), system.path(), clock), SimCardConfigError);
    EXPECT_FALSE(std::filesystem::exists(system.path() / "elsewhere"));
}

} // namespace
} // namespace harlo
