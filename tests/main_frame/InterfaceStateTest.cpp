/*
 * Checks how an interface event, together with the application state, changes which menu entries
 * are enabled and visible, without building a window. Each test sets the fields of the state,
 * sends an event by name through UpdateUIState and reads the flags back from the menu model. The
 * tables hold the expected result for each combination of test mode, open windows and test
 * category. Most loops start each case from a fresh standard menu, since the flags would otherwise
 * carry over from the case before.
 */
#include "FrameFixture.h"
#include "Logic_checks.h"
#include "MenuModel.h"

#include <map>

namespace harlo {
namespace {

using States = std::map<std::string, bool>;

// The enabled state of the given entries.
States enabledOf(const MenuModel& menus, std::initializer_list<const char*> names)
{
    States states;
    // The names are collected into a map so that one comparison covers the whole group and a
    // failure prints every entry with its state.
    for (const char* name : names)
        states[name] = menus.enabled(name);
    return states;
}

// Builds the expected side for enabledOf. Both maps are sorted by name, so the order in which the
// names are listed does not matter.
States all(std::initializer_list<const char*> names, bool value)
{
    States states;
    for (const char* name : names)
        states[name] = value;
    return states;
}

// The ways to begin another test. They are switched as one group: off while the setup form or a
// test window is open, and on again when the setup form closes with no test window left.
constexpr std::initializer_list<const char*> OpeningEntries = {
    "mnuFileNew", "mnuFileOpen", "mnuFileOpenSeup", "mnuTestPerform", "mnuTestReplay", "mnuSelTestList"};
constexpr std::initializer_list<const char*> TopMenus = {"mnuFile",    "mnuEdit", "mnuView",
                                                         "mnuOptions", "mnuTest", "mnuHelp"};
// Expected off in a live test window and on in a replay.
constexpr std::initializer_list<const char*> RecallEntries = {"mnuRecallSize", "mnuRecallType", "mnuHistXlabel",
                                                              "mnuHistLength"};

TEST(MenuModel, StartStatesFollowTheMenuTable)
{
    const MenuModel menus = MenuModel::standard();
    for (const char* name : {"mnuEditSetup", "mnuTestReplay", "mnuHistLength"})
        EXPECT_FALSE(menus.enabled(name)) << name;
    for (const char* name : {"mnuFileNew", "mnuFileSave", "mnuCopyTop", "mnuHarmsData", "mnuFixedValues",
                             "mnuHelpAbout", "mnuDisplayRate"})
        EXPECT_TRUE(menus.enabled(name)) << name;
    const char* checked[] = {"mnuNewRef", "mnuASCII", "mnuShowBanner", "mnuP1", "mnuRecallType_n_0", "mnuRecall_n_6",
                             "mnuHistX_0", "mnuHistLen_n_4", "mnuReplayDelay_n_0", "mnuDisplayRate_n_3"};
    // The count closes the gap left by the name check below: if exactly ten entries are checked
    // and the ten named ones are among them, no further entry can be checked.
    int checkedCount = 0;
    for (const MenuModel::Entry& e : menus.entries())
        checkedCount += e.checked;
    EXPECT_EQ(checkedCount, int(std::size(checked)));
    for (const char* name : checked)
        EXPECT_TRUE(menus.checked(name)) << name;
    // Counts the entries of an indexed group by the name without its number, where
    // mnuDisplayRate_n_3 is one of the eleven.
    EXPECT_EQ(menus.count("mnuDisplayRate_n"), 11);
    EXPECT_EQ(menus.count("mnuRecall_n"), 7);
    EXPECT_EQ(menus.entry("mnuFileNew").shortcut, "Ctrl+N");
    EXPECT_EQ(menus.entry("mnuFileSave").caption, "&Save test data");
    EXPECT_EQ(menus.entry("mnuRecallType_n_3").parent, "mnuRecallType");
}

// Pairs a standard menu model with the fixture's state and fake source. No window takes part.
class InterfaceState : public testing::FrameFixture {
protected:
    // The state is read at the moment of the event, so a test has to set its fields before this
    // call.
    void event(const char* name) { UpdateUIState(name, menus, state, *services.source); }
    MenuModel menus = MenuModel::standard();
};

TEST_F(InterfaceState, TestStartedHidesTheMenusOnlyForALiveTest)
{
    for (int testMode : {2, 1}) {
        menus = MenuModel::standard();
        state.TestMode = testMode;
        // This entry is disabled in the standard menu. Without enabling it first, the check below
        // would pass even if the event did nothing.
        menus.setEnabled("mnuEditSetup", true);
        event("Test Started");
        EXPECT_FALSE(menus.enabled("mnuEditSetup"));
        for (const char* name : TopMenus)
            EXPECT_EQ(menus.visible(name), testMode != 2) << name << " in test mode " << testMode;
    }
}

TEST_F(InterfaceState, TestCompletedShowsTheMenusAgain)
{
    // Runs the live start first, so that the menus are really hidden and their return is the work
    // of the second event.
    state.TestMode = 2;
    event("Test Started");
    event("Test Completed");
    EXPECT_TRUE(menus.enabled("mnuEditSetup"));
    for (const char* name : TopMenus)
        EXPECT_TRUE(menus.visible(name)) << name;
    EXPECT_EQ(enabledOf(menus, RecallEntries), all(RecallEntries, false));

    menus = MenuModel::standard();
    state.TestMode = 1;
    event("Test Completed");
    EXPECT_TRUE(menus.enabled("mnuRecallSize")) << "a replay keeps the recall menus";
}

TEST_F(InterfaceState, SetupFormDisablesWhatWouldOpenAnotherTest)
{
    event("Open frmSetup");
    // Deduced as an initializer_list, which is what enabledOf and all take.
    const auto disabled = {"mnuFileNew",     "mnuFileOpen", "mnuFileOpenSeup", "mnuTestPerform", "mnuTestReplay",
                           "mnuSelTestList", "mnuCopyTop",  "mnuCopyBottom",   "mnuEditSetup",   "mnuViewSetup"};
    EXPECT_EQ(enabledOf(menus, disabled), all(disabled, false));
    EXPECT_TRUE(menus.enabled("mnuFileClose"));
}

// With neither test window open, the opening entries come back, copying is off and the source's
// power flag is cleared. With either one open it is the other way round, and the flag stays set.
TEST_F(InterfaceState, ClosingTheSetupFormFollowsTheOpenTestWindows)
{
    struct Case {
        bool harmonicsOpen;
        bool flickerOpen;
        bool opening;
        bool copying;
    } cases[] = {{false, false, true, false}, {true, false, false, true}, {false, true, false, true}};
    for (const Case& c : cases) {
        menus = MenuModel::standard();
        source().powerIsOn = true;
        state.HarmonicsWindowOpen = c.harmonicsOpen;
        state.FlickerWindowOpen = c.flickerOpen;
        // Opening the form first disables both groups, so the states checked afterwards come from
        // the closing event and not from the standard menu.
        event("Open frmSetup");
        event("Close frmSetup");
        EXPECT_EQ(enabledOf(menus, OpeningEntries), all(OpeningEntries, c.opening)) << c.harmonicsOpen << c.flickerOpen;
        EXPECT_EQ(menus.enabled("mnuCopyTop"), c.copying);
        EXPECT_EQ(menus.enabled("mnuCopyBottom"), c.copying);
        EXPECT_EQ(source().powerIsOn, !c.opening) << "closing the test windows' side clears the power flag";
    }
}

// Test mode 2 stands for a live test and 1 for a replay. The opening entries go off and the copy
// entries stay on in both; the others swap with the mode.
TEST_F(InterfaceState, TestWindowEntriesFollowLiveOrReplay)
{
    struct Case {
        int testMode;
        bool live;
    } cases[] = {{2, true}, {1, false}};
    for (const Case& c : cases) {
        menus = MenuModel::standard();
        state.TestMode = c.testMode;
        event("Open frmGraphics");
        EXPECT_EQ(enabledOf(menus, OpeningEntries), all(OpeningEntries, false));
        EXPECT_TRUE(menus.enabled("mnuCopyTop"));
        EXPECT_TRUE(menus.enabled("mnuViewSetup"));
        EXPECT_EQ(menus.enabled("mnuEditSetup"), c.live);
        EXPECT_EQ(menus.enabled("mnuReplayDelay"), !c.live);
        EXPECT_EQ(menus.enabled("mnuShowBanner"), c.live);
        EXPECT_EQ(menus.enabled("mnuASCII"), c.live);
        EXPECT_EQ(enabledOf(menus, RecallEntries), all(RecallEntries, !c.live));
    }
}

// Saving depends on the test data alone. The grids also need a category other than 2, and the
// fixed-value entries need such a category plus at least one of the three flags. In the third row
// only D_Fixed is set and no data is ready, so the fixed-value entries are on while saving and the
// grids are off.
TEST_F(InterfaceState, CommonPartFollowsTheSetupAndTheTestData)
{
    struct Case {
        int16_t testCat;
        int16_t cFixed, dFixed, vsdFixed;
        bool testDataReady;
        bool save, grids, fixedValues, failedRecallTypes;
    } cases[] = {
        {1, 0, 0, 0, false, false, false, false, true},
        {1, 0, 0, 0, true, true, true, false, true},
        {0, 0, 1, 0, false, false, false, true, true},
        {1, 1, 0, 0, true, true, true, true, true},
        {1, 0, 0, 1, false, false, false, true, true},
        {2, 0, 0, 0, true, true, false, false, false}, // flicker: no grids even after a test
        {2, 1, 1, 1, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        menus = MenuModel::standard();
        state.setup.test_cat = c.testCat;
        state.setup.C_Fixed = c.cFixed;
        state.setup.D_Fixed = c.dFixed;
        state.D_VSD_Fixed = c.vsdFixed;
        state.TestDataReady = c.testDataReady;
        // A name with no handling of its own still runs the part common to all events, which is
        // what this table checks.
        event("any other event");
        const std::string what = "category " + std::to_string(c.testCat) + " fixed " + std::to_string(c.cFixed) +
                                 std::to_string(c.dFixed) + std::to_string(c.vsdFixed) + " data " +
                                 std::to_string(c.testDataReady);
        EXPECT_EQ(menus.enabled("mnuFileSave"), c.save) << what;
        EXPECT_EQ(menus.enabled("mnuFileSaveAs"), c.save) << what;
        for (const char* grid : {"mnuHarmsData", "mnuVHarmData", "mnuParamData"})
            EXPECT_EQ(menus.enabled(grid), c.grids) << grid << " " << what;
        EXPECT_EQ(menus.enabled("mnuNewRef"), c.fixedValues) << what;
        EXPECT_EQ(menus.enabled("mnuFixedValues"), c.fixedValues) << what;
        EXPECT_EQ(menus.visible("mnuRecallType_n_2"), c.failedRecallTypes) << what;
        EXPECT_EQ(menus.visible("mnuRecallType_n_3"), c.failedRecallTypes) << what;
        // Stays visible for category 2 as well, where entries 2 and 3 of the same group are
        // hidden.
        EXPECT_TRUE(menus.visible("mnuRecallType_n_1")) << what;
    }
}

} // namespace
} // namespace harlo
