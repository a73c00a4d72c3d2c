/*
 * Checks the exact driver calls that reach each family of data card when its relay line is raised
 * or lowered, and that a setup without a card makes no call. A parameterised fixture joins one
 * simulated card, its state and a relay object, then moves the line through the source control
 * facade, as a real test run would. The recorded calls are compared with one log for on and one
 * for off, and the level of the simulated line is read back as a second proof.
 */
#include "CardRelayLine.h"
#include "ChannelCoding.h"
#include "Database.h"
#include "LinkFixture.h"
#include "SimulatedCards.h"
#include "clsSourceControl.h"

#include <cstring>

namespace harlo {
namespace {

using Log = std::vector<std::string>;

// The relay line through the facade, on the simulated card of each family,
// for a flicker test (on) and then a harmonics test (off).
struct FamilyCase {
    const char* family;
    SimFamily simFamily;
    int32_t cardCode;
    Log on;
    Log off;
};

void PrintTo(const FamilyCase& c, std::ostream* out) { *out << c.family; }

class RelayPerFamily : public testing::LinkFixture, public ::testing::WithParamInterface<FamilyCase> {
protected:
    RelayPerFamily()
    {
        std::memset(&setup, 0, sizeof setup);
        SimCardConfig config;
        config.family = GetParam().simFamily;
        SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(), clock);
        // The relay and AD members are already built when this body runs, with all drivers absent.
        // They have to see this later assignment, or no call would reach the card.
        drivers = cards.drivers;
        card = cards.card;
        state.CardCode = GetParam().cardCode;
        state.NiDevice = 1;
        state.ExacqBoard = 1;
        state.DaqmxDevice = "Dev1";
        // What the card detection leaves: the NI-DAQ line set as an output.
        if (GetParam().simFamily == SimFamily::NiDaq)
            drivers.nidaq->DIG_Line_Config(1, 0, 2, 1);
        // Drops the line setup made just above, so that the first log holds only what the relay
        // itself calls.
        card->clearCalls();
    }

    // Runs one test category through a fresh facade and returns the card calls it caused. The log
    // is emptied on the way out, so the next category returns its own calls alone.
    Log relayFor(int16_t testCategory)
    {
        setup.test_cat = testCategory;
        SourceState sourceState;
        SourceControlPanel panel(link, sourceState);
        SourceControlInputs inputs;
        inputs.setup = &setup; // no computer interface: only the relay moves
        inputs.relay = &relay;
        clsSourceControl facade(panel, sourceState, link, inputs);
        facade.check_source();
        float r = 0;
        float x = 0;
        facade.set_source_impedence(r, x);
        Log calls = card->calls().entries();
        card->clearCalls();
        return calls;
    }

    // The order of these members matters: ad is built from drivers, state and database, and relay
    // from ad as well.
    setup_struct setup {};
    CardDrivers drivers = CardDrivers::allAbsent();
    std::shared_ptr<SimCard> card;
    CardState state;
    db::Database database {folder.path() / "test_summary.db", db::DatabaseKind::Test};
    AD ad {drivers, state, database};
    CardRelayLine relay {drivers, state, ad};
};

TEST_P(RelayPerFamily, OnForFlickerOffForHarmonics)
{
    EXPECT_EQ(relayFor(HARLO_TEST_FLICKER), GetParam().on);
    EXPECT_EQ(card->relayLine(), 1);
    // Runs second on purpose: the line is at 1 from the flicker step, so reading 0 afterwards
    // proves that it was lowered.
    EXPECT_EQ(relayFor(HARLO_TEST_HARMONICS), GetParam().off);
    EXPECT_EQ(card->relayLine(), 0);
}

// The eight lines in one short-lived task (each task gets the next handle).
Log daqmxWrite(int task)
{
    // The expected texts for on and off differ only in the task handle, 1 and then 2. The level
    // itself is therefore proved by relayLine() in the test, not by this log.
    const std::string t = std::to_string(task);
    return {"DAQmxResetDevice(\"Dev1\")",
            "DAQmxCreateTask(\"\")",
            "DAQmxCreateDOChan(" + t + ", \"Dev1/port0/line0:7\", \"\", 1)",
            "DAQmxStartTask(" + t + ")",
            "DAQmxWriteDigitalLines(" + t + ", 1, true, 10, 0, [9])",
            "DAQmxStopTask(" + t + ")",
            "DAQmxClearTask(" + t + ")"};
}

INSTANTIATE_TEST_SUITE_P(
    Facade, RelayPerFamily,
    ::testing::Values(FamilyCase {"DATAQ", SimFamily::Dataq, DataqCard, {"di_open()", "di_digout(4)", "di_close()"},
                                  {"di_open()", "di_digout(0)", "di_close()"}},
                      FamilyCase {"NI-DAQ", SimFamily::NiDaq, NiDaqCard, {"DIG_Out_Line(1, 0, 2, 1)"},
                                  {"DIG_Out_Line(1, 0, 2, 0)"}},
                      FamilyCase {"Exacq", SimFamily::Exacq, ExacqCard,
                                  {"XDA_Dout_Config(1, 0, -1, 0)", "XDA_Dout_Write(1, 0, 2, 1)"},
                                  {"XDA_Dout_Config(1, 0, -1, 0)", "XDA_Dout_Write(1, 0, 2, 0)"}},
                      FamilyCase {"NI-DAQmx", SimFamily::Daqmx, DaqmxCard, daqmxWrite(1), daqmxWrite(2)}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) {
        // GoogleTest accepts no hyphen in a test name, so "NI-DAQ" becomes "NIDAQ".
        std::string name = info.param.family;
        std::erase(name, '-');
        return name;
    });

TEST(CardRelayLine, NoCardNoCall)
{
    CardDrivers drivers = CardDrivers::allAbsent();
    CardState state; // no card: every absent driver would throw if called
    testing::TempFolder folder;
    db::Database database(folder.path() / "test_summary.db", db::DatabaseKind::Test);
    AD ad(drivers, state, database);
    CardRelayLine relay(drivers, state, ad);
    EXPECT_NO_THROW(relay.setLevel(1));
}

} // namespace
} // namespace harlo
