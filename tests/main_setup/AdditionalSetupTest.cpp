/*
 * Checks the dialog for additional run options: what it shows when it opens, how it enables its
 * controls, and where its entries go when it closes. Settings are placed in app.setup, the stored
 * source settings or the setup form before the dialog is opened, because it fills its controls
 * from them at that moment. A close either stores the entries or, when one cannot be used, shows a
 * message and keeps the dialog loaded. The fixture's neighbours record calls to the rest of the
 * program as text, and its prompt supplies the answers to message boxes, so the tests compare both
 * with exact strings.
 */
#include "Settings.h"
#include "SourceSettings.h"
#include "SubsystemFixture.h"

namespace harlo::testing {
namespace {

using F = SetupFormModel;

class AdditionalSetupTest : public SubsystemTest {
protected:
    // FileAction(1) gives the tests a loaded setup form. open() depends on it, since it presses a
    // button of that form.
    AdditionalSetupTest() { setup.FileAction(1); }

    AdditionalSetupModel& open()
    {
        // Pressing the form's button, instead of building the dialog directly, lets the class,
        // load and ticked boxes on the form take part in what the dialog enables. Change the form
        // before calling open(), and take a new reference after a successful close.
        form().ComTestSetup_Click(F::AdditionalSetup);
        return *setup.forms.additionalSetup();
    }
    bool close() { return setup.forms.closeAdditionalSetup(); }
};

TEST_F(AdditionalSetupTest, RunOptionsGoIntoTheDialogAndBack)
{
    setup_struct& s = app.setup;
    s.Interface_method = 4;
    s.save_code = 2;
    s.limit_table = 1;
    s.Fix_option = 1;
    s.cur_chan = 3;
    s.ph_correct = 1;
    // The check box shows a stored -1 as ticked (1), and closing writes 1 back. The record
    // therefore changes from -1 to 1 although the test leaves the box alone.
    s.FrontCntrl = -1;
    s.Wait_Time = 5;
    s.fixed_dura = 30;
    s.filter_time = 2.5f;
    // Class 3, load 2 and a ticked rated-value box together make the per-phase choice available.
    // With load 0 the dialog would select 0 and the stored Fix_option of 1 would not show.
    form().OptTClass.select(3);
    form().OptLoad.select(2);
    form().box(F::Vsd).setValue(1); // per-phase values may be chosen
    AdditionalSetupModel& dialog = open();
    EXPECT_EQ(dialog.optPowerSource.selected(), 4);
    EXPECT_TRUE(dialog.cmdVerify.enabled());
    EXPECT_TRUE(dialog.chkDisFront.enabled());
    EXPECT_EQ(dialog.chkDisFront.value(), 1);
    EXPECT_EQ(dialog.optDataSave.selected(), 2);
    EXPECT_EQ(dialog.optTestLimits.selected(), 1);
    EXPECT_EQ(dialog.optFixedChoice.selected(), 1);
    EXPECT_EQ(dialog.optCurChan.selected(), 3);
    EXPECT_EQ(dialog.optSH.selected(), 1);
    EXPECT_EQ(dialog.txtWait.text(), "5");
    EXPECT_EQ(dialog.txtFixDuration.text(), "30");
    EXPECT_EQ(dialog.txtFilterTime.text(), "2.5");
    // Saving the setup from the menu is blocked while the dialog is open, and the checks after
    // close() expect it back.
    EXPECT_EQ(neighbours.menus["mnuSaveSetup"], false);

    // Only four controls are edited. Interface_method and FrontCntrl are left alone to show that
    // closing also writes back what was loaded.
    dialog.optDataSave.select(3);
    dialog.optSH.select(0);
    dialog.txtWait.setText("12");
    dialog.txtFilterTime.setText("1.5");
    ASSERT_TRUE(close());
    EXPECT_EQ(s.Interface_method, 4);
    EXPECT_EQ(s.save_code, 3);
    EXPECT_EQ(s.ph_correct, 0);
    EXPECT_EQ(s.FrontCntrl, 1);
    EXPECT_EQ(s.Wait_Time, 12);
    EXPECT_EQ(s.filter_time, 1.5f);
    EXPECT_EQ(neighbours.menus["mnuSaveSetup"], true);
    // The power menu follows the interface choice: with method 4 it is enabled after closing, with
    // method 0 in the next test it is not.
    EXPECT_EQ(neighbours.menus["mnuPower"], true);
}

TEST_F(AdditionalSetupTest, NoComputerInterfaceDisablesTheSourceControls)
{
    // Method 0 stands for no computer interface, so the controls that would talk to the source
    // have nothing to act on.
    app.setup.Interface_method = 0;
    AdditionalSetupModel& dialog = open();
    const Control* controls[] = {&dialog.chkDisFront, &dialog.cmdView, &dialog.cmdVerify, &dialog.cmdSetImp};
    for (const Control* control : controls)
        EXPECT_FALSE(control->enabled()) << control->caption();
    ASSERT_TRUE(close());
    EXPECT_EQ(neighbours.menus["mnuPower"], false);
}

TEST_F(AdditionalSetupTest, FlickerShowsOnlyTheSourceAndSaving)
{
    // Category 2 is flicker. The frames checked below hold options for harmonics tests, so the
    // dialog hides them and is lower, 4100 against the 6000 checked for the read-only case.
    form().OptTCat.select(2);
    AdditionalSetupModel& dialog = open();
    EXPECT_EQ(dialog.height, 4100);
    EXPECT_EQ(dialog.helpContextId, 310);
    for (const Control* frame : {&dialog.fraTestLimits, &dialog.fraFixedValue, &dialog.fraCurChan, &dialog.fraSH,
                                 &dialog.fraFilterTime})
        EXPECT_FALSE(frame->visible()) << frame->caption();
    EXPECT_FALSE(dialog.optDataSave.option(2).visible());
    EXPECT_TRUE(dialog.lblWarning.visible());
    EXPECT_TRUE(dialog.fraPowerSource.visible());
}

TEST_F(AdditionalSetupTest, ViewOnlySetupFormMakesTheDialogReadOnly)
{
    // An external CT value of 2 would force current range 2 in an editable dialog (see the
    // calibration test below). It is added here so that the selection of 0 shows that the rule was
    // skipped.
    addCalibration(2, 1);
    // Replaces the editable form from the constructor by a view-only one, and the dialog takes its
    // read-only state from it.
    setup.ViewAction(1);
    AdditionalSetupModel& dialog = open();
    EXPECT_EQ(dialog.height, 6000);
    EXPECT_FALSE(dialog.lblWarning.visible());
    for (const Control* frame : {&dialog.fraPowerSource, &dialog.fraDataSaving, &dialog.fraTestLimits,
                                 &dialog.fraFixedValue, &dialog.fraCurChan, &dialog.fraSH, &dialog.fraFilterTime})
        EXPECT_FALSE(frame->enabled()) << frame->caption();
    EXPECT_FALSE(dialog.txtWait.enabled());
    EXPECT_EQ(dialog.optCurChan.selected(), 0) << "the calibration rules do not run";
    EXPECT_TRUE(dialog.optDataSave.option(4).visible()) << "keeps its design visibility";
}

TEST_F(AdditionalSetupTest, FixedValueChoiceFollowsTheRatedValueOptions)
{
    // The frame and the two choices inside it are enabled by separate rules, so each has its own
    // expectation. Class 3 with load 0 enables the frame but not the choices, while class 1 does
    // the reverse.
    struct Case {
        int testClass;
        F::FixedBox box;
        int load;
        bool frameEnabled, choicesEnabled;
    };
    for (const Case& c : {Case{3, F::Vsd, 0, true, false}, Case{3, F::RatedPower, 2, true, true},
                          Case{2, F::RatedIfund, 0, true, false}, Case{1, F::RatedIfund, 0, false, true}}) {
        // FileAction(3) drops the setup form and FileAction(1) brings a new one, so a box ticked
        // for one case does not influence the next.
        setup.FileAction(3);
        setup.FileAction(1);
        form().OptTClass.select(c.testClass);
        form().OptLoad.select(c.load);
        form().box(c.box).setValue(1);
        // Stored as 1 in every case, so that a selection of 0 comes from the enabling rules and
        // not from the record.
        app.setup.Fix_option = 1;
        AdditionalSetupModel& dialog = open();
        SCOPED_TRACE("class " + std::to_string(c.testClass));
        EXPECT_EQ(dialog.fraFixedValue.enabled(), c.frameEnabled);
        EXPECT_EQ(dialog.optFixedChoice.option(0).enabled(), c.choicesEnabled);
        EXPECT_EQ(dialog.optFixedChoice.option(1).enabled(), c.choicesEnabled);
        // The stored choice shows only when both the frame and the choices are enabled. Class 3
        // with load 2 gives 1; class 1 has its choices enabled but its frame disabled, and gives
        // 0.
        EXPECT_EQ(dialog.optFixedChoice.selected(), c.choicesEnabled && c.frameEnabled ? 1 : 0);
        ASSERT_TRUE(close());
    }
}

TEST_F(AdditionalSetupTest, CalibrationRecordForcesTheCurrentRangeAndOffersRawData)
{
    struct Case {
        int16_t externalCT, operParam1;
        int32_t simuMode;
        int range;
        bool rangeEnabled, rawOffered;
    };
    // An external CT of 2 selects range 2 and locks the frame, and an operParam1 of 1 offers raw
    // data. The third case has both values, but simulation mode 2 cancels both effects: the range
    // stays 0 and changeable, and raw data is not offered.
    for (const Case& c : {Case{2, 0, 0, 2, false, false}, Case{0, 1, 0, 0, true, true},
                          Case{2, 1, 2, 0, true, false}}) {
        // The record added last has to be the one in force: the second case expects a free range
        // although the first case added a CT of 2.
        addCalibration(c.externalCT, c.operParam1);
        app.SimuMode = c.simuMode;
        // Reset for each case, so that a range of 2 can only come from the calibration record and
        // not from the case before.
        app.setup.cur_chan = 0;
        AdditionalSetupModel& dialog = open();
        SCOPED_TRACE("CT " + std::to_string(c.externalCT) + " mode " + std::to_string(c.simuMode));
        EXPECT_EQ(dialog.optCurChan.selected(), c.range);
        EXPECT_EQ(dialog.fraCurChan.enabled(), c.rangeEnabled);
        EXPECT_EQ(dialog.optDataSave.option(4).visible(), c.rawOffered);
        ASSERT_TRUE(close());
    }
}

TEST_F(AdditionalSetupTest, LinkSettingsTakeTheirDefaultsAndAreStored)
{
    AdditionalSetupModel& dialog = open();
    EXPECT_EQ(dialog.chkHandShake.value(), 1);
    EXPECT_EQ(dialog.chkSendRST.value(), 0);
    EXPECT_EQ(dialog.SerialPort, 2);
    EXPECT_EQ(dialog.SerialBaudRate, 460800);
    // Opening the dialog already hands the stored port to the link, before anything is edited or
    // closed.
    EXPECT_EQ(neighbours.serialPort, 2) << "the link takes the stored port";
    dialog.chkSendRST.setValue(1);
    dialog.txtIPOctet[3].setText("77");
    // These change on the link's side after the dialog has loaded port 2 and 460800 baud. Closing
    // has to store the link's values, 5 and 9600, or the port found by the scan would be lost.
    neighbours.interfaceType = 3;
    neighbours.serialPort = 5; // the scan found the source on another port
    neighbours.serialBaud = 9600;
    ASSERT_TRUE(close());
    EXPECT_TRUE(neighbours.called("link settings changed"));
    EXPECT_EQ(app.SendRST, 1);
    // Only the fourth box was typed into; the first three still hold the default address, so the
    // stored text is joined from all four.
    EXPECT_EQ(SourceSettings::get(SourceSettings::IpAddress), "192.168.0.77") << "the typed address is kept";
    EXPECT_EQ(SourceSettings::get(SourceSettings::SendRst), "1");
    EXPECT_EQ(SourceSettings::get(SourceSettings::Handshake), "1");
    EXPECT_EQ(SourceSettings::get(SourceSettings::ComPort), "5");
    EXPECT_EQ(SourceSettings::get(SourceSettings::BaudRate), "9600");
    EXPECT_EQ(SourceSettings::get(SourceSettings::IpPort), "5025");
    EXPECT_EQ(SourceSettings::get(SourceSettings::InterfaceBus), "3");
}

TEST_F(AdditionalSetupTest, AddressIsSplitIntoItsBoxes)
{
    struct Case {
        const char* stored;
        std::array<const char*, 4> boxes;
    };
    // A stored text without dots goes into the last box and leaves the other three empty.
    for (const Case& c : {Case{"192.168.1.20", {"192", "168", "1", "20"}}, Case{"10", {"", "", "", "10"}}}) {
        SourceSettings::save(SourceSettings::IpAddress, c.stored);
        AdditionalSetupModel& dialog = open();
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(dialog.txtIPOctet[i].text(), c.boxes[i]) << c.stored << " box " << i;
        // Empty boxes would be refused as an invalid address and the dialog would stay open, so
        // all four get a valid number before closing.
        for (TextBox& box : dialog.txtIPOctet)
            box.setText("1");
        ASSERT_TRUE(close());
    }
}

TEST_F(AdditionalSetupTest, EntriesThatAreNotNumbersKeepTheDialogOpen)
{
    struct Case {
        std::size_t box; // 0 wait, 1 fixed duration, 2 filter time, 3 to 6 the address boxes
        const char* text;
        const char* name;
    };
    // The address boxes take 0 to 255: 256 and -1 fall just outside, and an empty box is refused
    // too. The message names the address as a whole, whichever box is wrong.
    for (const Case& c : {Case{0, "", "Waiting time"}, Case{1, "1.2.3", "Duration to get the fixed values"},
                          Case{2, "x", "Time filter duration"}, Case{3, "256", "IP Address"},
                          Case{6, "", "IP Address"}, Case{5, "-1", "IP Address"}}) {
        AdditionalSetupModel& dialog = open();
        // The order follows the numbering in Case::box, so index 3 is the first address box and
        // index 6 the last.
        TextBox* boxes[] = {&dialog.txtWait,      &dialog.txtFixDuration, &dialog.txtFilterTime,
                            &dialog.txtIPOctet[0], &dialog.txtIPOctet[1], &dialog.txtIPOctet[2],
                            &dialog.txtIPOctet[3]};
        // The valid text is put back after the refusal, so that the dialog can close and the next
        // case starts with a new one.
        const std::string kept = boxes[c.box]->text();
        boxes[c.box]->setText(c.text);
        const setup_struct before = app.setup;
        prompt->answer(PromptAnswer::Ok);
        EXPECT_FALSE(close()) << c.name;
        EXPECT_EQ(promptTexts().back(), "\"" + std::string(c.name) + "\" Invalid entry, Please try again");
        // The record is compared byte for byte, so a refused close may not change even one field.
        EXPECT_EQ(std::memcmp(&before, &app.setup, sizeof before), 0);
        EXPECT_NE(setup.forms.additionalSetup(), nullptr);
        boxes[c.box]->setText(kept);
        ASSERT_TRUE(close());
    }
}

TEST_F(AdditionalSetupTest, VerifySourceOnTheChosenLink)
{
    form().OptVoltage.select(1);
    app.setup.Interface_method = 5;
    AdditionalSetupModel& dialog = open();
    dialog.txtIPOctet[3].setText("7");
    neighbours.scanProblem = "No connection to the source at IP address 192.168.0.7, port 5025: Connection refused.";
    prompt->answer(PromptAnswer::Ok);
    dialog.cmdVerify_Click();
    // Other calls are recorded before these, hence the comparison of the last two. In the identify
    // entry, 230 and 50 are the voltage and frequency from the setup form, 3 is the interface type
    // and 5 the choice in the dialog.
    EXPECT_EQ(std::vector<std::string>(neighbours.calls.end() - 2, neighbours.calls.end()),
              (std::vector<std::string>{"link settings changed", "identify 230 50 on 3 choice 5"}))
        << "the link takes the settings as typed before it looks";
    // Verifying stores the typed address at once, while the dialog is still open.
    EXPECT_EQ(SourceSettings::get(SourceSettings::IpAddress), "192.168.0.7");
    ASSERT_EQ(prompt->records().size(), 1u) << "one failure, one message";
    EXPECT_EQ(prompt->records().back().title, "No computer control of power source");
    EXPECT_EQ(prompt->records().back().icon, PromptIcon::Warning);
    // The link's own reason comes first and the general list of causes follows in the same message
    // box, so one failure needs one answer.
    EXPECT_EQ(promptTexts().back(),
              neighbours.scanProblem + "\n\r\n\rNo source control was established.  This may be due to the "
                                       "following reasons:\n\r   -Non Norvale or TOVIK Power source is used.\n\r"
                                       "   -Wrong choice of computer interface method was selected.\n\r"
                                       "   -Computer interface cable is loose.");
    EXPECT_EQ(dialog.optPowerSource.selected(), 5) << "the choice stays for another try";
    EXPECT_TRUE(dialog.cmdVerify.enabled());

    // The second try uses another interface and a typed voltage: OptVoltage 2 takes its value from
    // txtVoltage, and OptFreq 1 means 60 Hz. This gives 220, 60 and choice 2 in the recorded call.
    dialog.optPowerSource.select(2);
    form().OptVoltage.select(2);
    form().txtVoltage.setText("220");
    form().OptFreq.select(1);
    neighbours.identification = "ZARN,5001X,123,1.0";
    prompt->answer(PromptAnswer::Ok);
    dialog.cmdVerify_Click();
    EXPECT_TRUE(neighbours.called("identify 220 60 on 2 choice 2"));
    EXPECT_EQ(promptTexts().back(), "ZARN,5001X,123,1.0 is found");
    EXPECT_EQ(setup.state.PowerSourceText, "ZARN,5001X,123,1.0");
    EXPECT_TRUE(dialog.cmdVerify.enabled());
}

TEST_F(AdditionalSetupTest, VerifyOnTheLanRefusesAnAddressThatIsNotFourNumbers)
{
    app.setup.Interface_method = 5;
    AdditionalSetupModel& dialog = open();
    dialog.txtIPOctet[1].setText("300");
    prompt->answer(PromptAnswer::Ok);
    dialog.cmdVerify_Click();
    EXPECT_EQ(promptTexts(), std::vector<std::string>{"\"IP Address\" Invalid entry, Please try again"});
    // The address is checked before the link is touched, so neither the settings nor the search
    // for a source may start.
    EXPECT_FALSE(neighbours.called("link settings changed"));
    // The recorded identify call carries voltage, frequency and interface, so it is searched for
    // by its beginning.
    EXPECT_EQ(std::count_if(neighbours.calls.begin(), neighbours.calls.end(),
                            [](const std::string& call) { return call.starts_with("identify"); }),
              0);
    EXPECT_TRUE(dialog.cmdVerify.enabled());
}

TEST_F(AdditionalSetupTest, ButtonsOfTheDialog)
{
    AdditionalSetupModel& dialog = open();
    dialog.cmdSetImp_Click();
    dialog.cmdView_Click();
    // The help file name decides which configuration program the same button starts: harlol_config
    // before this line and kalto_config after it.
    app.defaults.HelpFileName = "kalto.chm";
    dialog.cmdSetImp_Click();
    dialog.Command2_Click();
    const std::vector<std::string> expected{"start harlol_config", "view bus", "start kalto_config", "help 30"};
    std::vector<std::string> calls(neighbours.calls.end() - 4, neighbours.calls.end());
    EXPECT_EQ(calls, expected);
    dialog.cmdEnterValue_Click();
    ASSERT_NE(setup.forms.fixedValues(), nullptr);
    // The mode tells the fixed values form that the setup opened it; a measurement passes "Got
    // Fixed" instead.
    EXPECT_EQ(setup.forms.fixedValues()->OpenMode, "Setup");
}

} // namespace
} // namespace harlo::testing
