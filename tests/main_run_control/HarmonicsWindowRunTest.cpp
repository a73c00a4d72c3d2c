// The harmonics window's run on the simulated source: Start fixes the
// frequency of the one source model that needs it, and the window's unload
// switches the source's programmable impedance off.

#include "CaseName.h"
#include "SourcedRunFixture.h"

namespace harlo::testing {
namespace {

class PowerButtonTest : public SourcedRunTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(PowerButtonTest, PowerIsOfferedOnlyForALiveTestWithSourceControl)
{
    const int16_t interfaceMethod = GetParam();
    acceptSetup(0, 0.05f, interfaceMethod);
    EXPECT_EQ(run->window().cmdGraphics[PowerButton].Enabled, interfaceMethod >= 1);
    EXPECT_TRUE(run->window().cmdGraphics[StartButton].Enabled);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, PowerButtonTest, ::testing::Values(int16_t(0), int16_t(2)),
                         [](const auto& info) { return "InterfaceMethod" + std::to_string(info.param); });

// Power switches the output over, whichever way it is, and says so in the
// status bar.
TEST_F(SourcedRunTest, PowerSwitchesTheOutputOverAndSaysSo)
{
    acceptSetup(0, 0.05f, 2);
    std::vector<std::string> switched;
    for (int press = 0; press < 2; ++press) {
        run->Power();
        const std::vector<std::string> messages = received();
        const auto last = std::find_if(messages.rbegin(), messages.rend(),
                                       [](const std::string& m) { return m == "outp 0" || m == "outp 1"; });
        ASSERT_NE(last, messages.rend());
        switched.push_back(*last);
        const std::string shown = *last == "outp 1" ? "POWER IS ON" : "POWER IS OFF";
        EXPECT_EQ(host.statusText(3), shown + std::string(30, ' ')) << press;
    }
    EXPECT_NE(switched[0], switched[1]);
}

struct StartCase {
    const char* model;
    bool powerOn;
    bool fixed;
};

class FrequencyFixTest : public SourcedRunTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FrequencyFixTest, StartFixesTheFrequencyOfTheModelThatNeedsIt)
{
    const StartCase& c = GetParam();
    instrument.source().personality().model = c.model;
    acceptSetup(0, 0.05f, 2);
    ASSERT_TRUE(sourceState.SourceIdentified);
    // The setup stored: Start goes on with the source as the set-up left
    // it, under computer control or no longer.
    setupState.SetupStored = true;
    sourceState.PowerIsOn = c.powerOn;
    const std::size_t before = received().size();
    run->Start();
    const std::vector<std::string> messages = received();
    const bool fixed = std::find(messages.begin() + std::ptrdiff_t(before), messages.end(), "FREQ:MODE FIX") !=
                       messages.end();
    EXPECT_EQ(fixed, c.fixed);
    run->Stop();
    ticksToTheEnd();
}

INSTANTIATE_TEST_SUITE_P(Sources, FrequencyFixTest,
                         ::testing::Values(StartCase{"SIM-M4500", true, true}, StartCase{"SIM-M4500", false, false},
                                           StartCase{"SIM-G100", true, false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return caseName(info.param.model) + (info.param.powerOn ? "_PowerOn" : "_PowerOff");
                         });

class ImpedanceOffTest : public SourcedRunTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(ImpedanceOffTest, TheUnloadSwitchesOffOnlyAProgrammableImpedance)
{
    const int16_t selection = GetParam();
    acceptSetup(0, 0.05f, 2);
    // The calibration record of the accepted setup holds the selection.
    app.setup.cal.System_code = selection;
    run->Start();
    ASSERT_EQ(app.TestStatus, 5);
    EXPECT_FALSE(run->unload()) << "a running test keeps its window";
    ticksToTheEnd();

    std::size_t before = received().size();
    ASSERT_TRUE(run->unload());
    std::vector<std::string> messages = received();
    const auto offs = [&] {
        return std::count(messages.begin() + std::ptrdiff_t(before), messages.end(), "outp:imp off");
    };
    EXPECT_EQ(offs(), selection == 3 ? 1 : 0);
    EXPECT_FALSE(sourceState.SourceIdentified) << "the next test identifies the source again";
    // The close that follows the unload does not run it again.
    before = messages.size();
    EXPECT_TRUE(run->unload());
    messages = received();
    EXPECT_EQ(offs(), 0);
}

INSTANTIATE_TEST_SUITE_P(Selections, ImpedanceOffTest, ::testing::Values(int16_t(3), int16_t(0), int16_t(2)),
                         [](const auto& info) { return "Selection" + std::to_string(info.param); });

} // namespace
} // namespace harlo::testing
