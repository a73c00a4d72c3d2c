#include "InstalledCardDrivers.h"

#include "CardsTesting.h"
#include "DriverUnavailable.h"

#include <fstream>
#include <gtest/gtest.h>

namespace harlo {
namespace {

class InstalledCardDriversTest : public testing::CardsTest {
protected:
    void writeSimCard(const std::string& text)
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile)) << text;
    }
};

TEST_F(InstalledCardDriversTest, TheConfiguredSimulatedCardStandsInForItsFamily)
{
    writeSimCard("[card]\nfamily = NI-DAQ\ndevice_type = 31\n");
    SimulatedCards cards = installedCardDrivers(clock);
    int16_t type = 0;
    EXPECT_EQ(cards.drivers.nidaq->Init_DA_Brds(1, type), 0);
    EXPECT_EQ(type, 31);
    EXPECT_THROW(cards.drivers.daqmx->DAQmxResetDevice("Dev1"), DriverUnavailable);
}

// A value no card has is reported as a key it does not know is: by its
// line, key, value and range (a DAQmx card's rate by the rates it can
// have), before any card is looked for.
TEST_F(InstalledCardDriversTest, ASimcardIniThatCannotBeReadIsReportedAndNoCardIsSimulated)
{
    const struct {
        const char* ini;
        const char* told;
    } cases[] = {
        {"[card]\nfamily = NI-DAQ\ncolour = blue\n", "simcard.ini line 3: unknown key \"card.colour\""},
        {"[card]\nfamily = DAQmx\n[signal]\nvoltage = 1e308\n",
         "simcard.ini line 4: signal.voltage = \"1e308\" is too high; the range is 0 to 1000 V"},
        // A DAQmx card has the rate of one of the two families the programs
        // know, wherever the file names the family.
        {"[card]\nfamily = DAQmx\nmax_rate = 1.5\n",
         "simcard.ini line 3: card.max_rate = \"1.5\" is no rate of a DAQmx card; "
         "it takes 250000 or 1250000 samples a second"},
        {"[card]\nmax_rate = 500000\nfamily = DAQmx\n",
         "simcard.ini line 2: card.max_rate = \"500000\" is no rate of a DAQmx card; "
         "it takes 250000 or 1250000 samples a second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        writeSimCard(c.ini);
        prompt->answer(PromptAnswer::Ok);
        const std::size_t shown = prompt->records().size();
        SimulatedCards cards = installedCardDrivers(clock);
        EXPECT_EQ(cards.card, nullptr);
        ASSERT_EQ(prompt->records().size(), shown + 1);
        EXPECT_TRUE(prompt->records().back().text.contains(c.told)) << prompt->records().back().text.toStdString();
    }
}

} // namespace
} // namespace harlo
