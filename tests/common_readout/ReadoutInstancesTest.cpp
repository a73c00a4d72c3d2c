/*
 * Checks the table of stored readouts for the two test windows, without creating a widget. Each
 * instance is looked up by window, array and index, and loadedReadout turns it into a ReadoutModel
 * whose captions, colours and computed geometry are compared with fixed values. Two tests sweep
 * whole tables for counts, unique names and loading; the other two pick out single readouts of
 * each window.
 */
#include "ReadoutArrangements.h"
#include "ReadoutInstances.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

namespace harlo {
namespace {

using Kind = ReadoutModel::Kind;
using testing::Side;
using testing::Stack;

// Looks a readout up and throws with its name if the window has none, so that a wrong index fails
// the test with a readable message and no null is dereferenced.
const ReadoutInstance& instance(TestWindowDesign window, const char* array, int index)
{
    const ReadoutInstance* found = findReadoutInstance(window, array, index);
    if (found == nullptr)
        throw std::runtime_error(std::string("no readout ") + array + "(" + std::to_string(index) + ")");
    return *found;
}

TEST(ReadoutInstances, EachWindowHoldsItsReadoutsOnce)
{
    // The set's emplace reports false for an array and index already seen, which is how a
    // duplicate is found even when the total is right.
    for (auto [window, count] : {std::pair{TestWindowDesign::frmGraphics, 45u}, std::pair{TestWindowDesign::frmFlicker, 53u}}) {
        const auto& readouts = readoutInstances(window);
        EXPECT_EQ(readouts.size(), count);
        std::set<std::pair<std::string, int>> names;
        for (const ReadoutInstance& r : readouts)
            EXPECT_TRUE(names.emplace(r.array, r.index).second) << r.array << "(" << r.index << ") twice";
    }
}

// Every readout loads from its stored properties; the phase rows are all
// side by side, 650 wide, no gap, 8.25 points.
TEST(ReadoutInstances, LoadAsStoredWithEveryPhaseRowAtGapZero)
{
    for (TestWindowDesign window : {TestWindowDesign::frmGraphics, TestWindowDesign::frmFlicker}) {
        for (const ReadoutInstance& r : readoutInstances(window)) {
            SCOPED_TRACE(r.array + "(" + std::to_string(r.index) + ")");
            // Loaded before the kind is looked at, so that stored properties the model refuses
            // fail the test for the other kinds too.
            const ReadoutModel model = loadedReadout(r);
            if (r.kind != Kind::Display_ABC)
                continue;
            EXPECT_EQ(model.propertyText("label234_gap"), "0");
            EXPECT_EQ(model.propertyText("label2_WH"), "650");
            EXPECT_EQ(model.propertyText("label1_size"), "8.25");
            EXPECT_EQ(model.propertyText("label2_size"), "8.25");
            EXPECT_EQ(model.orientation(), 0);
            // The three values fill the right end without gaps: in a row 3075 wide, phase A starts
            // at 3075 - 1950 = 1125.
            EXPECT_DOUBLE_EQ(model.geometry().value(Side, 0).left, r.place.width - 3 * 650);
        }
    }
}

TEST(ReadoutInstances, HarmonicsWindowReadouts)
{
    constexpr auto w = TestWindowDesign::frmGraphics;
    const ReadoutModel testNumber = loadedReadout(instance(w, "Display0", 0));
    EXPECT_EQ(testNumber.caption(1), " Test Number");
    EXPECT_DOUBLE_EQ(testNumber.geometry().value(Side, 0).left, 1580);
    EXPECT_EQ(testNumber.propertyText("label1_size"), "9.75");

    // The line quality readout starts hidden under the start time.
    EXPECT_FALSE(instance(w, "Display0", 2).visible);
    EXPECT_EQ(loadedReadout(instance(w, "Display0", 2)).valueColor(0), 255);

    // Message line 7: a value wider than the line covers its name label.
    const ReadoutModel message = loadedReadout(instance(w, "Display0", 7));
    // A single value beside its name starts at 15 + width - label2_WH, so -35 means a value 50
    // twips wider than the control.
    EXPECT_DOUBLE_EQ(message.geometry().value(Side, 0).left, -35);
    EXPECT_EQ(message.caption(1), "Label1");
    EXPECT_EQ(loadedReadout(instance(w, "Display0", 4)).caption(1), "");
    EXPECT_EQ(message.propertyText("label2_size"), "8.25");

    const ReadoutModel current = loadedReadout(instance(w, "Display1", 2));
    EXPECT_EQ(current.caption(1), "I-RMS (amp)");
    EXPECT_EQ(current.shownSet(), Stack);
    // A stacked value keeps to the bottom of its control: 555 high less the value's 315 leaves
    // 240.
    EXPECT_DOUBLE_EQ(current.geometry().value(Stack, 0).top, 240);
    EXPECT_DOUBLE_EQ(current.geometry().value(Stack, 0).width, 1470);
    EXPECT_EQ(instance(w, "Display1", 2).place.left, 1580);

    const ReadoutModel windowResult = loadedReadout(instance(w, "Display1", 9));
    EXPECT_EQ(windowResult.valueColor(0), 65280);
    // By the same rule, 585 less 350 puts the top at 235.
    EXPECT_DOUBLE_EQ(windowResult.geometry().value(Stack, 0).top, 585 - 350);

    const ReadoutModel heading = loadedReadout(instance(w, "DISPLAY2", 0));
    EXPECT_EQ(heading.caption(1), "Phase");
    // Joining the three captions checks their order as well as their texts.
    EXPECT_EQ(heading.caption(2) + heading.caption(3) + heading.caption(4), "ABC");

    const ReadoutModel verdict = loadedReadout(instance(w, "Display3B", 8));
    EXPECT_EQ(verdict.caption(1), " Win. result");
    EXPECT_EQ(verdict.valueColor(0), 65280);
    // Each phase has a colour of its own: the first is green and the second red.
    EXPECT_EQ(verdict.valueColor(1), 255);
    EXPECT_EQ(instance(w, "Display3B", 8).place.height, 360);
    EXPECT_FALSE(instance(w, "Display3B", 9).visible);
    EXPECT_EQ(loadedReadout(instance(w, "Display3B", 9)).valueColor(1), 65535);
    // The lookup is called directly because null is the expected answer here, on which the helper
    // would throw.
    EXPECT_EQ(findReadoutInstance(w, "Display2A", 4), nullptr);
}

TEST(ReadoutInstances, FlickerWindowReadouts)
{
    constexpr auto w = TestWindowDesign::frmFlicker;
    EXPECT_EQ(loadedReadout(instance(w, "Display0", 2)).caption(1), " Source Qual.");
    // The index is printed on failure, since the six checks share one line.
    for (int i = 7; i <= 12; ++i)
        EXPECT_FALSE(instance(w, "Display0", i).visible) << i;
    EXPECT_EQ(loadedReadout(instance(w, "Display0", 10)).valueColor(0), 255);
    // 65535 has both the red and the green byte full, which makes yellow.
    EXPECT_EQ(loadedReadout(instance(w, "Display0", 11)).valueColor(0), 65535);
    EXPECT_EQ(loadedReadout(instance(w, "Display0", 7)).caption(1), " InRush Current");

    const ReadoutModel hiPst = loadedReadout(instance(w, "Display1", 10));
    EXPECT_EQ(hiPst.caption(1), "Hi Pst");
    EXPECT_DOUBLE_EQ(hiPst.geometry().value(Stack, 0).top, 585 - 350);
    // Two readouts of one row must share their top edge.
    EXPECT_EQ(instance(w, "Display1", 7).place.top, instance(w, "Display1", 8).place.top);

    EXPECT_EQ(loadedReadout(instance(w, "Display2A", 2)).caption(1), " Total Power (kW)");
    EXPECT_TRUE(instance(w, "Display2B", 6).visible);
    // This readout is found with the Single constant in place of an index number.
    EXPECT_EQ(loadedReadout(instance(w, "Display3", ReadoutInstance::Single)).caption(1), " Phase");
    const ReadoutModel lastRow = loadedReadout(instance(w, "Display3B", 11));
    // Captions are compared exactly, with their leading blank and case: the harmonics window has "
    // Win. result" with a small r.
    EXPECT_EQ(lastRow.caption(1), " Win. Result");
    EXPECT_EQ(instance(w, "Display3B", 11).place.height, 345);
    EXPECT_EQ(lastRow.valueColor(2), 65535);
}

} // namespace
} // namespace harlo
