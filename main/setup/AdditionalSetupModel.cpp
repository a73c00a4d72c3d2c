/*
 * Runs the dialog of further setup choices: loading copies the shared setup and the stored link
 * settings into controls, and unloading checks the typed entries and copies them back. In between,
 * check_logic decides what is shown and enabled from the main setup form and the last calibration
 * record. Verifying a source saves the link settings at once, before the dialog closes, because
 * the scan depends on them. The main setup form is disabled by Form_Load and enabled again by a
 * Form_Unload that succeeds.
 */
#include "AdditionalSetupModel.h"

#include "AppState.h"
#include "CalibrationFields.h"
#include "Database.h"
#include "EditionIcon.h"
#include "DatabaseError.h"
#include "LanTransport.h"
#include "NumberText.h"
#include "Prompt.h"
#include "Recordset.h"
#include "SetupFormModel.h"
#include "SetupSubsystem.h"
#include "SourceSettings.h"

#include <QStringList>
#include <cstdlib>
#include <optional>

namespace harlo {
namespace {

namespace cf = db::calibration_field;
using F = SetupFormModel;

constexpr const char* NoSourceText = "No source control was established.  This may be due to the following reasons:"
                                     "\n\r   -Non Norvale or TOVIK Power source is used."
                                     "\n\r   -Wrong choice of computer interface method was selected."
                                     "\n\r   -Computer interface cable is loose.";

// The two flags of the current calibration record that the dialog obeys;
// nothing when the table holds no record or cannot be read.
struct CalibrationFlags {
    int16_t externalCT = 0;
    int16_t operParam1 = 0;
};

// Opens the calibration table and takes its last record as the current one. A null database, an
// empty table and a database error all give nullopt, so the caller has a single "no flags" case to
// handle and no exception reaches the dialog.
std::optional<CalibrationFlags> currentCalibrationFlags(db::Database* database)
{
    if (!database)
        return std::nullopt;
    try {
        db::Recordset record(*database, db::Source::Calibration);
        if (record.recordCount() == 0)
            return std::nullopt;
        record.moveLast();
        return CalibrationFlags{record.int16(cf::ExternalCT), record.int16(cf::OperParam1)};
    } catch (const db::DatabaseError&) {
        return std::nullopt;
    }
}

// A negative selection, the state the groups are built with, keeps the stored value: with 3
// stored, a selection of -1 gives 3 and a selection of 0 gives 0.
int16_t selectedOr(const OptionGroup& group, int16_t current)
{
    return group.selected() >= 0 ? int16_t(group.selected()) : current;
}

void refuseEntry(const char* name)
{
    Prompt::instance().message(QStringLiteral("Attention!"),
                               QStringLiteral("\"%1\" Invalid entry, Please try again").arg(name), PromptButtons::Ok,
                               PromptIcon::Warning);
}

} // namespace

AdditionalSetupModel::AdditionalSetupModel(SetupSubsystem& setup)
    : fraPowerSource(*this, "Power source and computer interface method :"),
      optPowerSource(*this,
                     {"Non matching power source or  no computer interface",
                      "ZARN Series AC power source with RS232C / USB interface",
                      "ZARN Series AC power source with IEEE-GPIB interface", "TOVIK power source with RS232C interface",
                      "TOVIK power source with IEEE-GPIB interface", "LAN - TCP / IP"},
                     -1),
      chkHandShake(*this, "HW HShk"),
      chkSendRST(*this, "RST at start of test"),
      txtIPOctet{TextBox(*this, ""), TextBox(*this, ""), TextBox(*this, ""), TextBox(*this, "")},
      chkDisFront(*this, "Disable front panel control during tests"),
      cmdVerify(*this, "&Verify Source"),
      cmdView(*this, "View &bus"),
      cmdSetImp(*this, "View/Modify &Impedances"),
      fraDataSaving(*this, "Data saving to hard drive option :"),
      optDataSave(*this,
                  {"Do not save any data (Tests not replayable later)",
                   "Save measurement results but neither abnormal voltage waveforms nor failed current waveforms",
                   "Save measurement results including failed current waveforms but excluding abnormal voltage "
                   "waveforms",
                   "Save measurement results", "Save raw data only"},
                  -1),
      fraTestLimits(*this, "Test limits"),
      optTestLimits(*this,
                    {"Present Standard limits (limits table name is \"standard_limits\")",
                     "New Standard limits (limits table is \"new_limits\")",
                     "Customer supplied limits (limits table is \"customer_limits\")"},
                    -1),
      fraFixedValue(*this, "Class C or D with fixed reference values :"),
      optFixedChoice(*this, {"Use the average value of all three phases", "Use the values of individual phases"}, -1),
      txtFixDuration(*this, ""),
      cmdEnterValue(*this, "&Enter or Edit Fixed Values"),
      fraCurChan(*this, "Current range scan options"),
      optCurChan(*this,
                 {"All three current range channels", "Only low range channel(s)", "Only middle range channel(s)",
                  "Only high range channel(s)"},
                 -1),
      fraSH(*this, "Sample and hold :"),
      optSH(*this,
            {"No sample and hold circuit (phase correction will be performed)", "Sample and hold circuit exists"}, -1),
      fraFilterTime(*this, "Time filter options :"),
      txtFilterTime(*this, ""),
      txtWait(*this, ""),
      lblWarning(*this, "This setup should be performed after the main set up is completed"),
      Command1(*this, "&Close"),
      Command2(*this, "&Help"),
      setup_(setup)
{
    // The handler captures this, so the model must stay at the same address for as long as the
    // group can call it.
    optPowerSource.onClick([this](int i) { optPowerSource_Click(i); });
}

// Fills the controls from the setup first and calls check_logic afterwards, because check_logic
// may replace the fixed-value and current-channel choices just selected. Running it earlier would
// let the stored choices overwrite the forced ones.
void AdditionalSetupModel::Form_Load()
{
    AppState& app = setup_.app;
    const setup_struct& s = app.setup;
    setup_.neighbours.setMenuEnabled("mnuSaveSetup", false);
    txtWait.setText(std::to_string(s.Wait_Time));
    optPowerSource.select(s.Interface_method);
    // A flag stored as -1 shows as 1, and Form_Unload then writes the 1 back.
    chkDisFront.setValue(std::abs(s.FrontCntrl));
    optDataSave.select(s.save_code);
    optTestLimits.select(s.limit_table);
    optFixedChoice.select(s.Fix_option);
    optCurChan.select(s.cur_chan);
    optSH.select(s.ph_correct);
    txtFixDuration.setText(std::to_string(s.fixed_dura));
    txtFilterTime.setText(formatGeneral(s.filter_time));
    check_logic();
    // The main setup form takes no input while this dialog is open, so the category, class and
    // load that check_logic reads do not change under it.
    SetupFormModel& form = setup_.forms.frmSetup();
    form.formEnabled = false;
    form.changed();
    helpContextId = form.OptTCat.isSelected(2) ? 310 : 30;
    oemIcon = oemEdition(app.defaults.HelpFileName);
    readLinkSettings();
}

// A setting that is not a number leaves its variable as it was.
void AdditionalSetupModel::readLinkSettings()
{
    auto setting = [](const QString& key, const char* defaultValue) {
        return SourceSettings::get(key, QString::fromLatin1(defaultValue)).toStdString();
    };
    if (const auto handshake = toInt16(setting(SourceSettings::Handshake, "1")))
        SerialHandshake = *handshake;
    chkHandShake.setValue(SerialHandshake);
    if (const auto port = toInt16(setting(SourceSettings::ComPort, "2")))
        SerialPort = *port;
    // The baud rate needs the 32-bit conversion: the default 460800 is far above the int16_t limit
    // of 32767 that suffices for the other numbers here.
    if (const auto baud = toInt32(setting(SourceSettings::BaudRate, "460800")))
        SerialBaudRate = *baud;
    // The dialog has no control for port or baud rate, so the link receives the stored pair here
    // without the operator seeing it.
    setup_.neighbours.setSerialLink(SerialPort, SerialBaudRate);
    if (const auto reset = toInt16(setting(SourceSettings::SendRst, "0")))
        setup_.app.SendRST = *reset;
    chkSendRST.setValue(setup_.app.SendRST);
    SourceIPAddress = setting(SourceSettings::IpAddress, DefaultIpAddress);
    const QStringList boxes = SourceSettings::splitIpAddress(QString::fromStdString(SourceIPAddress));
    // QStringList::value gives an empty string past the end of the list, so an address with fewer
    // than four parts leaves the remaining boxes blank instead of reading out of range.
    for (int i = 0; i < 4; ++i)
        txtIPOctet[std::size_t(i)].setText(boxes.value(i).toStdString());
}

// Derives visibility and enabling from the main setup form: the dialog is editable only while that
// form's test category frame is enabled, and category option 2 means flicker, which hides the
// harmonics frames. It also overrides selections where the setup or the calibration record leaves
// no choice, and Form_Unload later stores those overrides like any other selection.
void AdditionalSetupModel::check_logic()
{
    const SetupFormModel& form = setup_.forms.frmSetup();
    const AppState& app = setup_.app;
    const bool editable = form.fraTestCat.enabled();
    const bool flicker = form.OptTCat.isSelected(2);
    // The simulated card has no calibration record to obey.
    const std::optional<CalibrationFlags> calibration =
        editable && app.SimuMode != 2 ? currentCalibrationFlags(app.TestDb) : std::nullopt;
    lblWarning.setVisible(editable);
    txtWait.setEnabled(editable);
    fraPowerSource.setEnabled(editable);
    fraDataSaving.setEnabled(editable);
    const std::array<Control*, 5> harmonicsFrames{&fraTestLimits, &fraFixedValue, &fraCurChan, &fraSH, &fraFilterTime};
    for (Control* frame : harmonicsFrames)
        frame->setVisible(!flicker);
    optDataSave.option(2).setVisible(!flicker);
    height = flicker ? FlickerHeight : HarmonicsHeight;
    changed();
    // Flicker leaves the enabled state of these frames alone, as they are hidden anyway. For
    // harmonics the general state is set first, so that the special cases below can still disable
    // single frames.
    if (!flicker) {
        for (Control* frame : harmonicsFrames)
            frame->setEnabled(editable);
    }
    if (!flicker && editable) {
        // Fixed reference values apply only when a class is paired with its own tick box: class
        // option 3 with Vsd or RatedPower ticked qualifies, but option 3 with only RatedIfund
        // ticked does not.
        const bool fixedValues = (form.OptTClass.isSelected(2) && form.ticked(F::RatedIfund)) ||
                                 (form.OptTClass.isSelected(3) && form.ticked(F::Vsd)) ||
                                 (form.OptTClass.isSelected(3) && form.ticked(F::RatedPower)) ||
                                 (form.OptTClass.isSelected(0) && form.ticked(F::AirConditioner));
        if (fixedValues) {
            fraFixedValue.setEnabled(true);
            // With a single phase, averaging three phases or using each one separately makes no
            // difference, so choice 0 is forced and both options are disabled while the frame
            // itself stays enabled.
            const bool singlePhase = form.OptLoad.isSelected(0);
            optFixedChoice.option(0).setEnabled(!singlePhase);
            optFixedChoice.option(1).setEnabled(!singlePhase);
            if (singlePhase)
                optFixedChoice.select(0);
        } else {
            // Selecting 0 as well as disabling the frame makes Form_Unload store 0, so a per-phase
            // choice from an earlier setup does not linger unseen.
            optFixedChoice.select(0);
            fraFixedValue.setEnabled(false);
        }
        // The calibration flag serves directly as the option index: 1 forces the low range
        // channels and 3 the high range ones. The frame is then disabled so that the operator
        // cannot pick another range, and the forced index ends up in cur_chan.
        if (calibration && calibration->externalCT > 0) {
            optCurChan.select(calibration->externalCT);
            fraCurChan.setEnabled(false);
        }
    }
    // The raw data choice appears only when the calibration record's flag is above 0; simulation
    // mode 2 or an unreadable table hides it. When the dialog is not editable the record is not
    // read, so the option's visibility is left as it was.
    if (editable)
        optDataSave.option(4).setVisible(calibration && calibration->operParam1 > 0);
}

// Option 0 is the choice without a computer interface, so it disables the controls that need a
// link, as does an index of -1; options 1 to 5 enable them.
void AdditionalSetupModel::optPowerSource_Click(int index)
{
    const bool computerControl = index >= 1;
    for (Control* control : {static_cast<Control*>(&chkDisFront), &cmdView, &cmdVerify, &cmdSetImp})
        control->setEnabled(computerControl);
}

// Applies the interface choice, saves the link settings, asks the link to identify the source and
// reports the outcome. The link settings stay saved even when no source is found.
void AdditionalSetupModel::cmdVerify_Click()
{
    // Only the LAN choice needs an address here. The test comes before the button is disabled, so
    // this early return cannot leave it disabled.
    const bool lan = optPowerSource.isSelected(5);
    if (lan && typedIpAddress().empty()) {
        refuseEntry("IP Address");
        return;
    }
    cmdVerify.setEnabled(false);
    // The option index is not the interface type: options 1 and 2 map to types 1 and 2, but LAN,
    // option 5, maps to type 3. Other options leave the link's type unchanged.
    if (optPowerSource.isSelected(1))
        setup_.neighbours.setInterfaceType(1);
    else if (optPowerSource.isSelected(2))
        setup_.neighbours.setInterfaceType(2);
    else if (lan)
        setup_.neighbours.setInterfaceType(3);
    // This has to follow setInterfaceType, whose result it saves, and precede identifySource,
    // which would otherwise scan with the previous settings.
    storeLinkSettings();
    const SetupFormModel& form = setup_.forms.frmSetup();
    // The source is identified with the main form's voltage and frequency. Voltage options 0 and 1
    // stand for fixed values and anything else takes the typed text; a frequency option other than
    // 0 or 1 gives "400".
    const std::string voltage = form.OptVoltage.isSelected(0)   ? "120"
                                : form.OptVoltage.isSelected(1) ? "230"
                                                                : form.txtVoltage.text();
    const std::string frequency = form.OptFreq.isSelected(0) ? "50" : form.OptFreq.isSelected(1) ? "60" : "400";
    // With no option selected, selected() is -1, and the maximum turns that into 0, the choice
    // without an interface.
    const std::string found =
        setup_.neighbours.identifySource(int16_t(std::max(0, optPowerSource.selected())), voltage, frequency);
    if (!found.empty()) {
        Prompt::instance().message(QStringLiteral("Communication with power source established"),
                                   QString::fromStdString(found + " is found"), PromptButtons::Ok,
                                   PromptIcon::Information);
    } else {
        // A specific problem reported by the link goes in front of the general list of reasons;
        // without one the list stands alone.
        const std::string problem = setup_.neighbours.sourceScanProblem();
        const QString text = problem.empty() ? QString::fromLatin1(NoSourceText)
                                             : QString::fromStdString(problem + "\n\r\n\r" + NoSourceText);
        Prompt::instance().message(QStringLiteral("No computer control of power source"), text, PromptButtons::Ok,
                                   PromptIcon::Warning);
    }
    // The recorded source text below changes only on success, so a failed scan keeps the name
    // found earlier.
    cmdVerify.setEnabled(true);
    // The source link keeps whether the source counts as verified.
    if (!found.empty())
        setup_.state.PowerSourceText = found;
}

void AdditionalSetupModel::cmdEnterValue_Click() { setup_.forms.showFixedValues("Setup"); }

void AdditionalSetupModel::cmdSetImp_Click()
{
    setup_.neighbours.startProgram(oemEdition(setup_.app.defaults.HelpFileName) ? "kalto_config"
                                                                                   : "harlol_config");
}

void AdditionalSetupModel::cmdView_Click() { setup_.neighbours.viewBus(); }

void AdditionalSetupModel::Command2_Click()
{
    if (setup_.helpFileMissing(caption))
        return;
    helpContextId = setup_.forms.frmSetup().OptTCat.isSelected(2) ? 310 : 30;
    setup_.neighbours.showHelp(helpContextId);
}

// Empty when the boxes do not hold four numbers from 0 to 255.
std::string AdditionalSetupModel::typedIpAddress() const
{
    QStringList boxes;
    for (const TextBox& box : txtIPOctet)
        boxes << QString::fromStdString(box.text());
    // The four boxes are joined with dots and checked as one address, so a single blank or
    // out-of-range box makes the whole result empty.
    return ipv4Literal(boxes.join(QLatin1Char('.'))).toStdString();
}

// Stops at the first bad entry, so the operator sees one message at a time. The conversions must
// stay the same as those in Form_Unload, which dereferences their results without testing them
// again. The address is checked whatever power source is selected.
bool AdditionalSetupModel::entriesValid() const
{
    if (!toInt16(txtWait.text())) {
        refuseEntry("Waiting time");
        return false;
    }
    if (!toInt16(txtFixDuration.text())) {
        refuseEntry("Duration to get the fixed values");
        return false;
    }
    if (!toSingle(txtFilterTime.text())) {
        refuseEntry("Time filter duration");
        return false;
    }
    if (typedIpAddress().empty()) {
        refuseEntry("IP Address");
        return false;
    }
    return true;
}

// Returns false when an entry is refused, before anything has been written, so the setup is never
// half updated and the main setup form stays disabled. Otherwise it stores the controls, enables
// the form and the menus, saves the link settings and returns true.
bool AdditionalSetupModel::Form_Unload()
{
    if (!entriesValid())
        return false;
    AppState& app = setup_.app;
    setup_struct& s = app.setup;
    s.Wait_Time = *toInt16(txtWait.text());
    s.Interface_method = selectedOr(optPowerSource, s.Interface_method);
    s.FrontCntrl = int16_t(chkDisFront.value());
    s.save_code = selectedOr(optDataSave, s.save_code);
    s.limit_table = selectedOr(optTestLimits, s.limit_table);
    s.Fix_option = selectedOr(optFixedChoice, s.Fix_option);
    s.cur_chan = selectedOr(optCurChan, s.cur_chan);
    s.ph_correct = selectedOr(optSH, s.ph_correct);
    s.fixed_dura = *toInt16(txtFixDuration.text());
    s.filter_time = *toSingle(txtFilterTime.text());
    // The setup form may already be unloaded when this dialog closes, so it is touched only while
    // loaded.
    if (setup_.forms.setupFormLoaded()) {
        SetupFormModel& form = setup_.forms.frmSetup();
        form.formEnabled = true;
        form.changed();
    }
    setup_.neighbours.setMenuEnabled("mnuSaveSetup", true);
    // Only option 0 disables this menu; having no selection at all leaves it enabled.
    setup_.neighbours.setMenuEnabled("mnuPower", !optPowerSource.isSelected(0));
    storeLinkSettings();
    return true;
}

// The link settings as the dialog shows them into the settings store, where
// the link reads them; an address that is not four numbers keeps the one
// stored.
void AdditionalSetupModel::storeLinkSettings()
{
    AppState& app = setup_.app;
    SerialHandshake = int16_t(chkHandShake.value());
    app.SendRST = int16_t(chkSendRST.value());
    // An empty address gets this far only from verifying a source other than LAN, since
    // Form_Unload and the LAN check both refuse it beforehand.
    if (const std::string typed = typedIpAddress(); !typed.empty())
        SourceIPAddress = typed;
    setup_.neighbours.serialLink(SerialPort, SerialBaudRate);

    // The type comes from the link and not from the selected option, so closing the dialog without
    // verifying saves the type the link already had.
    SourceSettings::save(SourceSettings::InterfaceBus, QString::number(setup_.neighbours.InterfaceType()));
    SourceSettings::save(SourceSettings::Handshake, QString::number(SerialHandshake));
    SourceSettings::save(SourceSettings::ComPort, QString::number(SerialPort));
    SourceSettings::save(SourceSettings::BaudRate, QString::number(SerialBaudRate));
    SourceSettings::save(SourceSettings::IpAddress, QString::fromStdString(SourceIPAddress));
    SourceSettings::save(SourceSettings::IpPort, QStringLiteral("5025"));
    SourceSettings::save(SourceSettings::SendRst, QString::number(app.SendRST));
    // The link is notified last, when every setting has been saved, so that it does not pick up a
    // mixture of old and new values.
    setup_.neighbours.linkSettingsChanged();
}

} // namespace harlo
