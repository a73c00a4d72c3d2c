/*
 * Opens the status window on test facts held by the fixture and compares its texts, frames and
 * geometry with expected values, the lengths given in twips. A test writes the setup fields first
 * and then calls open(), because the window has already chosen its frame and size when open()
 * returns. Facts can change later: the window fetches them through a callback, and info_update()
 * brings new ones into the labels.
 */
#include "AppState.h"
#include "ScreenUnits.h"
#include "WindowLook.h"
#include "frmAdditionalInfo.h"

#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using namespace std::chrono;

// The shown frames, by index.
std::vector<int> shownFrames(const frmAdditionalInfo& window)
{
    std::vector<int> shown;
    // isHidden() reads a frame's own flag, so the list is right even before the window is shown,
    // when isVisible() would be false for every frame.
    for (std::size_t f = 0; f < window.fraFixedInfo.size(); ++f)
        if (!window.fraFixedInfo[f]->isHidden())
            shown.push_back(int(f));
    return shown;
}

std::string text(const QLabel* label) { return label->text().toStdString(); }

void savePicture(QWidget& window, const char* name)
{
    // The macro must be a string literal, since it is joined to the pattern at compile time.
    // Saving creates no folder, so a missing one fails the check below.
    const QString path = QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

class StatusWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        facts.testNumber = 42;
        facts.testDate = year(2026) / December / 15;
        // Shown as "Test in progress", with the end time labelled as projected; with 6 the tests
        // expect "Test completed" and a plain "End time".
        facts.testStatus = 5;
        facts.powerSource = "Zarn 4500";
        facts.startTime = hours(10);
        facts.endTime = hours(10) + minutes(30);
        // Three different values, so that a label tied to the wrong phase is caught. They print
        // with three decimals and no leading zero: 0.5 as .500, 120.25 as 120.250.
        facts.fixedValue1 = {0.5f, 120.25f, 98.0f};
        facts.fixedValue2 = {0.95f, 0.9f, 0.85f};
    }
    frmAdditionalInfo* open()
    {
        // The lambda returns a copy of the facts as they stand at each call, so a test may change
        // them after the window is built.
        window = std::make_unique<frmAdditionalInfo>(state, [this] { return facts; });
        return window.get();
    }

    // Declared before the window and so destroyed after it: the window's callback reads facts, and
    // closing it writes StatusWindowOpen in the state.
    AppState state;
    TestStatusFacts facts;
    std::unique_ptr<frmAdditionalInfo> window;
};

TEST_F(StatusWindow, ClassCSinglePhaseShowsTheAverageValuesBelowTheSummary)
{
    state.setup.test_class = 2;
    state.setup.C_Fixed = 1;
    state.setup.load_type = 0;
    frmAdditionalInfo& shown = *open();
    shown.show();
    EXPECT_EQ(shownFrames(shown), std::vector<int>{0});
    EXPECT_EQ(shown.fraFixedInfo[0]->y(), twipsToPixels(3240));
    EXPECT_EQ(shown.size(), QSize(twipsToPixels(9540), twipsToPixels(5655)));
    EXPECT_EQ(shown.windowTitle().toStdString(), "Additional information");
    EXPECT_EQ(text(shown.lblFValue1[0]), "The average current RMS(fund) value is .500");
    EXPECT_EQ(text(shown.lblFValue2[0]), "The average power factor is .950");
    EXPECT_EQ(text(shown.lblInfo[0]), "Test #: 42");
    EXPECT_EQ(text(shown.lblInfo[1]), "Date: Dec-15-2026");
    EXPECT_EQ(text(shown.lblInfo[2]), "Status: Test in progress");
    EXPECT_EQ(text(shown.lblInfo[3]), "Power source: Zarn 4500");
    EXPECT_EQ(text(shown.lblInfo[4]), "Start time: 10:00:00");
    EXPECT_EQ(text(shown.lblInfo[5]), "Projected end time: 10:30:00");
    savePicture(shown, "frmAdditionalInfo_class_c");
}

TEST_F(StatusWindow, ClassDThreePhaseWithOnlyTheDriveFixedShowsThreePowers)
{
    state.setup.test_class = 3;
    state.setup.load_type = 2;
    state.setup.Fix_option = 1;
    state.D_VSD_Fixed = 1;
    frmAdditionalInfo& shown = *open();
    EXPECT_EQ(shownFrames(shown), std::vector<int>{3});
    EXPECT_EQ(shown.fraFixedInfo[3]->y(), twipsToPixels(3240));
    EXPECT_EQ(text(shown.lblFValue1[5]), "The average phase A power is .500");
    EXPECT_EQ(text(shown.lblFValue1[6]), "The average phase B power is 120.250");
    EXPECT_EQ(text(shown.lblFValue1[7]), "The average phase C power is 98.000");
    // The texts alone would also match on labels lying in a hidden frame; the parent check ties
    // all three to the frame that shows.
    for (int label : {5, 6, 7})
        EXPECT_EQ(shown.lblFValue1[std::size_t(label)]->parentWidget(), shown.fraFixedInfo[3]) << label;
    savePicture(shown, "frmAdditionalInfo_class_d_per_phase");
}

TEST_F(StatusWindow, ClassAShowsNoFrameInAShortenedWindow)
{
    state.setup.test_class = 0;
    // Both fixed flags are set to show that class A outweighs them: no frame appears, and the
    // height is 3660 twips instead of 5655.
    state.setup.C_Fixed = 1;
    state.setup.D_Fixed = 1;
    frmAdditionalInfo& shown = *open();
    EXPECT_TRUE(shownFrames(shown).empty());
    EXPECT_EQ(shown.height(), twipsToPixels(3660));
    EXPECT_FALSE(shown.fraAddInfo->isHidden());
    EXPECT_LE(shown.fraAddInfo->geometry().bottom(), shown.height()) << "the summary frame shows whole";
}

// The summary frame holds the two time lines and the window's six fixed
// lines, each at its place; no update rewrites the fixed ones.
struct SummaryLine {
    // Index into lblInfo. The lengths below are in twips; the height, 252 for each line, is given
    // in the test.
    std::size_t index;
    const char* text;
    int left;
    int top;
    int width;
};

constexpr SummaryLine FixedSummaryLines[] = {
    {6, "Last test failure time:", 120, 720, 4212},
    {7, "Last source failure time:", 4560, 720, 4212},
    {8, "Current harmonic #0 is 0% of steady state limits", 120, 1080, 4212},
    {9, "Voltage harmonic #0 is 0% of the specified limits", 4560, 1080, 4212},
    {10, "Voltage harmonic #0 is 0% of the specified limits", 120, 1440, 4212},
    {11, "Voltage harmonic #0 is 0% of the specified limits", 120, 1800, 8292},
};

TEST_F(StatusWindow, TheSummaryHoldsTheTimesAndTheFixedLines)
{
    frmAdditionalInfo& shown = *open();
    shown.show();
    const QList<QLabel*> inSummary = shown.fraAddInfo->findChildren<QLabel*>();
    EXPECT_EQ(inSummary.size(), 8);
    for (std::size_t line = 4; line < 12; ++line)
        EXPECT_TRUE(inSummary.contains(shown.lblInfo[line])) << line;
    // Changes a fact before the update, so that info_update() has something to rewrite while the
    // fixed lines are expected to stay.
    facts.testStatus = 6;
    shown.info_update();
    for (const SummaryLine& line : FixedSummaryLines) {
        const QLabel* label = shown.lblInfo[line.index];
        EXPECT_EQ(text(label), line.text) << line.index;
        EXPECT_TRUE(label->isVisibleTo(&shown)) << line.index;
        EXPECT_EQ(label->geometry(), fromTwips(QRect(line.left, line.top, line.width, 252))) << line.index;
    }
    savePicture(shown, "frmAdditionalInfo_summary");
}

TEST_F(StatusWindow, IsMarkedOpenFromItsLoadToItsClose)
{
    EXPECT_FALSE(state.StatusWindowOpen);
    frmAdditionalInfo& shown = *open();
    shown.show();
    EXPECT_TRUE(state.StatusWindowOpen);
    EXPECT_FALSE(shown.isModal());
    // The fixture still owns the window after this, so the flag checked next is cleared by the
    // close itself and not by the destructor.
    EXPECT_TRUE(shown.close());
    EXPECT_FALSE(state.StatusWindowOpen);
}

TEST_F(StatusWindow, AnUpdateShowsTheFactsOfTheMoment)
{
    frmAdditionalInfo& shown = *open();
    facts.testStatus = 6;
    facts.endTime = hours(10) + minutes(12) + seconds(3);
    EXPECT_EQ(text(shown.lblInfo[2]), "Status: Test in progress") << "nothing changes by itself";
    shown.info_update();
    EXPECT_EQ(text(shown.lblInfo[2]), "Status: Test completed");
    EXPECT_EQ(text(shown.lblInfo[5]), "End time: 10:12:03");
}

} // namespace
} // namespace harlo
