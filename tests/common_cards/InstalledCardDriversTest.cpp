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

TEST_F(InstalledCardDriversTest, ASimcardIniThatCannotBeReadIsReportedAndNoCardIsSimulated)
{
    writeSimCard("[card]\nfamily = NI-DAQ\ncolour = blue\n");
    prompt->answer(PromptAnswer::Ok);
    SimulatedCards cards = installedCardDrivers(clock);
    EXPECT_EQ(cards.card, nullptr);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_TRUE(prompt->records()[0].text.contains("simcard.ini line 3: unknown key \"card.colour\""))
        << prompt->records()[0].text.toStdString();
}

} // namespace
} // namespace harlo
