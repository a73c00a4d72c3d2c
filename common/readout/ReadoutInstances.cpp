/*
 * Builds the fixed tables of readouts for the harmonics and flicker test windows and looks
 * readouts up in them. Small helpers make property bags of captions, sizes and colours. The row
 * functions join these with a place in twips, a container and a visibility, and append the result
 * to a Rows collector. Two window functions run those helpers in array order, and their tables are
 * built once and shared by every later lookup. A found row can then be turned into a loaded model,
 * where whatever the bag leaves out takes the model's default.
 */
#include "ReadoutInstances.h"

#include "ReadoutProperty.h"

#include <array>
#include <span>

namespace harlo {
namespace {

using Kind = ReadoutModel::Kind;
using Bag = ReadoutPropertyBag;

// Window definitions leave out values equal to their defaults.
constexpr const char* DefaultSize = "12";
// Compared as text with the colours below, and left out where equal. The model then fills in its
// own default, so this text and the size above have to stay in step with the model's constants.
constexpr const char* DefaultColour = "65535";

// The stored value texts were design placeholders that the test's set-up
// blanks; they are kept blank here. Only the phase headings stay.
Bag named(Kind kind, const char* name)
{
    // The empty caption is stored on purpose: a caption missing from the bag reads back as the
    // design text, here "Label2", not as blank.
    Bag bag{{"caption1", name}, {"caption2", ""}};
    if (kind == Kind::Display_ABC) {
        bag.add("caption3", "");
        bag.add("caption4", "");
    }
    return bag;
}

Bag sizes(const char* nameSize, const char* valueSize)
{
    Bag bag;
    // The string_view makes this a comparison of characters; two const char pointers would compare
    // addresses. It is still a comparison of text, so "12.0" would be stored although it is the
    // same number.
    if (std::string_view(nameSize) != DefaultSize)
        bag.add("label1_size", nameSize);
    if (std::string_view(valueSize) != DefaultSize)
        bag.add("label2_size", valueSize);
    return bag;
}

Bag sideBySide(const char* wh, const char* nameSize, const char* valueSize)
{
    // No orientation is stored, which reads back as 0, so label2_wh is taken as the width of the
    // value labels.
    Bag bag{{"label2_wh", wh}};
    bag.add(sizes(nameSize, valueSize));
    return bag;
}

Bag stacked(const char* wh, const char* nameSize, const char* valueSize)
{
    // With orientation 1 the same label2_wh is the height of the value labels; their width follows
    // from the control's width.
    Bag bag{{"label2_wh", wh}, {"orientation", "1"}};
    bag.add(sizes(nameSize, valueSize));
    return bag;
}

// Every Display_ABC of the windows: side by side, 650 wide values, no gap.
Bag phaseRow()
{
    // The gap is stored although it is 0, since a missing one reads back as the model's default
    // gap. In a control 3075 wide the values start at 1125, 1775 and 2425, which leaves the first
    // 1125 twips of the name uncovered.
    return Bag{{"label2_wh", "650"}, {"label234_gap", "0"}, {"label1_size", "8.25"}, {"label2_size", "8.25"}};
}

// Takes one colour per phase from phase 0 on, three at most, because names has no fourth entry. A
// yellow phase adds nothing: passHighFail stores label2_color and label4_color, and phase 1 falls
// back to the default.
Bag colours(std::span<const char* const> perPhase)
{
    constexpr std::array<const char*, 3> names = {"label2_color", "label3_color", "label4_color"};
    Bag bag;
    for (std::size_t phase = 0; phase < perPhase.size(); ++phase)
        if (std::string_view(perPhase[phase]) != DefaultColour)
            bag.add(names[phase], perPhase[phase]);
    return bag;
}

// The temporary array lives until the call to colours returns, and the bag is complete by then, so
// the span does not outlive what it points to.
Bag red() { return colours(std::array{"255"}); }
Bag passFailFail() { return colours(std::array{"65280", "255", "255"}); }
Bag passHighFail() { return colours(std::array{"65280", "65535", "255"}); }

// The groups joined in these tables have no property name in common, so no part depends on
// overriding an earlier one.
Bag joined(std::initializer_list<Bag> parts)
{
    Bag bag;
    for (const Bag& part : parts)
        bag.add(part);
    return bag;
}

// Collects the rows in the order they are added, which is also the order of the finished table and
// of the search through it.
class Rows {
public:
    void add(const char* array, int index, Kind kind, const char* container, TwipsRect place, Bag stored,
             bool visible = true)
    {
        rows_.push_back(ReadoutInstance{array, index, kind, container, place, visible, std::move(stored)});
    }
    // Moves the rows out and so belongs at the very end of a window function; the collector is not
    // meant to be filled again afterwards.
    std::vector<ReadoutInstance> take() { return std::move(rows_); }

private:
    std::vector<ReadoutInstance> rows_;
};

// Display0 0 to 3: test number, result, line or source quality (hidden),
// start time.
void testReadings(Rows& rows, double left, std::array<double, 4> tops, std::array<const char*, 4> names)
{
    for (int i = 0; i < 4; ++i) {
        Bag stored = joined({named(Kind::Display_A, names[i]), sideBySide("1600", "9.75", "9.75")});
        if (i == 1 || i == 2)
            stored.add(red());
        // The hidden element 2 has the same top as a neighbour: 5880 like element 3 in the
        // harmonics window, 5700 like element 1 in the flicker window.
        rows.add("Display0", i, Kind::Display_A, "window", {left, tops[i], 3165, 315}, stored, i != 2);
    }
}

// The one-line messages: the value label covers the whole name label. A
// message line with no stored name keeps the design's "Label1" under it.
void messageLine(Rows& rows, int index, TwipsRect place, const char* wh, bool storesEmptyName)
{
    Bag stored{{"caption2", ""}, {"label2_wh", wh}, {"label2_size", "8.25"}};
    if (storesEmptyName)
        stored.add("caption1", "");
    rows.add("Display0", index, Kind::Display_A, "window", place, stored);
}

void frequency(Rows& rows, const char* array, const char* container, TwipsRect place, const char* wh)
{
    rows.add(array, 0, Kind::Display_A, container, place,
             joined({named(Kind::Display_A, " Frequency (Hz)"), sideBySide(wh, "9.75", "9.75")}));
}

void phaseHeading(Rows& rows, const char* array, int index, const char* container, TwipsRect place,
                  const char* name)
{
    // The value labels carry the column letters. They stand above the values of the rows below
    // because heading and rows share left 75, width 3075 and the bag of phaseRow.
    Bag stored{{"caption1", name}, {"caption2", "A"}, {"caption3", "B"}, {"caption4", "C"}};
    stored.add(phaseRow());
    rows.add(array, index, Kind::Display_ABC, container, place, stored);
}

// Display2A: frequency and the three-phase totals.
void threePhaseTotals(Rows& rows, std::array<const char*, 4> names)
{
    // Element 0 is the frequency at the top of the frame. The others go on below the phase rows at
    // the same step of 343 twips: the crest factor row is at 2373, and 2373 + 343 = 2716.
    constexpr std::array<double, 4> tops = {300, 2716, 3059, 3402};
    for (int i = 0; i < 4; ++i) {
        const char* size = i == 0 ? "9.75" : "8.25";
        rows.add("Display2A", i, Kind::Display_A, "FraGraphics2", {75, tops[i], 3075, i == 0 ? 315.0 : 300.0},
                 joined({named(Kind::Display_A, names[i]), sideBySide("1200", size, size)}));
    }
}

// One Display_ABC row of a frame, all at left 75 and 3075 wide.
struct PhaseRow {
    const char* name;
    double top;
    // The tables fill this struct in declaration order, so a row that sets visible must also spell
    // out its height and colours.
    double height = 300;
    Bag colours = {};
    bool visible = true;
};

void phaseRows(Rows& rows, const char* array, const char* container, std::initializer_list<PhaseRow> table)
{
    // The element number is the position in the table. A row inserted in the middle renumbers all
    // rows after it, and with them the indexes under which callers find those readouts.
    int index = 0;
    for (const PhaseRow& row : table)
        rows.add(array, index++, Kind::Display_ABC, container, {75, row.top, 3075, row.height},
                 joined({named(Kind::Display_ABC, row.name), phaseRow(), row.colours}), row.visible);
}

std::vector<ReadoutInstance> harmonicsWindow()
{
    Rows rows;
    testReadings(rows, 150, {4950, 5400, 5880, 5880}, {" Test Number", " Test Result", " Line Quality", " Start Time"});
    messageLine(rows, 4, {3360, 7080, 8310, 255}, "8310", true);
    messageLine(rows, 5, {3375, 2985, 8310, 285}, "8310", false);
    messageLine(rows, 6, {3360, 6840, 8310, 255}, "8310", true);
    // Elements 7 and 8 divide the line at top 2985 that element 5 spans. They overlap by 30 twips,
    // since 3480 + 3150 = 6630 and element 8 starts at 6600.
    messageLine(rows, 7, {3480, 2985, 3150, 285}, "3200", false);
    messageLine(rows, 8, {6600, 2985, 5115, 285}, "5150", false);

    // FraGraphics1: single-phase readings, two stacked columns.
    frequency(rows, "Display1", "FraGraphics1", {100, 300, 2930, 315}, "1100");
    constexpr std::array<const char*, 8> singlePhase = {"V-RMS (volt)", "I-RMS (amp)", "I-peak (amp)",
                                                        "I-Fund (amp)", "Crest Factor", "Power (VA)",
                                                        "Power (W)",    "Power Factor"};
    constexpr std::array<double, 8> singleTops = {705, 705, 1305, 1305, 1905, 1905, 2520, 2520};
    // Starts at 1 because element 0 is the frequency, hence the i - 1 into the arrays. Odd
    // elements form the left column and even ones the right. The value is 315 high at the bottom
    // of 555, so it starts at 555 - 315 = 240.
    for (int i = 1; i <= 8; ++i) {
        const bool odd = i % 2 == 1;
        rows.add("Display1", i, Kind::Display_A, "FraGraphics1",
                 {odd ? 100.0 : 1580.0, singleTops[i - 1], odd ? 1395.0 : 1470.0, 555},
                 joined({named(Kind::Display_A, singlePhase[i - 1]), stacked("315", "9.75", DefaultSize)}));
    }
    rows.add("Display1", 9, Kind::Display_A, "FraGraphics1", {105, 3150, 2955, 585},
             joined({named(Kind::Display_A, "Win. Result"), stacked("350", "9.75", DefaultSize),
                     colours(std::array{"65280"})}));
    rows.add("Display1", 10, Kind::Display_A, "FraGraphics1", {1580, 3150, 1470, 585},
             joined({named(Kind::Display_A, "V distortion"), stacked("350", "9.75", "9.75")}), false);

    // FraGraphics2: three-phase readings.
    threePhaseTotals(rows, {" Frequency (Hz)", " VA Power (VA)", " Total Power (W)", " Power factor"});
    // This heading is element 0 of an array and is found with index 0, unlike the heading of
    // FraGraphics3, which is a single control.
    phaseHeading(rows, "display2", 0, "FraGraphics2", {75, 658, 3075, 300}, "Phase");
    // The jump from 2373 to 3720 leaves room for elements 1 to 3 of Display2A, the last of which
    // ends at 3402 + 300 = 3702.
    phaseRows(rows, "Display2B", "FraGraphics2",
              {{"V-RMS(volt)", 1001},
               {"I-RMS(amp)", 1344},
               {"I-peak(amp)", 1687},
               {"I-Fund(amp)", 2030},
               {"Crest Factor", 2373},
               {" Win. result", 3720, 300, passFailFail()},
               {" V distortion", 4095, 300, passHighFail(), false}});

    // FraGraphics3: three-phase readings with powers per phase.
    rows.add("Display3A", 0, Kind::Display_A, "FraGraphics3", {60, 270, 3090, 315},
             joined({named(Kind::Display_A, " Frequency (Hz)"), sideBySide("1200", "9.75", "9.75")}));
    rows.add("Display3A", 1, Kind::Display_A, "FraGraphics3", {60, 3450, 3090, 300},
             joined({named(Kind::Display_A, " Total Power (W)"), sideBySide("1200", "8.25", "8.25")}));
    // Found with index Single, -1; a search for "Display3" with index 0 returns nullptr.
    phaseHeading(rows, "Display3", ReadoutInstance::Single, "FraGraphics3", {75, 600, 3075, 300}, "Phase");
    phaseRows(rows, "Display3B", "FraGraphics3",
              {{"V-RMS(volt)", 915},
               {"I-RMS(amp)", 1230},
               {"I-peak(amp)", 1545},
               {"I-Fund(amp)", 1865},
               {"Crest Factor", 2175},
               {"Power (VA)", 2490},
               {"Power (W)", 2805},
               {" Pwr factor", 3120},
               {" Win. result", 3780, 360, passFailFail()},
               {" V distortion", 4095, 300, passHighFail(), false}});
    return rows.take();
}

std::vector<ReadoutInstance> flickerWindow()
{
    Rows rows;
    testReadings(rows, 120, {5355, 5700, 5700, 6030}, {" Test Number", " Test Result", " Source Qual.", " Start Time"});
    messageLine(rows, 4, {3480, 8280, 8310, 255}, "8310", false);
    messageLine(rows, 5, {3345, 2985, 8310, 285}, "8310", false);
    messageLine(rows, 6, {3345, 6840, 8310, 255}, "8310", false);
    // The inrush and T-max cells, shown only by the tests that have them.
    constexpr std::array<double, 6> inrushLefts = {3360, 7580, 10140, 10860, 5850, 6630};
    constexpr std::array<double, 6> inrushWidths = {2565, 2565, 765, 765, 795, 795};
    constexpr std::array<const char*, 6> inrushNames = {" InRush Current", " InRush Result", "", "", "", ""};
    // The values are 800 wide, more than the cells of 765: there the value starts at 15 + 765 -
    // 800 = -20 and covers the whole cell, whose name is empty.
    for (int i = 7; i <= 12; ++i) {
        Bag stored = joined({named(Kind::Display_A, inrushNames[i - 7]), sideBySide("800", "9.75", "9.75")});
        if (i >= 8 && i <= 10)
            stored.add(red());
        rows.add("Display0", i, Kind::Display_A, "window", {inrushLefts[i - 7], 6960, inrushWidths[i - 7], 315},
                 stored, false);
    }

    // FraGraphics1: single-phase readings, two stacked columns.
    frequency(rows, "Display1", "FraGraphics1", {150, 300, 2880, 315}, "1100");
    constexpr std::array<const char*, 12> singlePhase = {"V-RMS (volt)", "dmax (%)",    "dc (%)",      "Instant Pst",
                                                         "Pst",          "Plt",         "Hi dt (%)",   "Hi dmax (%)",
                                                         "Hi dc (%)",    "Hi Pst",      "Hi Plt",      "Win. result"};
    // Left and top of elements 1 to 12. Elements 7 and 8 share a corner, which shifts the
    // alternation of columns: from 8 on, even elements are on the left. The odd and even rule of
    // the harmonics window therefore does not work here.
    constexpr std::array<std::array<double, 2>, 12> corners = {{{150, 645},
                                                                {1620, 645},
                                                                {150, 1215},
                                                                {1620, 1215},
                                                                {150, 1770},
                                                                {1620, 1770},
                                                                {150, 2325},
                                                                {150, 2325},
                                                                {1620, 2325},
                                                                {150, 2925},
                                                                {1620, 2925},
                                                                {150, 3525}}};
    for (int i = 1; i <= 12; ++i) {
        // The taller cells also get the taller value label, so the value starts at nearly the same
        // height: 585 - 350 = 235 against 555 - 315 = 240.
        const bool tall = i >= 9;
        rows.add("Display1", i, Kind::Display_A, "FraGraphics1",
                 {corners[i - 1][0], corners[i - 1][1], 1395, tall ? 585.0 : 555.0},
                 joined({named(Kind::Display_A, singlePhase[i - 1]), stacked(tall ? "350" : "315", "9.75", DefaultSize)}));
    }

    // FraGraphics2: three-phase readings.
    threePhaseTotals(rows, {" Frequency (Hz)", " VA Power (kW)", " Total Power (kW)", " Power factor"});
    phaseHeading(rows, "display2", 0, "FraGraphics2", {75, 658, 3075, 300}, "Phase");
    phaseRows(rows, "Display2B", "FraGraphics2",
              {{"V-RMS(volt)", 1001},
               {"I-RMS(amp)", 1344},
               {"I-peak(amp)", 1687},
               {"I-Fund(amp)", 2030},
               {"Crest Factor", 2373},
               {" Test result", 3745, 300, passFailFail()},
               {"Source Qual.", 4095, 300, passHighFail()}});

    // FraGraphics3: flicker readings per phase.
    rows.add("Display3A", 0, Kind::Display_A, "FraGraphics3", {60, 250, 3090, 300},
             joined({named(Kind::Display_A, " Frequency (Hz)"), sideBySide("1200", "9.75", "9.75")}));
    rows.add("Display3A", 1, Kind::Display_A, "FraGraphics3", {75, 4860, 3090, 300},
             joined({named(Kind::Display_A, " Total Power (kW)"), sideBySide("1200", "8.25", "8.25")}));
    // From this heading at 600 the tops advance by 346 twips, to 946, 1292 and so on up to 4406.
    // Row 6 at 3000 is the one outside that step.
    phaseHeading(rows, "Display3", ReadoutInstance::Single, "FraGraphics3", {75, 600, 3075, 325}, " Phase");
    // Rows 6 and 7 overlap in the design.
    phaseRows(rows, "Display3B", "FraGraphics3",
              {{" V-RMS(volt)", 946, 325},
               {"   dmax (%)", 1292, 325},
               {"    dc (%)", 1638, 325},
               {" Instant Pst", 1984, 325},
               {"     Pst", 2330, 325},
               {"     Plt", 2676, 325},
               {"   Hi dt (%)", 3000, 345},
               {"Hi dmax (%)", 3022, 325},
               {"  Hi dc (%)", 3368, 325},
               {"  Hi Psti", 3714, 325},
               {"  Hi Plt", 4060, 325},
               {" Win. Result", 4406, 345}});
    return rows.take();
}

} // namespace

const std::vector<ReadoutInstance>& readoutInstances(TestWindowDesign window)
{
    // Both tables are built on the first call, whichever window is asked for, and stay until the
    // program ends. References and pointers into them therefore remain valid, and callers must not
    // delete them.
    static const std::vector<ReadoutInstance> harmonics = harmonicsWindow();
    static const std::vector<ReadoutInstance> flicker = flickerWindow();
    return window == TestWindowDesign::frmGraphics ? harmonics : flicker;
}

const ReadoutInstance* findReadoutInstance(TestWindowDesign window, std::string_view array, int index)
{
    // The name comparison has to ignore letter case, as the tables themselves mix "display2" with
    // "Display2A". The index must match exactly.
    for (const ReadoutInstance& instance : readoutInstances(window))
        if (sameReadoutName(instance.array, array) && instance.index == index)
            return &instance;
    return nullptr;
}

ReadoutModel loadedReadout(const ReadoutInstance& instance)
{
    ReadoutModel model(instance.kind);
    // Read before sizing: this sets extent and gap while the labels still have their design size,
    // and resize then places both sets with them. A 1200 wide value in a Display_A 3090 wide moves
    // from 2070 to 15 + 3090 - 1200 = 1905.
    model.readProperties(instance.stored);
    model.resize(instance.place.width, instance.place.height);
    return model;
}

} // namespace harlo
