/*
 * Drives the setup object through its File, Edit and View actions and through clicks on the setup
 * form, then checks what each command leaves behind. Results are read from four places: the form's
 * controls, the shared app and state records, the stored limits and setups, and the recorded calls
 * to views and neighbours. FileAction(1) opens the form and FileAction(3) closes it, so a test
 * that needs fresh controls closes before it opens again. The later tests follow the dmax limit
 * into the limits table that the setup names, and the last one checks HasTestData by itself.
 */
#include "LimitFields.h"
#include "ModSetup.h"
#include "Settings.h"
#include "SubsystemFixture.h"

#include <fstream>

namespace harlo::testing {
namespace {

using F = SetupFormModel;
namespace lf = db::limits::field;

using SetupCommandsTest = SubsystemTest;

// The unnamed stream is destroyed at the end of the statement, so the bytes are flushed and the
// file is closed before a command under test reads it.
void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that could not be opened yields an empty string, because the iterator is then at its
    // end from the start. Comparing with the expected bytes therefore also fails for a missing
    // file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SetupCommandsTest, NewTestOnAnEmptyDatabaseOpensTheFormWithItsDefaults)
{
    // The stored limit starts at 7, so the 4 read back below proves that opening the form wrote
    // the limit of its default entry, index 3, to the table.
    setMisc({{lf::DmaxLimit, 7}});
    setup.FileAction(1);
    EXPECT_TRUE(views.called("show frmSetup maximised"));
    EXPECT_EQ(app.TestMode, 2);
    EXPECT_TRUE(app.SetupFormOpen);
    EXPECT_EQ(state().SelectedTest, -1);
    EXPECT_EQ(form().txttestSetup[5].text(), "1");
    EXPECT_TRUE(form().ComTestSetup[F::OK].visible());
    EXPECT_FALSE(form().ComTestSetup[F::Close].visible());
    EXPECT_EQ(form().Dmax.index(), 3);
    EXPECT_EQ(miscField(lf::DmaxLimit).toFloat(), 4.0f);
    EXPECT_TRUE(neighbours.called("UpdateUIState Open frmSetup"));
    // The run options take their defaults in the first setup of a run.
    EXPECT_EQ(app.setup.filter_time, 1.5f);
    EXPECT_EQ(app.setup.save_code, 3);
    EXPECT_EQ(app.setup.Wait_Time, 10);
}

TEST_F(SetupCommandsTest, SourceControlOfTheCalibrationApplicationCanSwitchTheInterfaceOff)
{
    struct Case {
        int32_t testStatus;
        const char* sourceControl;
        int16_t expected;
    };
    // Only status -99 together with "-1" turns method 2 into 0. The other two cases change one of
    // these conditions each and must leave the 2 alone.
    for (const Case& c : {Case{-99, "-1", 0}, Case{-99, "0", 2}, Case{0, "-1", 2}}) {
        // Closes the form of the previous round, so that the next FileAction(1) is a real opening.
        // In the first round no form is open, which the close command accepts.
        setup.FileAction(3);
        app.TestStatus = c.testStatus;
        app.setup.Interface_method = 2;
        Settings::save("Rezudududo", "HARLO20", "Source control", c.sourceControl);
        setup.FileAction(1);
        EXPECT_EQ(app.setup.Interface_method, c.expected) << c.testStatus << " " << c.sourceControl;
    }
}

TEST_F(SetupCommandsTest, NewTestTakesTheLastStoredSetupWithItsRatedPowerAndPowerMenu)
{
    // Method 0 expects mnuPower off and method 2 expects it on. The menu state is looked up after
    // the second opening, when the method has come back from the stored setup.
    for (auto [method, powerMenu] : {std::pair{int16_t(0), false}, {int16_t(2), true}}) {
        setup.FileAction(1);
        form().OptTClass.select(3);
        form().box(F::RatedPower).setValue(1);
        form().txtpower[0].setText("1500");
        app.setup.Interface_method = method;
        storeTest(method + 1);
        setup.FileAction(3);
        // Puts a different power into the form and closes it again. The 1500 expected below can
        // then only come from the stored setup and not from text left in a control.
        form().txtpower[0].setText("100");
        setup.FileAction(3);

        setup.FileAction(1);
        EXPECT_EQ(neighbours.menus["mnuPower"], powerMenu) << method;
        EXPECT_EQ(form().txtpower[0].text(), "1500");
        EXPECT_TRUE(form().ticked(F::RatedPower));
        setup.FileAction(3);
    }
}

TEST_F(SetupCommandsTest, CloseUnloadsEverythingAndClearsThePowerFlag)
{
    setup.FileAction(1);
    app.HarmonicsWindowOpen = true;
    // Drops the calls made while opening, so the list compared below holds those of the close
    // alone.
    neighbours.calls.clear();
    setup.FileAction(3);
    EXPECT_FALSE(setup.forms.setupFormLoaded());
    EXPECT_FALSE(app.SetupFormOpen);
    EXPECT_FALSE(app.HarmonicsWindowOpen);
    EXPECT_FALSE(app.FlickerWindowOpen);
    // Comparing whole vectors fixes the order and the number of calls. "UpdateUIState Close
    // frmSetup" is expected twice, once before and once after the two test windows are unloaded.
    const std::vector<std::string> expected{"unload frmMsgBox", "UpdateUIState Close frmSetup", "unload frmGraphics",
                                            "unload frmFlicker", "UpdateUIState Close frmSetup", "PowerIsOn false"};
    EXPECT_EQ(neighbours.calls, expected);
    // With no window open at all only the interface state and the power flag change.
    neighbours.calls.clear();
    setup.FileAction(3);
    EXPECT_EQ(neighbours.calls.back(), "PowerIsOn false");
}

TEST_F(SetupCommandsTest, EditSetupLoadsFromTheAcceptedSetupOnlyWhileTheHarmonicsWindowIsOpen)
{
    setup.FileAction(1);
    // Two setups are prepared that differ in class: the stored test has class 2 and the accepted
    // setup class 1. The option selected after EditAction(3) thus tells which of them was read.
    form().OptTClass.select(2);
    storeTest(1);
    form().OptTClass.select(1);
    ASSERT_TRUE(setup.objSetup.SaveSetup("Temp")); // the accepted setup: Class B
    setup.FileAction(3);

    state().LastSetupSource = "Database";
    // An open flicker window alone must not switch the source: class 2 still comes from the
    // database. Only the harmonics flag, set further down, brings class 1.
    app.FlickerWindowOpen = true;
    setup.EditAction(3);
    EXPECT_EQ(form().OptTClass.selected(), 2) << "from the last source";
    setup.FileAction(3);

    app.HarmonicsWindowOpen = true;
    setup.EditAction(3);
    EXPECT_EQ(form().OptTClass.selected(), 1) << "from the accepted setup";
    EXPECT_TRUE(app.SetupFormOpen);
    EXPECT_TRUE(views.called("show frmSetup"));

    setup.FileAction(3);
    app.HarmonicsWindowOpen = false;
    // A source name that matches no known place loads nothing, so the newly opened form keeps
    // class option 0 and still offers OK.
    state().LastSetupSource = "Elsewhere";
    setup.EditAction(3);
    EXPECT_EQ(form().OptTClass.selected(), 0) << "nothing loaded";
    EXPECT_TRUE(form().ComTestSetup[F::OK].visible());
}

TEST_F(SetupCommandsTest, ViewOnlyModeAndBack)
{
    setup.ViewAction(1);
    EXPECT_FALSE(form().ComTestSetup[F::OK].visible());
    EXPECT_FALSE(form().ComTestSetup[F::Cancel].visible());
    EXPECT_FALSE(form().ComTestSetup[F::Restore].visible());
    EXPECT_TRUE(form().ComTestSetup[F::Close].visible());
    EXPECT_TRUE(form().ComTestSetup[F::AdditionalSetup].visible());
    for (const TextBox& box : form().txttestSetup)
        EXPECT_FALSE(box.enabled());
    for (Frame* frame : form().modeFrames())
        EXPECT_FALSE(frame->enabled()) << frame->caption();

    // Modes other than 1 and 3 change nothing; 1 after 3 is mode 1 alone.
    SetSetupFormMode(0, setup.forms);
    SetSetupFormMode(2, setup.forms);
    EXPECT_FALSE(form().ComTestSetup[F::OK].visible());
    // The same form is still open, so mode 1 has to undo the whole view-only state: the buttons,
    // the text boxes and the frames.
    SetSetupFormMode(1, setup.forms);
    EXPECT_TRUE(form().ComTestSetup[F::OK].visible());
    EXPECT_TRUE(form().ComTestSetup[F::Cancel].visible());
    EXPECT_TRUE(form().ComTestSetup[F::Restore].visible());
    EXPECT_FALSE(form().ComTestSetup[F::Close].visible());
    for (const TextBox& box : form().txttestSetup)
        EXPECT_TRUE(box.enabled());
    for (Frame* frame : form().modeFrames())
        EXPECT_TRUE(frame->enabled()) << frame->caption();
}

TEST_F(SetupCommandsTest, SaveTestDataCopiesWhatTheTestWrote)
{
    const auto data = folder.path() / "HARLOL_H-000001.harlo_data";
    writeFile(data, "data");
    // The second file is named but never created. The command must pass over it without making an
    // empty run1.harlo_wave.
    app.setFileNames(data.string(), (folder.path() / "never-written.harlo_wave").string());
    app.SaveDataName = (folder.path() / "run1").string();
    setup.FileAction(5);
    EXPECT_EQ(readFile(folder.path() / "run1.harlo_data"), "data");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "run1.harlo_wave"));

    // The extension is appended even when the name already ends in it, so "run1.harlo_data"
    // becomes "run1.harlo_data.harlo_data". Action 4 copies in the same way as action 5.
    app.SaveDataName = (folder.path() / "run1.harlo_data").string();
    setup.FileAction(4);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "run1.harlo_data.harlo_data"));

    app.SaveDataName = (folder.path() / "no-such-folder" / "run2").string();
    // The answer has to be queued before the command runs, because the prompt asks for it while
    // the copy is failing.
    prompt->answer(PromptAnswer::Ok);
    setup.FileAction(5);
    // The count covers the whole test, so a size of 1 also shows that the two earlier saves,
    // including the one with the absent wave file, reported nothing.
    ASSERT_EQ(promptTexts().size(), 1u) << "a failed copy is reported";
    EXPECT_NE(promptTexts()[0].find("cannot be copied"), std::string::npos);
}

TEST_F(SetupCommandsTest, CopyChartsOfTheWindowOfTheSetupsCategory)
{
    // Category 1 leads to frmGraphics and category 2 to frmFlicker. The copy works without the
    // setup form being opened first.
    app.setup.test_cat = 1;
    setup.EditAction(1);
    app.setup.test_cat = 2;
    setup.EditAction(2);
    const std::vector<std::string> expected{"copy top frmGraphics", "copy bottom frmFlicker"};
    EXPECT_EQ(neighbours.calls, expected);
}

TEST_F(SetupCommandsTest, SetupFormButtons)
{
    setup.FileAction(1);
    form().OptTClass.select(3);
    // The form shows class 3 while the setup record holds class 1. With "Temp" as the last source,
    // Restore must take the record's value and discard the choice made in the form.
    state().LastSetupSource = "Temp";
    app.setup.test_class = 1;
    form().ComTestSetup_Click(F::Restore);
    EXPECT_EQ(form().OptTClass.selected(), 1);

    prompt->answer(PromptAnswer::Ok);
    // No help file has been named yet in this test, so the click ends in a message instead of a
    // help call.
    form().ComTestSetup_Click(F::Help);
    EXPECT_EQ(promptTexts().back(),
              "Unable to display Help Contents. There is no Help associated with this project.");
    app.defaults.HelpFileName = "harlozarnl.chm";
    form().ComTestSetup_Click(F::Help);
    // Choosing category 2 between the clicks changes the help context, which gives the two
    // contexts 20 and 300 checked below.
    form().OptTCat.select(2);
    form().ComTestSetup_Click(F::Help);
    EXPECT_TRUE(neighbours.called("help 20"));
    EXPECT_TRUE(neighbours.called("help 300"));

    // Taken just before Cancel and compared byte by byte afterwards, so a change to any field of
    // the record would show.
    const setup_struct before = app.setup;
    form().ComTestSetup_Click(F::Cancel);
    EXPECT_FALSE(setup.forms.setupFormLoaded());
    EXPECT_EQ(std::memcmp(&before, &app.setup, sizeof before), 0) << "cancel changes no record";
    EXPECT_TRUE(views.called("close frmSetup"));
}

TEST_F(SetupCommandsTest, AdditionalSetupIsModelessForALiveTestAndNamedByBrand)
{
    setup.FileAction(1);
    app.defaults.HelpFileName = "kalto.chm";
    // Opening the form left TestMode at 2, and there the dialog is shown modeless. The test sets
    // mode 1 further down to get the modal call.
    form().ComTestSetup_Click(F::AdditionalSetup);
    EXPECT_TRUE(views.called("show frmSetup2"));
    ASSERT_NE(setup.forms.additionalSetup(), nullptr);
    EXPECT_EQ(setup.forms.additionalSetup()->optPowerSource.option(1).caption(),
              "KALTO Series AC power source with RS232C / USB interface");
    EXPECT_FALSE(form().formEnabled) << "the setup form waits for the dialog";
    // The dialog must be closed before the second click. Closing it also enables the setup form
    // again.
    ASSERT_TRUE(setup.forms.closeAdditionalSetup());
    EXPECT_TRUE(form().formEnabled);

    app.TestMode = 1;
    // The caption of the power source follows the help file name: another name gives the other
    // brand when the dialog is opened anew.
    app.defaults.HelpFileName = "other.chm";
    form().ComTestSetup_Click(F::AdditionalSetup);
    EXPECT_TRUE(views.called("show frmSetup2 modal"));
    EXPECT_EQ(setup.forms.additionalSetup()->optPowerSource.option(1).caption(),
              "ZARN Series AC power source with RS232C / USB interface");
}

TEST_F(SetupCommandsTest, DmaxEntryOfAFormThatIsNotOpenIsStoredWithoutLoadingIt)
{
    setMisc({{lf::DmaxLimit, 7}});
    setup.selectDmaxEntry(3);
    EXPECT_FALSE(setup.forms.setupFormLoaded());
    EXPECT_EQ(miscField(lf::DmaxLimit).toFloat(), 4.0f);
    EXPECT_TRUE(neighbours.calls.empty());
}

// The dmax limit goes to the limits table the setup uses, from which the
// analysis settings of a flicker test take it; the other tables keep theirs.
TEST_F(SetupCommandsTest, TheDmaxChoiceIsStoredInTheTableTheSetupUses)
{
    // The position in this array equals the limit_table number: 0 is the standard table, 1 the new
    // one and 2 the customer one.
    const db::Source tables[] = {db::Source::StandardLimits, db::Source::NewLimits, db::Source::CustomerLimits};
    for (int16_t chosen = 0; chosen < 3; ++chosen) {
        // Resets all three tables in each round, as otherwise the 7 written in the round before
        // would still be there.
        for (const db::Source table : tables)
            setMisc({{lf::DmaxLimit, 4}}, table);
        app.setup.limit_table = chosen;
        setup.selectDmaxEntry(0);
        // With chosen at 1, for example, the limits must read 4, 7 and 4.
        for (int16_t t = 0; t < 3; ++t)
            EXPECT_EQ(miscField(lf::DmaxLimit, tables[t]).toFloat(), t == chosen ? 7.0f : 4.0f)
                << "setup table " << chosen << ", table " << t;
    }
}

// A stored 24 x dmax setup on customer_limits brings its 7 % to
// customer_limits when it is loaded, whatever table the setup before it used.
TEST_F(SetupCommandsTest, ALoadedSetupStoresItsDmaxInItsOwnTable)
{
    app.setup.limit_table = 2;
    // Category 2 with parameter 4 is the combination that selects dmax entry 0, whose limit is 7.
    form().OptTCat.select(2);
    form().OptTParam.select(4);
    storeTest(1);
    setup.forms.unloadSetupForm();
    setMisc({{lf::DmaxLimit, 4}});
    setMisc({{lf::DmaxLimit, 4}}, db::Source::CustomerLimits);
    // Moves the current setup to table 0 and both limits to 4, so that the 2 and the 7 checked
    // below can only come from loading.
    app.setup.limit_table = 0;

    state().SelectedTest = -1;
    ASSERT_TRUE(setup.objSetup.LoadSetup("Database"));
    EXPECT_EQ(app.setup.limit_table, 2);
    EXPECT_EQ(form().Dmax.index(), 0);
    // The load has to take over table number 2 before it stores the dmax. In the other order the 7
    // would land in standard_limits, which must still read 4.
    EXPECT_EQ(miscField(lf::DmaxLimit, db::Source::CustomerLimits).toFloat(), 7.0f);
    EXPECT_EQ(miscField(lf::DmaxLimit).toFloat(), 4.0f);
}

// The table may change after the choice (the additional setup's test
// limits): taking the form into the setup stores the choice in the table
// the setup now uses, and the table it used before gets its limit back.
TEST_F(SetupCommandsTest, TakingTheFormStoresTheDmaxChoiceInTheSetupsTable)
{
    // 5.32 differs from the limits 4 and 7 that the entries store here, so finding it again at the
    // end proves that the earlier value was remembered and not replaced by a default.
    setMisc({{lf::DmaxLimit, 5.32f}});
    form().OptTCat.select(2);
    form().OptTParam.select(4);
    // Makes sure the choice has really overwritten the 5.32. Without this step the final check
    // would also pass if nothing had ever been written.
    ASSERT_EQ(miscField(lf::DmaxLimit).toFloat(), 7.0f);
    setMisc({{lf::DmaxLimit, 4}}, db::Source::CustomerLimits);
    app.setup.limit_table = 2;
    ASSERT_TRUE(setup.objSetup.SaveSetup("Temp"));
    EXPECT_EQ(miscField(lf::DmaxLimit, db::Source::CustomerLimits).toFloat(), 7.0f);
    EXPECT_EQ(miscField(lf::DmaxLimit).toFloat(), 5.32f) << "the table the setup does not use keeps its limit";
}

TEST(HasTestData, CountsAnalysedWindows)
{
    struct Case {
        int16_t category;
        int32_t harmonicsWindow, flickerWindow;
        bool expected;
    };
    auto output = std::make_unique<harlo_output>();
    auto flicker = std::make_unique<harlo_output_f>();
    // Category 0 ignores the 5 flicker windows, category 2 goes by the flicker count, and a
    // negative count such as -2 is no data.
    for (const Case& c : {Case{1, 1, 0, true}, Case{0, 0, 5, false}, Case{2, 0, 0, false}, Case{2, 3, 1, true},
                          Case{2, 0, -2, false}}) {
        setup_struct setup{};
        setup.test_cat = c.category;
        output->window_no = c.harmonicsWindow;
        flicker->window_no = c.flickerWindow;
        EXPECT_EQ(HasTestData(setup, *output, *flicker), c.expected);
    }
}

} // namespace
} // namespace harlo::testing
