/*
 * Feeds AdditionalInfo with made-up facts and setups and compares the texts it leaves in its label
 * arrays. The setup goes in through load, which picks a frame for the fixed values or none; the
 * facts go in through info_update, which writes the texts. Where a test uses both, load comes
 * first, because the frame decides which fixed-value labels are written. The time lines carry over
 * from one update to the next, so the test that follows a run keeps a single object throughout.
 */
#include "AdditionalInfo.h"

#include "CaseName.h"

#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace harlo {
namespace {

using namespace std::chrono;
using Frame = AdditionalInfo::Frame;

struct StatusCase {
    int32_t status;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. It makes a failure show the status instead of the raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.status; }

class StatusLine : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLine, NamesTheStatusOrNothing)
{
    AdditionalInfo info;
    TestStatusFacts facts;
    facts.testStatus = GetParam().status;
    info.info_update(facts);
    EXPECT_EQ(info.lblInfo[2], GetParam().line);
}

// Statuses 0 to 8 each have a text of their own. 9 and -99 lie outside that range on either side
// and give the bare prefix, its trailing space included.
INSTANTIATE_TEST_SUITE_P(Codes, StatusLine,
                         ::testing::Values(StatusCase{0, "Status: Waiting to start testing"},
                                           StatusCase{1, "Status: Count down to start"},
                                           StatusCase{2, "Status: Getting fixed values"},
                                           StatusCase{3, "Status: Fixed values obtained"},
                                           StatusCase{4, "Status: None"}, StatusCase{5, "Status: Test in progress"},
                                           StatusCase{6, "Status: Test completed"},
                                           StatusCase{7, "Status: Test aborted"},
                                           StatusCase{8, "Status: Replay paused"}, StatusCase{9, "Status: "},
                                           StatusCase{-99, "Status: "}),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                             // A test name may hold only letters, digits and underscores, so the
                             // minus sign of -99 cannot go in as it stands.
                             return "Status" + testing::valueName(std::to_string(info.param.status));
                         });

TEST(AdditionalInfo, TellsTheTestsNumberDateAndSource)
{
    AdditionalInfo info;
    TestStatusFacts facts;
    facts.testNumber = 123;
    facts.testDate = year(2026) / December / 5;
    facts.powerSource = "Zarn 4500 (simulated)";
    info.info_update(facts);
    EXPECT_EQ(info.lblInfo[0], "Test #: 123");
    // The day has no leading zero. The month is the English name, so this line needs an English or
    // C locale in the environment.
    EXPECT_EQ(info.lblInfo[1], "Date: Dec-5-2026");
    EXPECT_EQ(info.lblInfo[3], "Power source: Zarn 4500 (simulated)");
}

// Month, day and year, the month's abbreviated name in the language of the
// locale.
TEST(AdditionalInfo, DatesNameTheMonthInTheLocalesLanguage)
{
    struct Case {
        QLocale locale;
        year_month_day date;
        const char* shown;
    };
    // German and French abbreviations bring their own dot, which stays before the hyphen. The
    // French literal is split because the c after \xa9 would otherwise be read as another hex
    // digit. The last date has month 0 and day 0, which is no valid date, and gives an empty text.
    const Case cases[] = {
        {QLocale::c(), year(2025) / January / 31, "Jan-31-2025"},
        {QLocale(QLocale::English, QLocale::UnitedStates), year(2024) / February / 29, "Feb-29-2024"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), year(2026) / October / 1, "Oct-1-2026"},
        {QLocale(QLocale::German, QLocale::Germany), year(2026) / December / 5, "Dez.-5-2026"},
        {QLocale(QLocale::French, QLocale::France), year(2026) / December / 5, "d\xc3\xa9""c.-5-2026"},
        {QLocale(QLocale::German, QLocale::Germany), year_month_day{}, ""}, // no test prepared yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdditionalInfo::dateText(c.date, c.locale), c.shown) << c.locale.name().toStdString();
}

// The window takes the user's locale from the environment the program
// starts in, which a running program does not read again: the check runs in
// a program of its own, started in German.
TEST(AdditionalInfoDeathTest, TheWindowNamesTheMonthInTheUsersLanguage)
{
    // The threadsafe style starts the test executable anew for the child, which then reads LC_ALL
    // at its start. A mere fork would inherit the locale already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray before = qgetenv("LC_ALL");
    qputenv("LC_ALL", "de_DE.UTF-8");
    // The pattern is matched against the child's stderr, hence the fprintf; the square brackets
    // pin down both ends of the text.
    EXPECT_EXIT(
        {
            AdditionalInfo info;
            TestStatusFacts facts;
            facts.testDate = year(2026) / December / 5;
            info.info_update(facts);
            std::fprintf(stderr, "[%s]\n", info.lblInfo[1].c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[Date: Dez\\.-5-2026\\]");
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so the later tests get back exactly the state from before.
    if (before.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", before);
}

// Start 09:05:07, projected end 09:35:07, actual end 09:20:00.
TEST(AdditionalInfo, TheTimeLinesFollowTheTestFromItsStart)
{
    AdditionalInfo info;
    TestStatusFacts facts;
    facts.startTime = hours(9) + minutes(5) + seconds(7);
    facts.endTime = facts.startTime + minutes(30);
    // Before the test runs the lines are bare captions with a space before the colon, although the
    // facts already hold both times.
    for (int32_t before : {-99, 0, 1, 4}) {
        facts.testStatus = before;
        info.info_update(facts);
        EXPECT_EQ(info.lblInfo[4], "Start time :") << before;
        EXPECT_EQ(info.lblInfo[5], "Projected end time :") << before;
    }

    // Status 5 brings in the times: 09:05:07 plus 30 minutes gives 09:35:07.
    facts.testStatus = 5;
    info.info_update(facts);
    EXPECT_EQ(info.lblInfo[4], "Start time: 09:05:07");
    EXPECT_EQ(info.lblInfo[5], "Projected end time: 09:35:07");

    facts.testStatus = 6;
    facts.endTime = hours(9) + minutes(20);
    info.info_update(facts);
    EXPECT_EQ(info.lblInfo[4], "Start time: 09:05:07");
    EXPECT_EQ(info.lblInfo[5], "End time: 09:20:00");

    // An abort or a pause keeps the projected wording with the end stored.
    for (int32_t ended : {7, 8}) {
        facts.testStatus = ended;
        info.info_update(facts);
        EXPECT_EQ(info.lblInfo[5], "Projected end time: 09:20:00") << ended;
    }

    // The next test prepared: the lines keep their last texts.
    facts.testStatus = 0;
    // The new start of 11:00 must not show up while the status is 0.
    facts.startTime = hours(11);
    info.info_update(facts);
    EXPECT_EQ(info.lblInfo[4], "Start time: 09:05:07");
    EXPECT_EQ(info.lblInfo[5], "Projected end time: 09:20:00");
}

TEST(AdditionalInfo, ValuesHaveThreeDecimalsAndNoLeadingZero)
{
    EXPECT_EQ(AdditionalInfo::valueText(0.5f), ".500");
    EXPECT_EQ(AdditionalInfo::valueText(2.7182f), "2.718");
    EXPECT_EQ(AdditionalInfo::valueText(0.0f), ".000");
    EXPECT_EQ(AdditionalInfo::valueText(150.25f), "150.250");
}

struct FrameCase {
    const char* name;
    int16_t testClass; // 0 A, 1 B, 2 C, 3 D
    int16_t cFixed;
    int16_t dFixed;
    // Passed beside the setup, not in it. For Class D either this or dFixed is enough to give a
    // frame.
    int16_t dVsdFixed;
    int16_t loadType; // 0 single phase
    // Counts only for three-phase loads: a single-phase setup gets the average frame even with 1
    // here.
    int16_t fixOption; // 0 average of the phases
    // Empty where the setup has no fixed values to show.
    std::optional<Frame> frame;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class FixedValuesFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FixedValuesFrame, SuitsTheSetup)
{
    const FrameCase& c = GetParam();
    setup_struct setup{};
    setup.test_class = c.testClass;
    setup.C_Fixed = c.cFixed;
    setup.D_Fixed = c.dFixed;
    setup.load_type = c.loadType;
    setup.Fix_option = c.fixOption;
    EXPECT_EQ(AdditionalInfo::frameFor(setup, c.dVsdFixed), c.frame);

    AdditionalInfo info;
    info.load(setup, c.dVsdFixed);
    EXPECT_EQ(info.shownFrame(), c.frame);
    // Without a frame the kind falls back to the Class C average, while shownFrame stays empty.
    // That fallback decides where the unseen texts go.
    EXPECT_EQ(info.fixedInfoKind(), c.frame.value_or(Frame::ClassCAverage));
}

// Flags of the other class are set on purpose in the cases without fixed values, to show that they
// do not count. Classes A and B get no frame even with all three flags set. Load types 1 and 2
// both stand for three phases.
INSTANTIATE_TEST_SUITE_P(
    Setups, FixedValuesFrame,
    ::testing::Values(FrameCase{"ClassCSinglePhase", 2, 1, 0, 0, 0, 1, Frame::ClassCAverage},
                      FrameCase{"ClassCThreePhaseAveraged", 2, 1, 0, 0, 2, 0, Frame::ClassCAverage},
                      FrameCase{"ClassCThreePhasePerPhase", 2, 1, 0, 0, 1, 1, Frame::ClassCPerPhase},
                      FrameCase{"ClassCWithoutFixedValues", 2, 0, 1, 1, 0, 0, std::nullopt},
                      FrameCase{"ClassDSinglePhase", 3, 0, 1, 0, 0, 1, Frame::ClassDAverage},
                      FrameCase{"ClassDThreePhaseAveraged", 3, 0, 1, 0, 2, 0, Frame::ClassDAverage},
                      FrameCase{"ClassDDriveOnlyPerPhase", 3, 0, 0, 1, 2, 1, Frame::ClassDPerPhase},
                      FrameCase{"ClassDWithoutFixedValues", 3, 1, 0, 0, 0, 0, std::nullopt},
                      FrameCase{"ClassA", 0, 1, 1, 1, 0, 0, std::nullopt},
                      FrameCase{"ClassB", 1, 1, 1, 1, 2, 1, std::nullopt}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

class FixedValueTexts : public ::testing::Test {
protected:
    // Each phase's values told apart: A 0.5 and .9, B 2.7182 and .95, C 10
    // and 1.
    void SetUp() override
    {
        facts.fixedValue1 = {0.5f, 2.7182f, 10.0f};
        facts.fixedValue2 = {0.9f, 0.95f, 1.0f};
    }
    // Sets both fixed flags, so that the class alone decides between the C and D frames. The facts
    // are read during the call, so a test that changes them has to do so beforehand.
    AdditionalInfo shown(int16_t testClass, int16_t loadType, int16_t fixOption)
    {
        setup_struct setup{};
        setup.test_class = testClass;
        setup.C_Fixed = 1;
        setup.D_Fixed = 1;
        setup.load_type = loadType;
        setup.Fix_option = fixOption;
        AdditionalInfo info;
        info.load(setup, 0);
        info.info_update(facts);
        return info;
    }
    TestStatusFacts facts;
};

TEST_F(FixedValueTexts, ClassCAverage)
{
    // The average frame takes its numbers from the first element of each array, 0.5 and 0.9.
    const AdditionalInfo info = shown(2, 0, 0);
    EXPECT_EQ(info.lblFValue1[0], "The average current RMS(fund) value is .500");
    EXPECT_EQ(info.lblFValue2[0], "The average power factor is .900");
}

TEST_F(FixedValueTexts, ClassCPerPhase)
{
    // Labels 1 to 3 belong to phases A to C; index 0 is the average's.
    const AdditionalInfo info = shown(2, 2, 1);
    EXPECT_EQ(info.lblFValue1[1], "The average phase A current RMS(fund) value is .500");
    EXPECT_EQ(info.lblFValue2[1], "The average phase A power factor is .900");
    EXPECT_EQ(info.lblFValue1[2], "The average phase B current RMS(fund) value is 2.718");
    EXPECT_EQ(info.lblFValue2[2], "The average phase B power factor is .950");
    EXPECT_EQ(info.lblFValue1[3], "The average phase C current RMS(fund) value is 10.000");
    EXPECT_EQ(info.lblFValue2[3], "The average phase C power factor is 1.000");
}

TEST_F(FixedValueTexts, ClassDAverageAndPerPhase)
{
    // Class D goes on in the same array: 4 is the average, 5 to 7 are the phases. Load type 0
    // gives the average here despite the per-phase option.
    EXPECT_EQ(shown(3, 0, 1).lblFValue1[4], "The average power is .500");
    const AdditionalInfo info = shown(3, 1, 1);
    EXPECT_EQ(info.lblFValue1[5], "The average phase A power is .500");
    EXPECT_EQ(info.lblFValue1[6], "The average phase B power is 2.718");
    EXPECT_EQ(info.lblFValue1[7], "The average phase C power is 10.000");
    EXPECT_EQ(info.lblFValue1[0], "") << "the other frames stay empty";
}

// Without a frame the texts of the average Class C values are written all
// the same, into a frame nobody sees.
TEST_F(FixedValueTexts, WithoutAFrameTheFirstFrameIsWrittenUnseen)
{
    const AdditionalInfo info = shown(0, 0, 0);
    EXPECT_FALSE(info.shownFrame());
    EXPECT_EQ(info.lblFValue1[0], "The average current RMS(fund) value is .500");
}

} // namespace
} // namespace harlo
