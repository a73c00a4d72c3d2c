/*
 * Sets which main menu entries are enabled and visible after an event of the windows or the test
 * run. A known event first applies its own changes, some of them shared through openGraphics and
 * closeGraphics, and commonPart then derives the save, data, reference and recall type entries
 * from the state. The state is only read here, so callers must update it before they report the
 * event.
 */
#include "Logic_checks.h"

#include "AppState.h"
#include "MenuModel.h"
#include "SourceServices.h"

#include <initializer_list>

namespace harlo {
namespace {

constexpr bool LiveTest(const AppState& state) { return state.TestMode == 2; }

void setEnabled(MenuModel& menus, std::initializer_list<const char*> names, bool enabled)
{
    for (const char* name : names)
        menus.setEnabled(name, enabled);
}

void showTopMenus(MenuModel& menus, bool visible)
{
    for (const char* name : {"mnuFile", "mnuEdit", "mnuView", "mnuOptions", "mnuTest", "mnuHelp"})
        menus.setVisible(name, visible);
}

void setRecallAndHistory(MenuModel& menus, bool enabled)
{
    setEnabled(menus, {"mnuRecallSize", "mnuRecallType", "mnuHistXlabel", "mnuHistLength"}, enabled);
}

// The entries that open or start another test go off while a chart window is open. Editing the
// setup, the banner and ASCII need a live test; the replay delay and the recall and history
// choices need the opposite.
void openGraphics(MenuModel& menus, const AppState& state)
{
    setEnabled(menus, {"mnuFileNew", "mnuFileOpen", "mnuFileOpenSeup", "mnuTestPerform", "mnuTestReplay",
                       "mnuSelTestList"},
               false);
    setEnabled(menus, {"mnuCopyTop", "mnuCopyBottom", "mnuViewSetup"}, true);
    const bool live = LiveTest(state);
    menus.setEnabled("mnuEditSetup", live);
    menus.setEnabled("mnuReplayDelay", !live);
    menus.setEnabled("mnuShowBanner", live);
    menus.setEnabled("mnuASCII", live);
    setRecallAndHistory(menus, !live);
}

void closeGraphics(MenuModel& menus, SourceServices& source)
{
    setEnabled(menus, {"mnuFileNew", "mnuFileOpen", "mnuFileOpenSeup", "mnuTestPerform", "mnuTestReplay",
                       "mnuSelTestList"},
               true);
    setEnabled(menus, {"mnuCopyTop", "mnuCopyBottom"}, false);
    // Closing is more than a menu change: the source's power flag is reset as well.
    source.clearPowerIsOn();
}

void commonPart(MenuModel& menus, const AppState& state)
{
    const bool harmonics = state.setup.test_cat < 2;
    setEnabled(menus, {"mnuFileSave", "mnuFileSaveAs"}, state.TestDataReady);
    setEnabled(menus, {"mnuHarmsData", "mnuVHarmData", "mnuParamData"}, harmonics && state.TestDataReady);
    // One of the three being 1 is enough, but with test_cat 2 or above the entries stay off
    // whatever these hold.
    const bool fixedValues = state.setup.C_Fixed == 1 || state.setup.D_Fixed == 1 || state.D_VSD_Fixed == 1;
    setEnabled(menus, {"mnuNewRef", "mnuFixedValues"}, harmonics && fixedValues);
    menus.setVisible(MenuModel::element("mnuRecallType_n", 2), harmonics);
    menus.setVisible(MenuModel::element("mnuRecallType_n", 3), harmonics);
}

} // namespace

void UpdateUIState(std::string_view event, MenuModel& menus, const AppState& state, SourceServices& source)
{
    if (event == "Test Started") {
        menus.setEnabled("mnuEditSetup", false);
        if (LiveTest(state))
            showTopMenus(menus, false); // nothing to click while a live test runs
    } else if (event == "Test Completed") {
        menus.setEnabled("mnuEditSetup", true);
        showTopMenus(menus, true);
        if (LiveTest(state))
            setRecallAndHistory(menus, false);
    } else if (event == "Open frmSetup") {
        setEnabled(menus, {"mnuFileNew", "mnuFileOpen", "mnuFileOpenSeup", "mnuTestPerform", "mnuTestReplay",
                           "mnuSelTestList", "mnuCopyTop", "mnuCopyBottom", "mnuEditSetup", "mnuViewSetup"},
                   false);
    } else if (event == "Close frmSetup") {
        // Opening the setup form switched off entries that an open chart window needs, so the
        // chart's menu state is applied again; with no chart open, the entries for opening and
        // starting tests come back instead.
        if (state.HarmonicsWindowOpen || state.FlickerWindowOpen)
            openGraphics(menus, state);
        else
            closeGraphics(menus, source);
    } else if (event == "Open frmGraphics") {
        openGraphics(menus, state);
    } else if (event == "Close frmGraphics") {
        closeGraphics(menus, source);
    }
    commonPart(menus, state);
}

} // namespace harlo
