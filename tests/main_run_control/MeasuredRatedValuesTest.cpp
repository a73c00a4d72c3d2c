// Rated values measured by a run of their own, on the simulated card in
// virtual time: accepted, they are the values in force for the test, which
// File > Save Test setup writes into the setup file; read back, the file
// runs the same test on them as entered values.

#include "LiveRunFixture.h"
#include "WholeFile.h"

#include <array>
#include <cmath>
#include <string_view>

namespace harlo::testing {
namespace {

// A load on the card's 230 V, 50 Hz supply; the rated values it has, worked
// out by hand; and the limits of each odd order 3 to 39 that those values
// give, in A.
struct MeasuredCase {
    const char* name;
    const char* load;                          // the [signal] lines of the load
    std::map<std::string, std::string> setup;  // as the operator set it up
    float value1, value2;                      // as the run measures them
    double (*limit)(int order, float value1, float value2);
    std::map<std::string, std::string> readBack; // what reading the file back changes
};

void PrintTo(const MeasuredCase& c, std::ostream* out) { *out << c.name; }

// IEC 61000-3-2 Table 2, in % of the fundamental current; the third order's
// share is 30 % times the power factor.
double classCLimit(int order, float amps, float factor)
{
    const double percent = order == 3 ? 30.0 * factor : order == 5 ? 10.0 : order == 7 ? 7.0 : order == 9 ? 5.0 : 3.0;
    return amps * percent / 100.0;
}

// IEC 61000-3-2 Table 3, in mA/W of the rated power.
double classDLimit(int order, float watts, float)
{
    const double milliampsPerWatt =
        order == 3 ? 3.4 : order == 5 ? 1.9 : order == 7 ? 1.0 : order == 9 ? 0.5 : order == 11 ? 0.35 : 3.85 / order;
    return milliampsPerWatt * watts / 1000.0;
}

// Class C: 5 A in phase with the voltage and 1.4 A of the third order. Its
// power factor is 5 / sqrt(25 + 1.4^2) = 0.962964, the third order's limit
// 0.3 x 0.962964 x 5 A = 1.44445 A, which it meets at 96.9 %; the values
// typed before (4.8 A, 0.9) would put it at 108 %.
// Class D, three-phase, each phase averaged: 2 A in phase with the voltage,
// 460 W, with 0.135 A of the 13th order, 99.1 % of its limit on 460 W
// (3.85 / 13 mA/W x 460 W = 0.13623 A). A file read back with entered
// values is judged on its "Class D rated value", which the operator sets to
// the power the file keeps.
const MeasuredCase Cases[] = {
    {"ClassC", "current = 5\ncurrent_angle = 0\ncurrent_harmonics = 3:1.4:0\n",
     {{"Harmonics class", "2"}, {"Class C fixed", "1"}, {"Fixed dura", "2"}, {"fixed value1(0) ", "4.8"},
      {"fixed value2(0) ", "0.9"}},
     5.0f, 0.962964f, classCLimit, {}},
    {"ClassDThreePhase", "current = 2\ncurrent_angle = 0\ncurrent_harmonics = 13:0.135:0\n",
     {{"Harmonics class", "3"}, {"Class D fixed", "1"}, {"Class D rated value", "500"}, {"Fixed dura", "2"},
      {"Load type", "2"}, {"Fix option", "0"}},
     460.0f, 0.0f, classDLimit, {{"Class D rated value", "460"}}},
};

// The value of a line of a setup file.
float lineValue(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find("\n" + key + " = ");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line " << key;
        return NAN;
    }
    return std::stof(text.substr(at + key.size() + 4));
}

class MeasuredRatedValuesTest : public LiveRunTest, public ::testing::WithParamInterface<MeasuredCase> {
protected:
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
               "[signal]\nfrequency = 50\nvoltage = 230\n"
            << GetParam().load;
    }

    bool classD() const { return GetParam().setup.at("Harmonics class") == "3"; }

    // The setup taken over and its test run to its end: a measuring run
    // first when the setup asks for one, its values accepted.
    void runTest(const std::map<std::string, std::string>& lines, const fs::path& source, bool measured)
    {
        // Ticking "Rated Power" explains the option in a box of its own.
        if (classD())
            prompt->answer(PromptAnswer::Ok);
        takeOverSetupFile(lines, source);
        if (HasFatalFailure())
            return;
        const std::size_t asked = prompt->records().size();
        if (measured) {
            prompt->answer(PromptAnswer::Yes);
            runLiveTest();
            ASSERT_EQ(app.TestStatus, 3) << host.statusText(1);
        }
        runLiveTest();
        ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
        EXPECT_EQ(prompt->records().size(), asked + (measured ? 1 : 0)) << "the values are measured only once";
    }

    // The last test's record: its rated values, each order's limit and
    // verdict, and its own verdict.
    void expectJudgedOn(float value1, float value2)
    {
        const MeasuredCase& c = GetParam();
        db::Recordset tests(*database, db::Source::TestSummary);
        tests.moveLast();
        for (int phase = 1; phase <= 3; ++phase) {
            EXPECT_NEAR(tests.single(QStringLiteral("fix_value1%1").arg(phase)), value1, value1 * 0.005)
                << "phase " << phase;
            EXPECT_NEAR(tests.single(QStringLiteral("fix_value2%1").arg(phase)), value2, 0.002) << "phase " << phase;
        }
        EXPECT_EQ(tests.value("pass_fail").toString(), "Pass");
        int orders = 0;
        db::Recordset rows(*database, db::Source::Harmonics);
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            const int order = rows.value("Harm_no").toInt();
            if (order < 3 || order % 2 == 0)
                continue;
            ++orders;
            const double limit = c.limit(order, value1, value2);
            EXPECT_NEAR(rows.value("limit1").toDouble(), limit, limit * 0.005)
                << "phase " << rows.value("phase").toString().toStdString() << " order " << order;
            EXPECT_EQ(rows.value("pf_all").toString(), "Pass") << "order " << order;
        }
        EXPECT_EQ(orders, (app.setup.load_type == 0 ? 1 : 3) * 19);
    }
};

TEST_P(MeasuredRatedValuesTest, TheSavedSetupKeepsThemAndRunsTheSameTestOnThem)
{
    const MeasuredCase& c = GetParam();
    runTest(c.setup, fs::path(HARLO_DEMO_DIR) / "Steady_A.harlo_setup", true);
    if (HasFatalFailure())
        return;
    expectJudgedOn(c.value1, c.value2);

    fs::path saved = "Generic";
    ASSERT_TRUE(SetupFile("Save", saved, app, setupState));
    const std::optional<std::string> text = readWholeFile(saved);
    ASSERT_TRUE(text.has_value()) << saved;
    for (int phase = 0; phase < 3; ++phase) {
        const std::string index = "(" + std::to_string(phase) + ") ";
        EXPECT_NEAR(lineValue(*text, "fixed value1" + index), c.value1, c.value1 * 0.005) << "phase " << phase;
        EXPECT_NEAR(lineValue(*text, "fixed value2" + index), c.value2, 0.002) << "phase " << phase;
    }

    std::map<std::string, std::string> entered = c.readBack;
    entered.emplace("Fixed dura", "0");
    runTest(entered, saved, false);
    if (HasFatalFailure())
        return;
    expectJudgedOn(c.value1, c.value2);
}

INSTANTIATE_TEST_SUITE_P(Classes, MeasuredRatedValuesTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<MeasuredCase>& info) { return std::string(info.param.name); });

// A setup's own rated values, one per phase, as its file holds them: taken
// over and saved again, the file keeps them, whether no test has run yet or
// a test on another setup left other values in force.
struct SavedCase {
    const char* name;
    std::map<std::string, std::string> lines;
    std::array<float, 3> value1, value2;
};

void PrintTo(const SavedCase& c, std::ostream* out) { *out << c.name; }

const SavedCase SavedCases[] = {
    {"ClassCPerPhase",
     {{"Harmonics class", "2"}, {"Class C fixed", "1"}, {"Load type", "2"}, {"Fix option", "1"},
      {"fixed value1(0) ", "5"}, {"fixed value1(1) ", "4.5"}, {"fixed value1(2) ", "4"},
      {"fixed value2(0) ", "0.96"}, {"fixed value2(1) ", "0.9"}, {"fixed value2(2) ", "0.95"}},
     {5.0f, 4.5f, 4.0f},
     {0.96f, 0.9f, 0.95f}},
    // "Class D rated value" is phase A's power, so phases B and C keep theirs.
    {"ClassDPerPhase",
     {{"Harmonics class", "3"}, {"Class D fixed", "1"}, {"Class D rated value", "500"}, {"Load type", "2"},
      {"Fix option", "1"}, {"fixed value1(0) ", "500"}, {"fixed value1(1) ", "450"}, {"fixed value1(2) ", "400"}},
     {500.0f, 450.0f, 400.0f},
     {0.0f, 0.0f, 0.0f}},
};

class SavedRatedValuesTest : public LiveRunTest, public ::testing::WithParamInterface<SavedCase> {
protected:
    void takeOver(const SavedCase& c)
    {
        // Ticking "Rated Power" explains the option in a box of its own.
        if (c.lines.at("Harmonics class") == "3")
            prompt->answer(PromptAnswer::Ok);
        takeOverSetupFile(c.lines);
    }

    void expectSavedAs(const SavedCase& c)
    {
        fs::path saved = "Generic";
        ASSERT_TRUE(SetupFile("Save", saved, app, setupState));
        const std::optional<std::string> text = readWholeFile(saved);
        ASSERT_TRUE(text.has_value()) << saved;
        for (std::size_t phase = 0; phase < 3; ++phase) {
            const std::string index = "(" + std::to_string(phase) + ") ";
            EXPECT_FLOAT_EQ(lineValue(*text, "fixed value1" + index), c.value1[phase]) << "phase " << phase;
            EXPECT_FLOAT_EQ(lineValue(*text, "fixed value2" + index), c.value2[phase]) << "phase " << phase;
        }
    }
};

TEST_P(SavedRatedValuesTest, SavedBeforeAnyTestTheFileKeepsEveryValue)
{
    takeOver(GetParam());
    if (HasFatalFailure())
        return;
    expectSavedAs(GetParam());
}

TEST_P(SavedRatedValuesTest, SavedAfterATestOnAnotherSetupTheFileKeepsItsOwnValues)
{
    // The parameter is a copy of its case: the other case is told by name.
    const bool first = std::string_view(GetParam().name) == SavedCases[0].name;
    const SavedCase& other = first ? SavedCases[1] : SavedCases[0];
    ASSERT_STRNE(other.name, GetParam().name);
    takeOver(other);
    if (HasFatalFailure())
        return;
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
    ASSERT_EQ(setupState.TestFixedValue1, other.value1) << "the other test ran on its own values";

    takeOver(GetParam());
    if (HasFatalFailure())
        return;
    expectSavedAs(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Classes, SavedRatedValuesTest, ::testing::ValuesIn(SavedCases),
                         [](const ::testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo::testing
