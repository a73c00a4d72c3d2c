/*
 * Checks that SetupFile carries a setup and its rated values through a file and back, and that a
 * refused file leaves the setup in memory as it was. Both directions work on app and state, and
 * saving also replaces the path passed in by the one it wrote to, which the load then uses.
 */
#include "ModSetup.h"
#include "SetupFixture.h"

#include <array>
#include <cstring>
#include <fstream>

namespace harlo::testing {
namespace {

using ModSetupTest = SetupTest;

// The file keeps the setup's own rated values, whatever values a test on
// another setup left in force.
TEST_F(ModSetupTest, SaveWritesTheEnteredValuesAndLoadFillsThem)
{
    app.setup.test_cat = 0;
    app.setup.test_class = 2;
    app.setup.C_Fixed = 1;
    const std::array<float, 3> entered1 = {5.0f, 4.5f, 4.0f};
    const std::array<float, 3> entered2 = {0.96f, 0.9f, 0.95f};
    state.FixedValue1 = entered1;
    state.FixedValue2 = entered2;
    // Different from the entered values, so that writing the wrong pair would show after loading.
    state.TestFixedValue1 = {0.5f, 0.6f, 0.7f};
    state.TestFixedValue2 = {0.1f, 0.2f, 0.3f};
    std::filesystem::path path = "Generic";
    ASSERT_TRUE(SetupFile("Save", path, app, state));
    // The name comes from the test settings, here category 0 and class 2, and replaces "Generic"
    // in the caller's variable.
    EXPECT_EQ(path, folder.path() / "ASCII_files/setups/Steady_C.harlo_setup");
    EXPECT_EQ(app.version.major, HARLO_PROGRAM_MAJOR);
    EXPECT_EQ(app.version.minor, HARLO_PROGRAM_MINOR);
    EXPECT_EQ(app.version.revision, HARLO_PROGRAM_REVISION);

    // Cleared so that the values compared below can only come from the file.
    app.setup.C_Fixed = 0;
    state.FixedValue1 = {};
    state.FixedValue2 = {};
    ASSERT_TRUE(SetupFile("Load", path, app, state));
    EXPECT_EQ(app.setup.C_Fixed, 1);
    EXPECT_EQ(state.FixedValue1, entered1);
    EXPECT_EQ(state.FixedValue2, entered2);
}

TEST_F(ModSetupTest, RefusedLoadIsNamedAndChangesNothing)
{
    std::filesystem::path path = folder.path() / "future.harlo_setup";
    // The two version lines are enough: the file is refused for its version, 3.100, which the
    // message has to name.
    std::ofstream(path, std::ios::binary) << "HARLO major version = 3\r\nHARLO minor version = 100\r\n";
    app.setup.test_class = 1;
    const setup_struct before = app.setup;
    prompt->answer(PromptAnswer::Ok);
    EXPECT_FALSE(SetupFile("Load", path, app, state));
    EXPECT_EQ(std::memcmp(&before, &app.setup, sizeof before), 0);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_NE(prompt->records()[0].text.indexOf("version 3.100"), -1);
}

} // namespace
} // namespace harlo::testing
