#pragma once

#include "FormControls.h"

#include <array>
#include <cstdint>
#include <string>

namespace harlo {

class SetupSubsystem;

// The additional setup dialog "Additional Setup" without its widgets: the
// run options of the setup record (source and link, data saving, limits
// table, fixed reference values, current ranges, sample and hold, time
// filter, wait, front panel), the link settings of the source in the
// settings store, and the source check. It reads the record at its load and
// writes it back at its unload; there is no cancel.
class AdditionalSetupModel : public FormModel {
public:
    static constexpr int HarmonicsHeight = 6000; // twips
    static constexpr int FlickerHeight = 4100;
    static constexpr const char* DefaultIpAddress = "192.168.0.100";

    explicit AdditionalSetupModel(SetupSubsystem& setup);
    AdditionalSetupModel(const AdditionalSetupModel&) = delete;
    AdditionalSetupModel& operator=(const AdditionalSetupModel&) = delete;

    std::string caption = "Additional Setup";
    int left = 200, top = 100; // twips from the screen's corner
    int height = HarmonicsHeight;
    int32_t helpContextId = 30;
    bool oemIcon = false;

    Frame fraPowerSource;
    OptionGroup optPowerSource;
    CheckBox chkHandShake;
    CheckBox chkSendRST;
    std::array<TextBox, 4> txtIPOctet;
    CheckBox chkDisFront;
    Button cmdVerify;
    Button cmdView;
    Button cmdSetImp;
    Frame fraDataSaving;
    OptionGroup optDataSave;
    Frame fraTestLimits;
    OptionGroup optTestLimits;
    Frame fraFixedValue;
    OptionGroup optFixedChoice;
    TextBox txtFixDuration;
    Button cmdEnterValue;
    Frame fraCurChan;
    OptionGroup optCurChan;
    Frame fraSH;
    OptionGroup optSH;
    Frame fraFilterTime;
    TextBox txtFilterTime;
    TextBox txtWait;
    Label lblWarning;
    Button Command1; // Close
    Button Command2; // Help

    // The link settings as the settings store holds them.
    int16_t SerialHandshake = 1;
    int16_t SerialPort = 2;
    int32_t SerialBaudRate = 460800;
    std::string SourceIPAddress;

    void Form_Load();
    // Adapts the dialog to the setup form: what shows, what can be edited,
    // and what the calibration record forces.
    void check_logic();
    // Looks for the source on the chosen link with the link settings as
    // they are typed. A failure is one message that says where the link went
    // and what failed there; the choice stays for another try.
    void cmdVerify_Click();
    void cmdEnterValue_Click();
    void cmdSetImp_Click();
    void cmdView_Click();
    void Command2_Click();
    // The run options into the record, the link settings into the settings
    // store. False, after a message, when a box does not hold a number or
    // the IP address is not four numbers from 0 to 255: the dialog stays.
    bool Form_Unload();

private:
    void optPowerSource_Click(int index);
    void readLinkSettings();
    void storeLinkSettings();
    bool entriesValid() const;
    std::string typedIpAddress() const;

    SetupSubsystem& setup_;
};

} // namespace harlo
