/*
 * Settles whether a test has the AC source under computer control and then switches its power,
 * locks its front panel and sets its impedance. check_source has to run first: it fills
 * source_name, and an empty name counts as available just like a real one. Once the name is
 * NotAvailable, the other calls leave the source alone, though the relay is still driven. The
 * identification is kept in the shared state, so an object made for a later test can skip the
 * search.
 */
#include "clsSourceControl.h"

#include "CalibrationFields.h"
#include "Database.h"
#include "Prompt.h"
#include "Recordset.h"
#include "SourceNumbers.h"

namespace harlo {
namespace {

constexpr int16_t FlickerTest = HARLO_TEST_FLICKER;

// Compared with the setup's System_code in set_source_impedence, so the numbers have to stay as
// they are.
enum SetUp : int16_t { NoImpedanceControl = 0, ExternalNetwork = 1, NetworkInAnalyser = 2, ProgrammableSource = 3,
                       SecondFamilySource = 4 };

const QString noControlText = QStringLiteral("No source control was established.  This may be due to the following "
                                             "reasons:\n\r   -Non Norvale or Tovik Power source is used.\n\r   -Wrong "
                                             "choice of computer interface method was selected.\n\r   -Computer "
                                             "interface cable is loose.");

} // namespace

const QString clsSourceControl::NotAvailable = QStringLiteral("Not available");

float readImpedValueFromTestDatabase()
{
    db::Database database(db::Database::testDatabaseFile(), db::DatabaseKind::Test);
    float value = 0;
    {
        db::Recordset calibration(database, db::Source::Calibration);
        calibration.moveLast();
        value = calibration.single(db::calibration_field::TovikZ);
    }
    return value;
}

clsSourceControl::clsSourceControl(SourceControlPanel& panel, SourceState& state, SourceLink& link,
                                   SourceControlInputs inputs)
    : panel_(panel), state_(state), link_(link), inputs_(std::move(inputs))
{
    // A reader given by the caller replaces the database access; without one the test database is
    // read.
    if (!inputs_.readImpedValue)
        inputs_.readImpedValue = readImpedValueFromTestDatabase;
}

// Methods 1 and 2 set both the panel's option and the link type. Methods 3 and 4 set the option
// only and leave the link type as it was, and 5 sets the link type only.
void clsSourceControl::chooseInterface()
{
    const int16_t method = inputs_.setup->Interface_method;
    state_.SourceChoice = method;
    switch (method) {
    case 1:
        panel_.controls.optInterface = SourceControlPanel::OptionRs232;
        link_.InterfaceType = SourceLink::Serial;
        break;
    case 2:
        panel_.controls.optInterface = SourceControlPanel::OptionIeee488;
        link_.InterfaceType = SourceLink::Gpib;
        break;
    case 3: panel_.controls.optInterface = SourceControlPanel::OptionRs232; break;
    case 4: panel_.controls.optInterface = SourceControlPanel::OptionIeee488; break;
    case 5: link_.InterfaceType = SourceLink::Lan; break;
    default: break;
    }
}

// Identifies the source, or reuses an earlier identification, then programs it, and asks the
// operator after each failure until it works or the answer is not Yes. The panel's nominal fields
// are filled before the loop, ahead of identification and programming.
int32_t clsSourceControl::check_source()
{
    setup_struct& setup = *inputs_.setup;
    if (setup.Interface_method < 1) {
        source_name = NotAvailable;
        return 0;
    }
    chooseInterface();
    panel_.controls.txtNom[0] = SourceNumbers::shortest(inputs_.SourceVoltage);
    panel_.controls.txtNom[1] = SourceNumbers::shortest(inputs_.SourceFrequency);
    panel_.controls.txtNom[2] = SourceNumbers::shortest(inputs_.CurrentLimit);
    state_.SystemCode = setup.cal.System_code;

    for (;;) {
        // A source identified on a link that has gone since is looked for again.
        if (state_.SourceIdentified && !link_.LinkLost) {
            source_name = state_.PowerSourceName;
        } else {
            panel_.setVisible(true);
            source_name = panel_.qv_identify();
            panel_.setVisible(false);
        }
        if (!source_name.isEmpty()) {
            state_.SourceIdentified = true;
            state_.PowerSourceName = source_name;
            state_.PowerIsOn = true;
            // Runs for a reused identification too, since the nominal values may differ from those
            // of the test before.
            panel_.qv_program();
            return setup.Interface_method;
        }
        const QString question = QStringLiteral("Do you want to try again?");
        // The scan's cause, when it knows one, comes with the question.
        const QString text =
            state_.ScanProblem.isEmpty() ? question : state_.ScanProblem + QStringLiteral("\r\n\r\n") + question;
        const PromptAnswer again = Prompt::instance().message(QStringLiteral("Communication with power source failure"),
                                                              text, PromptButtons::YesNo);
        // Cleared on each failed try, whatever the answer; a later success sets it again.
        state_.PowerIsOn = false;
        if (again != PromptAnswer::Yes)
            break;
    }
    Prompt::instance().message(QStringLiteral("No computer control of power source"), noControlText,
                               PromptButtons::Ok, PromptIcon::Warning);
    // Giving up also changes the caller's setup: with the method at 0, the next check_source on it
    // returns at once without a search or a question.
    source_name = NotAvailable;
    setup.Interface_method = 0;
    return 0;
}

// `on` has to be True (-1) to count as switching on. Any other value, 1 included, is passed to the
// panel unchanged but returns -1.
int16_t clsSourceControl::turn_power_on(int16_t on)
{
    if (!available())
        return 0;
    panel_.qv_power_on(on);
    return on == True ? 1 : -1;
}

int16_t clsSourceControl::check_power_on()
{
    if (!available())
        return 0;
    return panel_.qv_power_on_check() ? 1 : -1;
}

void clsSourceControl::set_front_panel(int16_t lock)
{
    if (available())
        panel_.qv_SetFrontPanel(inputs_.setup->Interface_method, lock);
}

// Does nothing when no relay was given.
void clsSourceControl::setRelay(int level)
{
    if (inputs_.relay)
        inputs_.relay->setLevel(level);
}

// Picks the impedance pair for the test, or 0 and 0 when none applies. The index is 0 for flicker
// with Limit_Type 0 and 1 otherwise, plus 4 for load types 1 and 2. Flicker with Limit_Type 0 and
// load type 2 gives 0 + 4 = 4; a harmonic test with Limit_Type 1 and load type 0 gives 1.
void clsSourceControl::choosePair(float& resistance, float& reactance) const
{
    const setup_struct& setup = *inputs_.setup;
    resistance = 0;
    reactance = 0;
    const bool flicker = setup.test_cat == FlickerTest;
    const bool european = setup.Limit_Type == 0;
    // Outside flicker a pair is used only when Limit_Type is not 0 and HarmImpIncl is set. Flicker
    // does not look at HarmImpIncl.
    if (!flicker && (european || !inputs_.HarmImpIncl))
        return;
    const bool threePhase = setup.load_type == 1 || setup.load_type == 2;
    const int pair = (flicker && european ? 0 : 1) + (threePhase ? 4 : 0);
    resistance = setup.cal.Imp_pair[pair].R;
    reactance = setup.cal.Imp_pair[pair].L;
}

void clsSourceControl::readImpedValue() { imped_value = inputs_.readImpedValue(); }

// Sends imped_value with the output switched off, so readImpedValue has to come first.
void clsSourceControl::impedanceSequence()
{
    // The state is asked before OUTP OFF, because only then does the reply show whether the output
    // was on and has to come back on at the end.
    link_.SendSourceCommand(QStringLiteral("outp?"), 0);
    const QString output = link_.ReadSourceReply();
    link_.SendSourceCommand(QStringLiteral("OUTP OFF"), link_.RS232Delay);
    link_.SendSourceCommand(QStringLiteral("IMPED:STATE ON"), link_.RS232Delay);
    link_.SendSourceCommand(QStringLiteral("IMPED ") + SourceNumbers::forCommand(imped_value), link_.RS232Delay);
    if (output.contains(QLatin1String("ON")) || output.contains(QLatin1Char('1')))
        link_.SendSourceCommand(QStringLiteral("OUTP ON"), link_.RS232Delay);
}

int16_t clsSourceControl::set_source_impedence(float& resistance, float& reactance)
{
    const setup_struct& setup = *inputs_.setup;
    const bool flicker = setup.test_cat == FlickerTest;
    // The relay is set before the check for a source, so the card's line follows the kind of test
    // even without computer control. In that case `resistance` and `reactance` keep the caller's
    // values.
    setRelay(flicker ? 1 : 0);
    if (!available())
        return 0;
    choosePair(resistance, reactance);

    // Where a case both sets the impedance and switches the ALC off for flicker, the impedance
    // goes first. ProgrammableSource is the only case that passes 0 as the last argument of
    // qv_SetImpedance; the others pass 1.
    switch (setup.cal.System_code) {
    case NoImpedanceControl:
        if (flicker)
            panel_.qv_SetALCOff();
        break;
    case ExternalNetwork:
        panel_.qv_SetLUMET(flicker ? 1 : 0);
        panel_.qv_SetImpedance(resistance, reactance, 1);
        if (flicker)
            panel_.qv_SetALCOff();
        break;
    case NetworkInAnalyser:
        // For a model outside group A the pair is still handed back to the caller, but not sent to
        // the source.
        if (SourceIdentification::IsModelGroupA(state_.ModelIndex))
            panel_.qv_SetImpedance(resistance, reactance, 1);
        if (flicker)
            panel_.qv_SetALCOff();
        setRelay(flicker ? 1 : 0);
        break;
    case ProgrammableSource:
        panel_.qv_SetImpedance(resistance, reactance, 0);
        if (flicker)
            panel_.qv_SetALCOff();
        break;
    case SecondFamilySource:
        // This family gets the single value from the calibration record; the chosen pair is only
        // returned to the caller.
        readImpedValue();
        if (flicker)
            panel_.qv_SetALCOff();
        // Flicker runs the sequence for Limit_Type 0 and 1, other tests for anything but 0. So
        // Limit_Type 2 sends no impedance in a flicker test but does in a harmonic one.
        if (flicker ? setup.Limit_Type == 0 || setup.Limit_Type == 1 : setup.Limit_Type != 0)
            impedanceSequence();
        break;
    default: break;
    }
    return 0;
}

} // namespace harlo
