#include "FixedReferenceValues.h"
#include "RunFixture.h"

namespace harlo {
namespace {

constexpr int FundamentalCurrent = 4;
constexpr int Power = 7;
constexpr int PowerFactor = 8;

// A run whose three phases differ: means 1, 2, 3 A of fundamental current,
// power factors 0.9, 0.6, 0.3 and 100, 200, 600 W, which the statistics
// keep in kW as the analysis computes them; the highest values ten times
// the means.
void fillStatistics(harlo_stats& stats)
{
    const float current[3] = {1.0f, 2.0f, 3.0f};
    const float factor[3] = {0.9f, 0.6f, 0.3f};
    const float kilowatts[3] = {0.1f, 0.2f, 0.6f};
    for (std::size_t p = 0; p < 3; ++p) {
        auto set = [&](int value, float mean) {
            stats.phase[p].value_stats[value].mean = mean;
            stats.phase[p].value_stats[value].max_value = 10.0f * mean;
        };
        set(FundamentalCurrent, current[p]);
        set(PowerFactor, factor[p]);
        set(Power, kilowatts[p]);
    }
}

TEST(FixedReferenceValues, EachSetupTakesTheValuesOfItsClassAndPhases)
{
    struct Case {
        const char* name;
        int16_t loadType, testClass, C_Fixed, D_Fixed, D_VSD_Fixed, Fix_option;
        float fixedType;
        std::array<float, 3> value1, value2;
    };
    const Case cases[] = {
        {"three-phase C averaged", 2, 2, 1, 0, 0, 0, 0.0f, {2, 2, 2}, {0.6f, 0.6f, 0.6f}},
        {"three-phase C per phase", 2, 2, 1, 0, 0, 1, 0.0f, {1, 2, 3}, {0.9f, 0.6f, 0.3f}},
        {"three-phase C highest", 1, 2, 1, 0, 0, 1, 1.0f, {10, 20, 30}, {9, 6, 3}},
        // A rated power is W, as an entered one and as the limits take it.
        {"three-phase D averaged", 2, 3, 0, 1, 0, 0, 0.0f, {300, 300, 300}, {0, 0, 0}},
        {"three-phase D VSD highest per phase", 2, 3, 0, 0, 1, 1, 1.0f, {1000, 2000, 6000}, {0, 0, 0}},
        {"single-phase C", 0, 2, 1, 0, 0, 1, 0.0f, {1, 1, 1}, {0.9f, 0.9f, 0.9f}},
        {"single-phase D highest", 0, 3, 0, 1, 0, 1, 2.0f, {1000, 1000, 1000}, {0, 0, 0}},
    };
    harlo_stats stats{};
    fillStatistics(stats);
    for (const Case& c : cases) {
        setup_struct setup{};
        setup.load_type = c.loadType;
        setup.test_class = c.testClass;
        setup.C_Fixed = c.C_Fixed;
        setup.D_Fixed = c.D_Fixed;
        setup.Fix_option = c.Fix_option;
        const FixedReferenceValues values = determineFixedValues(setup, c.D_VSD_Fixed, c.fixedType, stats);
        for (std::size_t p = 0; p < 3; ++p) {
            EXPECT_FLOAT_EQ(values.value1[p], c.value1[p]) << c.name << " phase " << p;
            EXPECT_FLOAT_EQ(values.value2[p], c.value2[p]) << c.name << " phase " << p;
        }
    }
}

class GettingFixedValuesTest : public harlo::testing::RunFixture {};

TEST_F(GettingFixedValuesTest, TheValuesAreWrittenShownAndOfferedToTheOperator)
{
    fillStatistics(records.stats);
    app.setup.load_type = 2;
    app.setup.test_class = 3;
    app.D_VSD_Fixed = 1;
    app.setup.Fix_option = 1;
    for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
        prompt->answer(answer);
        host.fixedValuesWindow.clear();
        process.getting_fixed_values();
        EXPECT_EQ(process.FixedAccepted, answer == PromptAnswer::Yes);
        EXPECT_EQ(host.fixedValuesWindow, (std::vector<std::string>{"shown", "unloaded"}));
        EXPECT_EQ(host.fixedValuesShown.value1, run.FixValue1);
        // Written before the question, kept whatever the answer.
        EXPECT_EQ(run.FixValue1, (std::array<float, 3>{100, 200, 600})) << "the mean, as the defaults ask";
        EXPECT_EQ(run.FixValue2, (std::array<float, 3>{0, 0, 0}));
        EXPECT_EQ(app.ini.fixed_value1[2], 600.0f);
        EXPECT_EQ(app.ini.fixed_value2[0], 0.0f);
    }
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "Determine fixed values");
    EXPECT_EQ(prompt->records()[0].text, "Do you want to accept the determined value(s)?");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::YesNo);
}

// The values shown are the setup's entered values from then on; accepted,
// they are also the values in force for the test, which a saved setup file
// keeps. A Class C run's power factors stay with its currents: a test on
// entered values is judged on them.
TEST_F(GettingFixedValuesTest, AcceptedValuesAreInForceForTheTest)
{
    struct Case {
        const char* name;
        int16_t testClass, C_Fixed, D_Fixed;
        PromptAnswer answer;
        std::array<float, 3> value1, value2;
    };
    const std::array<float, 3> before1{4.5f, 4.5f, 4.5f}, before2{0.95f, 0.95f, 0.95f};
    const Case cases[] = {
        {"Class C accepted", 2, 1, 0, PromptAnswer::Yes, {1, 2, 3}, {0.9f, 0.6f, 0.3f}},
        {"Class D accepted", 3, 0, 1, PromptAnswer::Yes, {100, 200, 600}, {0, 0, 0}},
        {"Class C refused", 2, 1, 0, PromptAnswer::No, {1, 2, 3}, {0.9f, 0.6f, 0.3f}},
    };
    fillStatistics(records.stats);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.setup.load_type = 2;
        app.setup.test_class = c.testClass;
        app.setup.C_Fixed = c.C_Fixed;
        app.setup.D_Fixed = c.D_Fixed;
        app.setup.Fix_option = 1;
        setupState.FixedValue1 = setupState.TestFixedValue1 = before1;
        setupState.FixedValue2 = setupState.TestFixedValue2 = before2;
        prompt->answer(c.answer);
        process.getting_fixed_values();
        EXPECT_EQ(setupState.FixedValue1, c.value1);
        EXPECT_EQ(setupState.FixedValue2, c.value2);
        const bool accepted = c.answer == PromptAnswer::Yes;
        EXPECT_EQ(setupState.TestFixedValue1, accepted ? c.value1 : before1);
        EXPECT_EQ(setupState.TestFixedValue2, accepted ? c.value2 : before2);
    }
}

} // namespace
} // namespace harlo
