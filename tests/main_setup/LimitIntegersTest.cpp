#include "LimitIntegers.h"
#include "SetupRecord.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace harlo {
namespace {

struct LimitCase {
    int16_t category, cdFixed, testClass, windowCycles;
    std::array<int16_t, 4> expected; // Voltage, Steady state, Transitory, Waveshape
};

// Every row of the table of limit records: categories 0 and 1 with and
// without the 5 W to 25 W option, each class, the two IEC 61000-4-7 windows
// and three other window lengths; flicker leaves the last three alone.
std::vector<LimitCase> limitTable()
{
    const std::array<int16_t, 4> steady{2, 3, 4, 5};
    const std::array<int16_t, 4> transitory{6, 7, 8, 9};
    const std::array<int16_t, 4> waveshapeLong{10, 0, 0, 10};
    std::vector<LimitCase> cases;
    for (int16_t category : {0, 1})
        for (int16_t cd : {0, 1})
            for (int16_t c = 0; c < 4; ++c)
                for (int16_t window : {10, 12, 16, 20, 7}) {
                    const bool iecWindow = window == 10 || window == 12;
                    const int16_t s = cd == 1 ? 5 : steady[c];
                    const int16_t t = cd == 1 ? 9 : (category == 1 ? transitory[c] : 0);
                    cases.push_back({category, cd, c, window, {1, s, t, iecWindow ? int16_t(0) : waveshapeLong[c]}});
                }
    for (int16_t c = 0; c < 4; ++c)
        cases.push_back({2, 0, c, 16, {50, 3, 7, 0}});
    cases.push_back({2, 1, 2, 10, {50, 3, 7, 0}});
    return cases;
}

class LimitIntegersTable : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitIntegersTable, GivesTheRecordsOfTheTable)
{
    const LimitCase& c = GetParam();
    setup_struct setup = initialSetup();
    setup.test_cat = c.category;
    setup.CD_Fixed = c.cdFixed;
    setup.test_class = c.testClass;
    setup.window_cycles = c.windowCycles;
    // What a Class B harmonics setup left; flicker keeps it.
    setup.limits[1] = 3;
    setup.limits[2] = 7;
    setup.limits[3] = 0;
    Get_limits(setup);
    const std::array<int16_t, 4> got{setup.limits[0], setup.limits[1], setup.limits[2], setup.limits[3]};
    EXPECT_EQ(got, c.expected) << "category " << c.category << " CD " << c.cdFixed << " class " << c.testClass
                               << " window " << c.windowCycles;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, LimitIntegersTable, ::testing::ValuesIn(limitTable()),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                             const LimitCase& c = info.param;
                             return "Category" + std::to_string(c.category) + "Cd" + std::to_string(c.cdFixed) +
                                    "Class" + std::string(1, char('A' + c.testClass)) + "Window" +
                                    std::to_string(c.windowCycles);
                         });

} // namespace
} // namespace harlo
