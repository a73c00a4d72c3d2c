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
// line, key, value and range, before any card is looked for.
TEST_F(InstalledCardDriversTest, ASimcardIniThatCannotBeReadIsReportedAndNoCardIsSimulated)
{
    const struct {
        const char* ini;
        const char* told;
    } cases[] = {
        {"[card]\nfamily = NI-DAQ\ncolour = blue\n", "simcard.ini line 3: unknown key \"card.colour\""},
        {"[card]\nfamily = DAQmx\n[signal]\nvoltage = 1e308\n",
         "simcard.ini line 4: signal.voltage = \"1e308\" is too high; the range is 0 to 1000 V"},
        {"[card]\nfamily = DAQmx\nmax_rate = 1.5\n",
         "simcard.ini line 3: card.max_rate = \"1.5\" is not a whole number; "
         "the range is 1000 to 10000000 samples a second"},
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
