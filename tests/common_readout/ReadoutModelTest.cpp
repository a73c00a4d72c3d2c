/*
 * Checks where a ReadoutModel puts its labels and how its named properties read, write and refuse
 * texts. The tests load a model from stored properties and a size, or make one in code and change
 * it, then compare label edges and property texts with figures worked out by hand. Side and Stack
 * are two label sets of one model, and orientation chooses which of them the captions and
 * label2_WH speak of. Tests that a bad number changes nothing compare everything() before and
 * after.
 */
#include "CaseName.h"
#include "ReadoutArrangements.h"
#include "ReadoutModel.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace harlo {
namespace {

using Kind = ReadoutModel::Kind;
using testing::Side;
using testing::loaded;
using testing::Stack;

// Two edges along one axis, not a start and a length: a label at left 1580 and 1600 wide is {1580,
// 3180}.
struct Span {
    double from;
    double to;
};

Span across(const TwipsRect& r) { return {r.left, r.right()}; }
Span down(const TwipsRect& r) { return {r.top, r.bottom()}; }

void expectSpan(Span actual, Span expected)
{
    EXPECT_DOUBLE_EQ(actual.from, expected.from);
    EXPECT_DOUBLE_EQ(actual.to, expected.to);
}

// Display_A: the worked figures of the design.
TEST(ReadoutLayout, DisplayASideBySideValueSharesTheNameLabelsRightEdge)
{
    // Both labels end 15 past the 3165 wide control, at 3180; the value's left follows from its
    // width, 3180 - 1600 = 1580.
    const ReadoutModel model = loaded(Kind::Display_A, {{"label2_WH", "1600"}}, 3165, 315);
    const ReadoutGeometry& g = model.geometry();
    expectSpan(across(g.name(Side)), {15, 3180});
    expectSpan(across(g.value(Side, 0)), {1580, 3180});
    expectSpan(down(g.name(Side)), {0, 315});
    expectSpan(down(g.value(Side, 0)), {0, 315});
}

TEST(ReadoutLayout, DisplayAMessageLineValueWiderThanTheControlStartsLeftOfIt)
{
    // The right edge stays at 3150 + 15 = 3165, so the value starts at 3165 - 3200 = -35; the left
    // edge is not held at 0.
    const ReadoutModel model = loaded(Kind::Display_A, {{"label2_wh", "3200"}}, 3150, 285);
    expectSpan(across(model.geometry().value(Side, 0)), {-35, 3165});
}

TEST(ReadoutLayout, DisplayAStackedValueFillsTheBottomBand)
{
    // With orientation 1 the same property is a height: the value's top is 555 - 315 = 240. The
    // name label keeps the whole height, so the value lies over its lower part.
    const ReadoutModel model = loaded(Kind::Display_A, {{"orientation", "1"}, {"label2_WH", "315"}}, 1395, 555);
    const ReadoutGeometry& g = model.geometry();
    expectSpan(across(g.value(Stack, 0)), {0, 1395});
    expectSpan(down(g.value(Stack, 0)), {240, 555});
    expectSpan(down(g.name(Stack)), {0, 555});
    EXPECT_EQ(model.shownSet(), Stack);
}

// Orientation and gap are texts because they go in as stored properties; name becomes part of the
// test's name, so it holds no spaces.
struct PhaseCase {
    const char* name;
    const char* orientation;
    const char* gap;
    double width;
    std::vector<double> lefts; // phases A, B, C
    // Equal to label2_wh side by side; stacked, a third of what the gaps leave of the control's
    // width.
    double valueWidth;
};

void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.name; }

class PhaseLayout : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseLayout, PlacesThePhasesOfTheShownSet)
{
    const PhaseCase& c = GetParam();
    // Side by side the values are laid from the right: with gap 50, C starts at 3075 - 650 = 2425,
    // B at 2425 - 50 - 650 = 1725 and A at 1025. Stacked, the 650 is a height and plays no part in
    // the figures checked.
    const ReadoutModel model = loaded(
        Kind::Display_ABC, {{"label2_wh", "650"}, {"orientation", c.orientation}, {"label234_gap", c.gap}}, c.width, 300);
    const int set = model.shownSet();
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE(phase);
        EXPECT_DOUBLE_EQ(model.geometry().value(set, phase).left, c.lefts[phase]);
        EXPECT_DOUBLE_EQ(model.geometry().value(set, phase).width, c.valueWidth);
    }
}

// Two gaps of 50 part the three values, hence 3075 - 100; phase C then ends at the control's right
// edge, 3 * 991.666... + 100 = 3075.
constexpr double StackedThird = (3075.0 - 100.0) / 3.0; // 991.666..., unrounded

INSTANTIATE_TEST_SUITE_P(
    DisplayABC, PhaseLayout,
    ::testing::Values(PhaseCase{"SideBySideNoGap", "0", "0", 3075, {1125, 1775, 2425}, 650},
                      PhaseCase{"SideBySideGap50", "0", "50", 3075, {1025, 1725, 2425}, 650},
                      PhaseCase{"StackedNoGap", "1", "0", 3075, {0, 1025, 2050}, 1025},
                      PhaseCase{"StackedGap50", "1", "50", 3075,
                                {0, StackedThird + 50, 2 * StackedThird + 100}, StackedThird}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

// A control made in code has no gap; a window definition that does not
// store one gives 50.
TEST(ReadoutLayout, GapIsZeroWithoutPropertiesAndFiftyWhenTheyLackIt)
{
    // Without a gap phase A starts at 3075 - 3 * 650 = 1125. The width is set before the size, and
    // the resize has to keep it.
    ReadoutModel created(Kind::Display_ABC);
    created.setLabel2WH(650);
    created.resize(3075, 300);
    EXPECT_DOUBLE_EQ(created.geometry().value(Side, 0).left, 1125);
    EXPECT_EQ(created.propertyText("label234_gap"), "0");

    // Two default gaps move phase A left by 100, to 1025.
    const ReadoutModel read = loaded(Kind::Display_ABC, {{"label2_wh", "650"}}, 3075, 300);
    EXPECT_DOUBLE_EQ(read.geometry().value(Side, 0).left, 1025);
    EXPECT_EQ(read.propertyText("label234_gap"), "50");
}

TEST(ReadoutLayout, GapReadsZeroWhereTheValuesOverlap)
{
    ReadoutModel model = loaded(Kind::Display_ABC, {{"label2_wh", "650"}}, 3075, 300);
    // A negative gap is accepted and laid out, B running 40 into C, but it reads back as 0 and not
    // as the text set.
    model.setPropertyText("label234_gap", "-40");
    EXPECT_DOUBLE_EQ(model.geometry().value(Side, 1).right() - model.geometry().value(Side, 2).left, 40);
    EXPECT_EQ(model.propertyText("label234_gap"), "0");
}

// The width property re-places the value labels of the shown set only.
TEST(ReadoutLayout, ValueWidthMovesOnlyTheShownSetsValues)
{
    ReadoutModel model = loaded(Kind::Display_ABC, {{"label2_wh", "650"}, {"label234_gap", "0"}}, 3075, 300);
    // A copy and not a reference, so the change that follows cannot reach the figures it is
    // compared with.
    const ReadoutGeometry before = model.geometry();
    model.setPropertyText("label2_WH", "700");
    const ReadoutGeometry& g = model.geometry();
    // Phase C keeps its right edge at 3075 and grows to the left, to 3075 - 700 = 2375; with no
    // gap phase A lands at 3075 - 3 * 700 = 975.
    EXPECT_DOUBLE_EQ(g.value(Side, 2).left, 2375);
    EXPECT_DOUBLE_EQ(g.value(Side, 0).left, 975);
    EXPECT_DOUBLE_EQ(g.value(Side, 0).width, 700);
    expectSpan(across(g.name(Side)), across(before.name(Side)));
    for (int phase = 0; phase < 3; ++phase)
        expectSpan(across(g.value(Stack, phase)), across(before.value(Stack, phase)));
}

TEST(ReadoutProperties, MissingOnesReadAsTheirDefaults)
{
    for (Kind kind : {Kind::Display_A, Kind::Display_ABC}) {
        const ReadoutModel model = loaded(kind, {}, 3075, 300);
        EXPECT_EQ(model.propertyText("Caption1"), "Label1");
        EXPECT_EQ(model.propertyText("Caption2"), "Label2");
        EXPECT_EQ(model.propertyText("label2_WH"), "1300");
        EXPECT_EQ(model.propertyText("orientation"), "0");
        EXPECT_EQ(model.propertyText("label1_size"), "12");
        EXPECT_EQ(model.propertyText("label2_size"), "12");
        EXPECT_EQ(model.propertyText("label2_color"), "65535");
    }
    const ReadoutModel abc = loaded(Kind::Display_ABC, {}, 3075, 300);
    EXPECT_EQ(abc.propertyText("Caption3"), "Label3");
    EXPECT_EQ(abc.propertyText("Caption4"), "Label4");
    EXPECT_EQ(abc.propertyText("label4_color"), "65535");
    // Stacked, the value labels are 250 high by default.
    const ReadoutModel stacked = loaded(Kind::Display_A, {{"orientation", "1"}}, 1395, 555);
    EXPECT_EQ(stacked.propertyText("label2_WH"), "250");
    EXPECT_DOUBLE_EQ(stacked.geometry().value(Stack, 0).top, 305);
}

TEST(ReadoutProperties, NamesMatchWithoutLetterCase)
{
    // Mixed case is tried in the stored names, the names asked for and the names set. The
    // caption's leading space has to survive.
    ReadoutModel model = loaded(Kind::Display_ABC,
                                {{"CAPTION1", " Phase"}, {"Label2_wh", "650"}, {"LABEL1_SIZE", "8.25"},
                                 {"label3_COLOR", "255"}},
                                3075, 300);
    EXPECT_EQ(model.propertyText("caption1"), " Phase");
    EXPECT_EQ(model.propertyText("LABEL2_WH"), "650");
    EXPECT_EQ(model.propertyText("Label1_Size"), "8.25");
    // Colours count phases from 0 and captions count labels from 1, so label3 is phase 1 here.
    EXPECT_EQ(model.valueColor(1), 255);
    model.setPropertyText("cApTiOn4", "C");
    EXPECT_EQ(model.caption(4), "C");
}

// Each set keeps its own texts; switching shows the other set's and moves
// nothing.
TEST(ReadoutProperties, OrientationSwitchKeepsEachSetsTexts)
{
    ReadoutModel model = loaded(Kind::Display_ABC, {{"caption1", "Side"}, {"caption2", "230.0"}}, 3075, 300);
    const ReadoutGeometry before = model.geometry();
    model.setPropertyText("orientation", "1");
    EXPECT_EQ(model.propertyText("orientation"), "1");
    // The stored captions went to the side by side set alone, so the stacked one still shows its
    // default.
    EXPECT_EQ(model.caption(1), "Label1");
    model.setCaption(1, "Stacked");
    model.setCaption(2, "1.5");
    model.setPropertyText("orientation", "0");
    EXPECT_EQ(model.propertyText("orientation"), "0");
    EXPECT_EQ(model.caption(1), "Side");
    EXPECT_EQ(model.caption(2), "230.0");
    EXPECT_EQ(model.captionInSet(Stack, 1), "Stacked");
    EXPECT_EQ(model.captionInSet(Stack, 2), "1.5");
    for (int set : {Side, Stack})
        expectSpan(across(model.geometry().value(set, 0)), across(before.value(set, 0)));
}

TEST(ReadoutProperties, ColourAppliesToBothSetsAndReadsBackAsDecimal)
{
    ReadoutModel model(Kind::Display_A);
    model.setPropertyText("label2_color", "65280");
    EXPECT_EQ(model.valueColor(0), 65280);
    EXPECT_EQ(model.propertyText("label2_color"), "65280");
    model.setPropertyText("orientation", "1");
    EXPECT_EQ(model.propertyText("label2_color"), "65280");
}

// Everything a caller can read, and every label's place.
std::vector<std::string> everything(const ReadoutModel& model)
{
    std::vector<std::string> seen;
    // The model has to be a Display_ABC, since a Display_A raises for Caption3 and the other names
    // of phases B and C.
    for (const char* name : {"Caption1", "Caption2", "Caption3", "Caption4", "label2_WH", "orientation",
                             "label234_gap", "label1_size", "label2_size", "label2_color", "label3_color",
                             "label4_color"})
        seen.push_back(model.propertyText(name));
    // Captions and label2_WH are read from the shown set alone, so the places of both sets are
    // added to catch a change in the hidden one.
    for (int set : {Side, Stack}) {
        seen.push_back(std::to_string(model.geometry().name(set).width));
        for (int phase = 0; phase < 3; ++phase)
            testing::addEdges(seen, model.geometry().value(set, phase));
    }
    return seen;
}

struct BadText {
    const char* property;
    const char* text;
};

void PrintTo(const BadText& c, std::ostream* out) { *out << c.property << " = \"" << c.text << '"'; }

class NumericProperty : public ::testing::TestWithParam<BadText> {};

TEST_P(NumericProperty, RefusesTextThatIsNoNumberAndMovesNothing)
{
    ReadoutModel model = loaded(Kind::Display_ABC, {{"label2_wh", "650"}, {"label234_gap", "0"}}, 3075, 300);
    // The throw alone would not show a value that was changed before the text was found to be bad.
    const std::vector<std::string> before = everything(model);
    EXPECT_THROW(model.setPropertyText(GetParam().property, GetParam().text), ReadoutPropertyError);
    EXPECT_EQ(everything(model), before);
}

TEST(ReadoutProperties, CaptionsAndPhasesOutsideTheControlRaise)
{
    ReadoutModel model(Kind::Display_ABC);
    // Captions run from 1 to 4 and phases from 0 to 2 here; a Display_A has captions 1 and 2 and
    // phase 0. Each number tried lies just outside.
    EXPECT_THROW(model.setCaption(5, "x"), ReadoutPropertyError);
    EXPECT_THROW(model.setCaption(0, "x"), ReadoutPropertyError);
    EXPECT_THROW(model.setValueColor(3, 255), ReadoutPropertyError);
    ReadoutModel single(Kind::Display_A);
    EXPECT_THROW(single.setCaption(3, "x"), ReadoutPropertyError);
    EXPECT_THROW(single.setValueColor(1, 255), ReadoutPropertyError);
}

// Digits alone are not enough: 40000 and 99999999999 are refused as well, like the empty text, a
// space between digits and a decimal comma.
INSTANTIATE_TEST_SUITE_P(ReadoutProperties, NumericProperty,
                         ::testing::Values(BadText{"label2_WH", "wide"}, BadText{"label2_WH", ""},
                                           BadText{"orientation", "stacked"}, BadText{"label234_gap", "5 0"},
                                           BadText{"label234_gap", "40000"}, BadText{"label1_size", "big"},
                                           BadText{"label2_size", "9,75"}, BadText{"label2_color", "green"},
                                           BadText{"label4_color", "99999999999"}),
                         [](const ::testing::TestParamInfo<BadText>& info) {
                             return harlo::testing::caseName(info.param.property) + "_" +
                                    harlo::testing::valueName(info.param.text);
                         });

TEST(ReadoutProperties, AStoredTextThatIsNoNumberRaisesAndAppliesNothing)
{
    ReadoutModel model(Kind::Display_ABC);
    const std::vector<std::string> before = everything(model);
    // The bad entry comes last, after two good ones, so a reader that applied entries as it went
    // would leave a new caption or orientation behind.
    EXPECT_THROW(model.readProperties({{"caption1", "Name"}, {"orientation", "1"}, {"label2_size", "large"}}),
                 ReadoutPropertyError);
    EXPECT_EQ(everything(model), before);
}

TEST(ReadoutProperties, ADisplayAHasNoPhaseBOrCProperties)
{
    ReadoutModel model(Kind::Display_A);
    // The text 1 would suit a numeric property, so it is the name that gets refused.
    for (const char* name : {"Caption3", "Caption4", "label234_gap", "label3_color", "label4_color", "Visible"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(model.propertyText(name), ReadoutPropertyError);
        EXPECT_THROW(model.setPropertyText(name, "1"), ReadoutPropertyError);
    }
}

} // namespace
} // namespace harlo
