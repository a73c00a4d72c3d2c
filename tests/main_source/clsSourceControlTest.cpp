/*
 * Drives clsSourceControl from finding the source to setting its impedance, and checks what
 * reaches the simulated source, the relay and the operator. A test fills in the set-up, builds an
 * object with make() and calls check_source() first where a source is wanted, since the later
 * calls depend on its outcome. That outcome is kept in the shared state, link and set-up, so an
 * object built later carries on from it. The impedance cases are one table run through a single
 * parameterised test.
 */
#include "SourceFixture.h"
#include "clsSourceControl.h"

#include <cstring>

namespace harlo {
namespace {

// Keeps every level in order, repeats included, so that {1, 1} can be told from {1}.
class RecordingRelay final : public ImpedanceRelay {
public:
    void setLevel(int level) override { levels.push_back(level); }
    std::vector<int> levels;
};

class Facade : public testing::SourceFixture {
protected:
    Facade()
    {
        std::memset(&setup, 0, sizeof setup);
        setup.Interface_method = 2;
        // Each pair gets values of its own, so the result alone tells which pair was taken: 0.5
        // and 0.05 can come only from pair 4.
        for (int pair = 0; pair < 8; ++pair) {
            setup.cal.Imp_pair[pair].R = 0.1f * float(pair + 1); // pair i: R = (i + 1) / 10
            setup.cal.Imp_pair[pair].L = 0.01f * float(pair + 1);
        }
        // Starts with no interface and no source found, so a test that sees GPIB afterwards knows
        // that check_source() chose it.
        link.InterfaceType = SourceLink::NoInterface;
        state.SourceFound = false;
    }

    // The set-up is handed over as a pointer, so changes made by the object come back to the test.
    // The harmonics flag is assigned from the member during this call, so a test must set it
    // beforehand.
    clsSourceControl make()
    {
        SourceControlInputs inputs;
        inputs.setup = &setup;
        inputs.SourceVoltage = 230;
        inputs.SourceFrequency = 50;
        inputs.CurrentLimit = 10;
        inputs.HarmImpIncl = harmImpIncl;
        inputs.relay = &relay;
        // Counts the reads, so a test can show that the value was asked for just once; 0.5 goes
        // out as "IMPED  .5".
        inputs.readImpedValue = [this] {
            ++impedReads;
            return 0.5f;
        };
        return clsSourceControl(panel, state, link, inputs);
    }

    setup_struct setup {};
    bool harmImpIncl = false;
    RecordingRelay relay;
    int impedReads = 0;
};

TEST_F(Facade, NoComputerInterfaceMeansNoSourceButTheRelayStillMoves)
{
    setup.Interface_method = 0;
    setup.test_cat = HARLO_TEST_FLICKER;
    setup.cal.System_code = 3;
    clsSourceControl facade = make();
    EXPECT_EQ(facade.check_source(), 0);
    EXPECT_EQ(facade.source_name, "Not available");
    EXPECT_EQ(facade.turn_power_on(clsSourceControl::True), 0);
    EXPECT_EQ(facade.check_power_on(), 0);
    facade.set_front_panel(1);
    // No pair holds a negative value, so -1 surviving the call proves that nothing was written.
    float r = -1;
    float x = -1;
    EXPECT_EQ(facade.set_source_impedence(r, x), 0);
    EXPECT_EQ(r, -1) << "left as they were";
    EXPECT_EQ(relay.levels, std::vector<int> {1});
    EXPECT_TRUE(received().isEmpty());
    EXPECT_TRUE(bus.calls().empty());
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(Facade, IdentifiesThenProgramsTheNominalOutput)
{
    clsSourceControl facade = make();
    EXPECT_EQ(facade.check_source(), 2);
    EXPECT_EQ(link.InterfaceType, SourceLink::Gpib);
    EXPECT_EQ(panel.controls.optInterface, SourceControlPanel::OptionIeee488);
    EXPECT_EQ(panel.controls.txtNom, (std::array<QString, 3> {"230", "50", "10"}));
    EXPECT_EQ(facade.source_name, "NORVALE,SIM-G100,SN10042,2.01");
    EXPECT_TRUE(state.SourceIdentified);
    EXPECT_TRUE(state.PowerIsOn);
    EXPECT_EQ(state.PowerSourceName, facade.source_name);
    EXPECT_EQ(source().state().phases[0].voltage, 230);
    EXPECT_EQ(source().state().frequency, 50);
    EXPECT_FALSE(panel.controls.visible) << "shown for the scan, hidden after it";

    // The next test set-up: no identification, the nominal values again.
    const size_t from = mark();
    // A new object on the same state and link: the identification is remembered there, so the name
    // comes from the state without another "*idn?".
    clsSourceControl next = make();
    EXPECT_EQ(next.check_source(), 2);
    EXPECT_EQ(next.source_name, state.PowerSourceName);
    EXPECT_FALSE(received(from).contains("*idn?"));
    // The spacing is compared exactly: the nominal voltage is sent with two blanks before 230, the
    // impedance sequence below sends it with one.
    EXPECT_TRUE(received(from).contains("inst:coup all;:volt:ac  230"));
}

TEST_F(Facade, SourceOnALinkThatWentIsIdentifiedAgain)
{
    // The object made here is gone after this line; only the state and the link carry the
    // identification on.
    ASSERT_EQ(make().check_source(), 2);
    link.LinkLost = true; // lost in the last test, or closed for a new address
    const size_t from = mark();
    clsSourceControl next = make();
    EXPECT_EQ(next.check_source(), 2);
    EXPECT_TRUE(received(from).contains("*idn?"));
    EXPECT_FALSE(link.LinkLost) << "the scan opened the link again";
}

TEST_F(Facade, GivingUpAfterThreeRetriesLeavesNoComputerControl)
{
    // Empties the one address that had an instrument, so every scan comes back with nothing.
    bus.attach(5, nullptr);
    // One scan comes before the first question and each Yes adds another, so three Yes and a No
    // make 4 scans and 4 questions. The Ok closes the warning after them, the fifth box.
    for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::No})
        prompt->answer(answer);
    prompt->answer(PromptAnswer::Ok);
    clsSourceControl facade = make();
    EXPECT_EQ(facade.check_source(), 0);
    // Giving up changes the caller's set-up from 2 to 0, which is why turning the power on below
    // returns 0 without another box.
    EXPECT_EQ(setup.Interface_method, 0);
    EXPECT_FALSE(state.PowerIsOn);
    EXPECT_EQ(facade.source_name, "Not available");
    ASSERT_EQ(prompt->records().size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(prompt->records()[i].title, "Communication with power source failure");
        EXPECT_EQ(prompt->records()[i].text,
                  "No source answered at GPIB addresses 1 to 31.\r\n\r\nDo you want to try again?");
        EXPECT_EQ(prompt->records()[i].buttons, PromptButtons::YesNo);
    }
    EXPECT_EQ(prompt->records()[4].title, "No computer control of power source");
    EXPECT_EQ(prompt->records()[4].text,
              "No source control was established.  This may be due to the following reasons:\n\r"
              "   -Non Norvale or Tovik Power source is used.\n\r"
              "   -Wrong choice of computer interface method was selected.\n\r"
              "   -Computer interface cable is loose.");
    EXPECT_EQ(prompt->records()[4].icon, PromptIcon::Warning);
    int scans = 0;
    // Each scan clears the interface once, so these calls count the scans.
    for (const auto& call : bus.calls())
        scans += call.text == "SendIFC 0";
    EXPECT_EQ(scans, 4);
    EXPECT_EQ(facade.turn_power_on(clsSourceControl::True), 0);
}

// A source whose model is not in the model table is not taken for one
// under control: the operator reads which model, where, and may try again;
// after No the test goes on without computer control, and nothing more is
// asked of the source (nor said of it).
TEST_F(Facade, SourceWhoseModelIsNotInTheTableIsToldAndLeftOutOfControl)
{
    // The instrument does answer, but with a model the table lacks, so the question names address
    // 5 and the model instead of saying that no source answered.
    play({"model=SIM-X999"}, 0);
    prompt->answer(PromptAnswer::No);
    prompt->answer(PromptAnswer::Ok);
    clsSourceControl facade = make();
    EXPECT_EQ(facade.check_source(), 0);
    EXPECT_EQ(setup.Interface_method, 0);
    EXPECT_EQ(facade.source_name, "Not available");
    EXPECT_FALSE(state.SourceIdentified);
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "Communication with power source failure");
    EXPECT_EQ(prompt->records()[0].text, "The source at GPIB address 5 did not identify itself:\n\rE1001\n\r"
                                         "The model \"SIM-X999\" is not in the model table.\r\n\r\n"
                                         "Do you want to try again?");
    EXPECT_EQ(prompt->records()[1].title, "No computer control of power source");
    const size_t from = mark();
    EXPECT_EQ(facade.check_power_on(), 0);
    EXPECT_EQ(facade.turn_power_on(clsSourceControl::True), 0);
    EXPECT_TRUE(received(from).isEmpty());
    EXPECT_EQ(prompt->records().size(), 2u);
    EXPECT_FALSE(link.LinkLost);
}

// The results have three values: 1 for on, -1 for off, and 0, seen in the tests without control,
// when there is no source to ask.
TEST_F(Facade, OutputOnOffAndFrontPanel)
{
    clsSourceControl facade = make();
    facade.check_source();
    EXPECT_EQ(facade.turn_power_on(clsSourceControl::True), 1);
    EXPECT_EQ(facade.check_power_on(), 1);
    EXPECT_EQ(facade.turn_power_on(0), -1);
    EXPECT_EQ(facade.check_power_on(), -1);
    facade.set_front_panel(1);
    EXPECT_TRUE(bus.isRemote(5));
    facade.set_front_panel(0);
    EXPECT_FALSE(bus.isRemote(5));
}

// Each impedance set-up for each kind of test: what the source receives and
// where the relay line goes.
struct ImpedanceCase {
    const char* what;
    int16_t systemCode;
    int16_t testCat;
    int16_t limitType;
    int16_t loadType;
    bool includeForHarmonics;
    int16_t model;
    // Exact commands in order, counted from after the scan. In the cases with a set-up from 0 to
    // 4, flicker sends "VOLT:ALC OFF" and harmonics doesn't; set-up 7 sends nothing.
    QStringList sent;
    // Flicker moves the line to 1 and harmonics to 0. The analyser network sets the level twice,
    // hence {1, 1} and {0, 0}.
    std::vector<int> relay;
    // The pair follows from two fields: 0 for limit type 0 and 1 for the others, plus 4 when the
    // load type isn't 0. Limit type 2 with load type 2 is pair 5, so 0.6 and 0.06. Harmonics cases
    // without the include flag expect 0 for both.
    float r;
    float x;
};

// GoogleTest finds this by the argument's type and prints the description for a failing case;
// without it the struct would be shown as raw bytes.
void PrintTo(const ImpedanceCase& c, std::ostream* out) { *out << c.what; }

class ImpedanceSetUp : public Facade, public ::testing::WithParamInterface<ImpedanceCase> {};

TEST_P(ImpedanceSetUp, CommandsRelayAndPair)
{
    const ImpedanceCase& c = GetParam();
    setup.cal.System_code = c.systemCode;
    setup.test_cat = c.testCat;
    setup.Limit_Type = c.limitType;
    setup.load_type = c.loadType;
    harmImpIncl = c.includeForHarmonics;
    clsSourceControl facade = make();
    ASSERT_EQ(facade.check_source(), 2);
    // Set after the scan, which would otherwise have the last word on the model. The table can so
    // ask for model 16 while the same simulated source answers.
    state.ModelIndex = c.model;
    state.ModelName = "SIM-G100";
    const size_t from = mark();
    // Starts at -1 so that a case expecting 0 proves that zeros were written, unlike a run without
    // computer control, which leaves both alone.
    float r = -1;
    float x = -1;
    EXPECT_EQ(facade.set_source_impedence(r, x), 0);
    EXPECT_EQ(received(from), c.sent);
    EXPECT_EQ(relay.levels, c.relay);
    // Compared with a small tolerance, because 0.1f times 6 need not be the same float as 0.6f.
    EXPECT_FLOAT_EQ(r, c.r);
    EXPECT_FLOAT_EQ(x, c.x);
}

constexpr int16_t Flicker = HARLO_TEST_FLICKER;
constexpr int16_t Harmonics = HARLO_TEST_HARMONICS;

// The names are built from the index because GoogleTest allows only letters, digits and
// underscores in them, which the descriptions don't keep to. Inserting a case therefore renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Facade, ImpedanceSetUp,
    ::testing::Values(
        ImpedanceCase {"no control, flicker", 0, Flicker, 0, 0, false, 1, {"VOLT:ALC OFF"}, {1}, 0.1f, 0.01f},
        ImpedanceCase {"no control, harmonics", 0, Harmonics, 0, 0, false, 1, {}, {0}, 0, 0},
        ImpedanceCase {"network, flicker, European, delta: pair 4",
                       1, Flicker, 0, 1, false, 1,
                       {"outp:lumet eng", "inst:coup all;:volt:ac 230", "outp:imp off", "VOLT:ALC OFF"}, {1}, 0.5f,
                       0.05f},
        ImpedanceCase {"network, harmonics, Japanese, included: pair 1",
                       1, Harmonics, 1, 0, true, 1, {"outp:lumet byp", "inst:coup all;:volt:ac 230", "outp:imp off"},
                       {0}, 0.2f, 0.02f},
        ImpedanceCase {"analyser network, flicker, group A", 2, Flicker, 0, 0, false, 16,
                       {"outp:imp off", "VOLT:ALC OFF"}, {1, 1}, 0.1f, 0.01f},
        ImpedanceCase {"analyser network, harmonics, other model", 2, Harmonics, 2, 2, true, 1, {}, {0, 0}, 0.6f,
                       0.06f},
        ImpedanceCase {"programmable, flicker, American: pair 1", 3, Flicker, 2, 0, false, 1,
                       {"outp:imp on", "outp:imp:real 0.2", "outp:imp:reac 0.02", "VOLT:ALC OFF"}, {1}, 0.2f, 0.02f},
        ImpedanceCase {"programmable, harmonics, Japanese, not included", 3, Harmonics, 1, 0, false, 1,
                       {"outp:imp off"}, {0}, 0, 0},
        ImpedanceCase {"second family, harmonics, European: only the value is read", 4, Harmonics, 0, 0, false, 1, {},
                       {0}, 0, 0},
        ImpedanceCase {"second family, flicker, Japanese, output off", 4, Flicker, 1, 0, false, 1,
                       {"VOLT:ALC OFF", "outp?", "OUTP OFF", "IMPED:STATE ON", "IMPED  .5"}, {1}, 0.2f, 0.02f},
        ImpedanceCase {"second family, flicker, customised: no sequence", 4, Flicker, 3, 2, false, 1, {"VOLT:ALC OFF"},
                       {1}, 0.6f, 0.06f},
        ImpedanceCase {"set-up outside 0 to 4", 7, Flicker, 0, 0, false, 1, {}, {1}, 0.1f, 0.01f}),
    [](const ::testing::TestParamInfo<ImpedanceCase>& info) { return "case" + std::to_string(info.index); });

// The reply to "outp?" decides how the sequence ends. Here the output is on, so "OUTP ON" follows
// the impedance value; the table's case with the output off stops before it.
TEST_F(Facade, SecondFamilySequenceTurnsAnOutputThatWasOnBackOn)
{
    setup.cal.System_code = 4;
    setup.test_cat = Harmonics;
    setup.Limit_Type = 1;
    clsSourceControl facade = make();
    facade.check_source();
    // Switches the output on at the source itself, past the object under test, which can learn of
    // it only by asking. The mark comes afterwards, so this command can't be among those compared.
    source().execute("outp 1");
    const size_t from = mark();
    float r = 0;
    float x = 0;
    facade.set_source_impedence(r, x);
    EXPECT_EQ(received(from), (QStringList {"outp?", "OUTP OFF", "IMPED:STATE ON", "IMPED  .5", "OUTP ON"}));
    EXPECT_EQ(impedReads, 1);
    EXPECT_EQ(source().state().impedValue, 0.5);
    EXPECT_TRUE(source().state().impedState);
}

} // namespace
} // namespace harlo
