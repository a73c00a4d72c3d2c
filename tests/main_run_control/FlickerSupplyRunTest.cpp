// A flicker test on a supply outside the limit set's targets, on the
// simulated card in virtual time: the analysis fails every window of it,
// whatever the flicker values, and the note kept beside the verdict says so,
// with what the supply was and what it should have been.

#include "LiveRunFixture.h"
#include "LimitFields.h"
#include "NumberText.h"

#include <regex>
#include <string>

namespace harlo::testing {
namespace {

// The limit set's frequency target, narrowed from its 0.25 Hz, so that a
// supply off its frequency still passes the program's check of the supply
// as the test starts (within 0.1 Hz).
constexpr float NarrowFrequencyLimit = 0.05f;

struct SupplyCase {
    const char* name;
    double volts;
    double hertz;
    int16_t loadType;
    float frequencyLimit; // 0: the limit set's own
    // What the note says after its count of windows, phase by phase
    // ("below", "above"); empty without a note.
    const char* quantity;
    const char* side;
    const char* target;
    bool printed; // the verdicts' printed line checked too
};

void PrintTo(const SupplyCase& c, std::ostream* out) { *out << c.name; }

// The seeded limit set: 230 V within 4.6 V and 50 Hz within 0.25 Hz.
const SupplyCase SupplyCases[] = {
    {"OnTarget", 230.0, 50.0, 0, 0.0f, "", "", "", true},
    {"VoltageBelow", 224.0, 50.0, 0, 0.0f, "voltage", "below", "230 V +/- 4.6 V", true},
    {"VoltageAbove", 235.5, 50.0, 0, 0.0f, "voltage", "above", "230 V +/- 4.6 V", false},
    {"ThreePhasesBelow", 224.0, 50.0, 2, 0.0f, "voltage", "below", "230 V +/- 4.6 V", false},
    {"FrequencyAbove", 230.0, 50.08, 0, NarrowFrequencyLimit, "frequency", "above", "50 Hz +/- 0.05 Hz", false},
};

class FlickerSupplyRunTest : public LiveRunTest, public ::testing::WithParamInterface<SupplyCase> {
protected:
    void writeSimCard() override
    {
        writeSimCardSignal("frequency = " + formatGeneral(GetParam().hertz) + "\nvoltage = " +
                           formatGeneral(GetParam().volts) + "\ncurrent = 5\n");
    }
    void narrowFrequencyLimit(float hertz)
    {
        db::Recordset limits(*database, db::Source::StandardLimits);
        limits.moveLast();
        limits.edit();
        limits.setValue(db::limits::field::FrequencyLimit, hertz);
        limits.update();
    }
    // The mean of each phase's windows as the note gives it, in its order.
    static std::vector<std::string> meansIn(const std::string& note)
    {
        static const std::regex mean("at a mean of ([0-9.]+) ");
        std::vector<std::string> means;
        for (std::sregex_iterator it(note.begin(), note.end(), mean), end; it != end; ++it)
            means.push_back((*it)[1]);
        return means;
    }
};

// A test of 0.2 minutes: the flickermeter settles first, then the test
// judges 12 windows of a second; too short for a Pst. The verdicts that
// ./run.sh prints at its end carry the note.
TEST_P(FlickerSupplyRunTest, AFlickerTestFailedByItsSupplySaysSo)
{
    const SupplyCase& c = GetParam();
    if (c.frequencyLimit > 0.0f)
        narrowFrequencyLimit(c.frequencyLimit);
    acceptSetup(2, 0.2f, 0, [&](setup_struct& setup) { setup.load_type = c.loadType; });
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);

    const int32_t judged = run->records().stats_f.window_no;
    ASSERT_EQ(judged, 12) << "the windows the test judged";
    const std::string noPst = "No Pst evaluated: the test was shorter than 10 minutes.";
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    const std::string verdict = *c.quantity ? "Fail" : "Pass";
    EXPECT_EQ(tests.text("pass_fail").toStdString(), verdict) << "the supply's Fail stands";
    const auto notes = rows(db::Source::ResultNote);
    ASSERT_EQ(notes.size(), 1u);
    const std::string& note = notes[0][1];
    if (c.printed) {
        EXPECT_EQ(printedVerdicts(), "Test 1 (flicker): Completed, " + verdict + ". " + note + ", source N/A\n");
    }
    if (!*c.quantity) {
        EXPECT_EQ(note, noPst);
        return;
    }

    const int phases = c.loadType == 0 ? 1 : 3;
    const double expectedMean = *c.quantity == 'v' ? c.volts : c.hertz;
    const double tolerance = *c.quantity == 'v' ? 0.05 : 0.005;
    const std::vector<std::string> means = meansIn(note);
    ASSERT_EQ(int(means.size()), phases) << note;
    std::string where;
    for (int p = 0; p < phases; ++p) {
        const std::string& mean = means[std::size_t(p)];
        EXPECT_NEAR(std::stod(mean), expectedMean, tolerance) << "phase " << p;
        where += std::string(p == 0 ? "" : "; ") + c.side + " it in " + std::to_string(judged) + " of " +
                 std::to_string(judged) + " windows of phase " + char('A' + p) + ", at a mean of " +
                 mean + (*c.quantity == 'v' ? " V" : " Hz");
    }
    EXPECT_EQ(note, noPst + " Supply " + c.quantity + " outside " + c.target + " (the limit set's " + c.quantity +
                        " target): " + where +
                        ". The Fail is the supply's, not the flicker limits': no flicker value failed its limit.");
    EXPECT_EQ(host.statusText(1), "Test completed. " + note);
}

INSTANTIATE_TEST_SUITE_P(Supplies, FlickerSupplyRunTest, ::testing::ValuesIn(SupplyCases),
                         [](const ::testing::TestParamInfo<SupplyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo::testing
