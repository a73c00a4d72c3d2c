/*
 * Drives ReadoutControl, the widget that draws a ReadoutModel through labels, and checks what the
 * labels end up showing. Controls are built from a stored instance or a bare kind, changed through
 * setters or property texts, and read back as label geometry, text, colour and hidden state. Many
 * tests take a snapshot of all labels, alter one expected field and compare whole snapshots, so a
 * side effect on another label fails too. The later tests render controls to images, comparing a
 * saved and reloaded pair and probing single pixels of whole frames.
 */
#include "ReadoutArrangements.h"
#include "ReadoutControl.h"
#include "ScreenUnits.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace harlo {
namespace {

using Kind = ReadoutModel::Kind;
using testing::Side;
using testing::Stack;

// A rectangle in twips on the screen, as the controls round it.
QRect onScreen(int left, int top, int width, int height)
{
    // Position and size are converted separately here: 1580 twips across give 105 pixels and a
    // width of 1470 gives 98. Labels round their right edge instead, so this can differ by a pixel
    // from a label's true width.
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The array and index must name a readout the harmonics window holds, because the lookup answers
// null for others.
const ReadoutInstance& harmonicsReadout(const char* array, int index)
{
    return *findReadoutInstance(TestWindowDesign::frmGraphics, array, index);
}

// Tests index into this order, so it must stay: the side-by-side set first, its name and then its
// values, followed by the stacked set. With three values the names are at 0 and 4, and phase C is
// at 3 and 7.
std::vector<QLabel*> labelsOf(const ReadoutControl& control)
{
    std::vector<QLabel*> labels;
    for (int set : {Side, Stack}) {
        labels.push_back(control.nameLabel(set));
        for (int phase = 0; phase < control.model().valueCount(); ++phase)
            labels.push_back(control.valueLabel(set, phase));
    }
    return labels;
}

// What one label shows, read from the label and not from the model. The defaulted comparison
// covers each field, so comparing two vectors of these finds a change anywhere in a control.
struct LabelState {
    QRect geometry;
    QString text;
    QColor textColour;
    // The label's own state; isVisible would be false for each label of a control that has not
    // been shown.
    bool hidden;
    bool operator==(const LabelState&) const = default;
};

std::vector<LabelState> stateOf(const ReadoutControl& control)
{
    std::vector<LabelState> states;
    for (const QLabel* label : labelsOf(control))
        states.push_back({label->geometry(), label->text(), label->palette().color(QPalette::WindowText),
                          label->isHidden()});
    return states;
}

// 15 twips a pixel; each edge rounds on its own.
TEST(ReadoutControl, PlacesItsLabelsFromTheModelsTwips)
{
    // Declared before the controls so that it is destroyed after them; a parent destroyed first
    // would try to delete children that live on the stack.
    QWidget window;
    ReadoutControl testNumber(harmonicsReadout("Display0", 0), &window);
    EXPECT_EQ(testNumber.geometry(), QRect(10, 330, 211, 21));
    EXPECT_EQ(testNumber.nameLabel(Side)->geometry(), QRect(1, 0, 211, 21));
    // The value starts at 1580 twips, 105.3 pixels, and so at 105. Its right edge rounds to 212 by
    // itself, and the width is the difference, 107.
    EXPECT_EQ(testNumber.valueLabel(Side, 0)->geometry(), QRect(105, 0, 212 - 105, 21));
    EXPECT_FALSE(testNumber.nameLabel(Side)->isHidden());
    EXPECT_TRUE(testNumber.nameLabel(Stack)->isHidden());
    EXPECT_EQ(testNumber.nameLabel(Side)->text(), " Test Number");
    EXPECT_EQ(testNumber.objectName(), "Display0_0");
    EXPECT_DOUBLE_EQ(testNumber.valueLabel(Side, 0)->font().pointSizeF(), 9.75);
    EXPECT_TRUE(testNumber.valueLabel(Side, 0)->font().bold());

    ReadoutControl current(harmonicsReadout("Display1", 2), &window);
    EXPECT_EQ(current.valueLabel(Stack, 0)->geometry(), QRect(0, 16, 98, 21)); // 240..555 down, 0..1470 across
    EXPECT_FALSE(current.valueLabel(Stack, 0)->isHidden());
    EXPECT_TRUE(current.valueLabel(Side, 0)->isHidden());

    ReadoutControl hidden(harmonicsReadout("Display0", 2), &window);
    EXPECT_TRUE(hidden.isHidden());
}

// The display writes captions and colours many times a second: each
// touches its own one or two labels and lays nothing out.
TEST(ReadoutControl, CaptionsAndColoursTouchOnlyTheirLabels)
{
    ReadoutControl control(harmonicsReadout("Display3B", 0));
    std::vector<LabelState> expected = stateOf(control);

    // Caption 1 is the name and the values follow from 2, so caption 3 is phase B, entry 2 of the
    // snapshot. Only the set on show takes the text.
    control.setCaption(3, "231.4");
    expected[2].text = "231.4"; // set 0: name, A, B, C
    EXPECT_EQ(stateOf(control), expected);

    // Phases count from 0 here, unlike captions, and the colour goes to both sets. Red is the low
    // byte of the number: 255 is red, 65280 (255 x 256) green.
    control.setValueColor(2, 255);
    expected[3].textColour = QColor(255, 0, 0);
    expected[7].textColour = QColor(255, 0, 0); // phase C of the stacked set
    EXPECT_EQ(stateOf(control), expected);

    control.setPropertyText("caption1", " Volts");
    expected[0].text = " Volts";
    EXPECT_EQ(stateOf(control), expected);

    // A layout would move labels by itself, and a style sheet could override the palette that the
    // snapshots read.
    EXPECT_EQ(control.layout(), nullptr);
    for (const QLabel* label : labelsOf(control))
        EXPECT_TRUE(label->styleSheet().isEmpty());
}

TEST(ReadoutControl, ColourPropertyTurnsBothSetsGreen)
{
    ReadoutControl control(Kind::Display_A);
    control.setPropertyText("label2_color", "65280");
    EXPECT_EQ(control.propertyText("label2_color"), "65280");
    for (int set : {Side, Stack})
        EXPECT_EQ(control.valueLabel(set, 0)->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    // Black behind the value; the name on the dialog's face.
    EXPECT_EQ(control.valueLabel(Side, 0)->palette().color(QPalette::Window), QColor(Qt::black));
    // A child widget leaves its background to its parent unless this is on.
    EXPECT_TRUE(control.nameLabel(Side)->autoFillBackground());
}

TEST(ReadoutControl, ATextThatIsNoNumberRaisesAndMovesNoLabel)
{
    ReadoutControl control(harmonicsReadout("Display0", 7));
    const std::vector<LabelState> before = stateOf(control);
    EXPECT_THROW(control.setPropertyText("label2_WH", "wide"), ReadoutPropertyError);
    // This readout refuses Caption3, a property that a Display_ABC control accepts.
    EXPECT_THROW(control.setPropertyText("Caption3", "x"), ReadoutPropertyError);
    EXPECT_EQ(stateOf(control), before);
}

TEST(ReadoutControl, OrientationShowsTheOtherSetWithItsOwnTexts)
{
    ReadoutControl control(Kind::Display_ABC);
    control.setGeometryTwips({0, 0, 3075, 600});
    control.setCaption(1, "Side");
    control.setPropertyText("Orientation", "1");
    EXPECT_TRUE(control.nameLabel(Side)->isHidden());
    EXPECT_FALSE(control.valueLabel(Stack, 2)->isHidden());
    // Each set keeps its own captions: the stacked name still has its default text, and "Side"
    // comes back with the first arrangement.
    EXPECT_EQ(control.caption(1), "Label1");
    control.setPropertyText("orientation", "0");
    EXPECT_EQ(control.nameLabel(Side)->text(), "Side");
}

// Every set tells the container which property changed, once; a set that
// is refused changes nothing and tells nothing.
TEST(ReadoutControl, EverySetNotifiesTheContainer)
{
    ReadoutControl control(Kind::Display_ABC);
    std::vector<ReadoutProperty> heard;
    QObject::connect(&control, &ReadoutControl::propertyChanged,
                     [&heard](ReadoutProperty property) { heard.push_back(property); });
    using P = ReadoutProperty;
    // Names are matched whatever their case, and each row pairs a name with the one property its
    // set must announce.
    const std::vector<std::tuple<const char*, const char*, ReadoutProperty>> sets = {
        {"Caption1", "Phase", P::Caption1},         {"caption2", "230.0", P::Caption2},
        {"Caption3", "229.9", P::Caption3},         {"Caption4", "230.1", P::Caption4},
        {"label2_WH", "650", P::Label2WH},          {"orientation", "1", P::Orientation},
        {"label234_gap", "20", P::Label234Gap},     {"label1_size", "8.25", P::Label1Size},
        {"label2_size", "9.75", P::Label2Size},     {"label2_color", "255", P::Label2Color},
        {"label3_color", "65280", P::Label3Color}, {"LABEL4_COLOR", "255", P::Label4Color}};
    std::vector<ReadoutProperty> expected;
    for (const auto& [name, text, property] : sets) {
        control.setPropertyText(name, text);
        expected.push_back(property);
    }
    control.setCaption(2, "231.0");
    control.setValueColor(2, 65535);
    // The direct setters notify as well. Phase 2 is the third value, whose colour property is
    // Label4Color, since the values' labels count from 2.
    expected.insert(expected.end(), {ReadoutProperty::Caption2, ReadoutProperty::Label4Color});
    EXPECT_EQ(heard, expected);

    heard.clear();
    EXPECT_THROW(control.setPropertyText("label2_WH", "wide"), ReadoutPropertyError);
    EXPECT_THROW(control.setPropertyText("Visible", "0"), ReadoutPropertyError);
    EXPECT_TRUE(heard.empty());
}

// Every readout of both windows, with the run's values in it and one look
// property changed, saved and loaded again into a new control of the same
// place: the two draw the same picture.
TEST(ReadoutControl, WhatTheWriterStoresDrawsTheSamePicture)
{
    for (TestWindowDesign design : {TestWindowDesign::frmGraphics, TestWindowDesign::frmFlicker}) {
        for (const ReadoutInstance& instance : readoutInstances(design)) {
            SCOPED_TRACE(instance.array + "(" + std::to_string(instance.index) + ")");
            ReadoutControl saved(instance);
            // For three values the numbers 2, 3 and 4 give the texts 230.5, 231.5 and 232.5 on
            // phases 0, 1 and 2, with phase 1 red and the others green.
            for (int number = 2; number <= saved.model().valueCount() + 1; ++number) {
                saved.setCaption(number, std::to_string(228 + number) + ".5");
                saved.setValueColor(number - 2, number == 3 ? 255 : 65280);
            }
            saved.setPropertyText("label1_size", "9");
            // The copy keeps the place and takes only the written properties, so any look the
            // writer drops shows up as a different picture.
            ReadoutInstance again = instance;
            again.stored = saved.model().writeProperties();
            ReadoutControl loaded(again);
            saved.show();
            loaded.show();
            EXPECT_EQ(loaded.grab().toImage(), saved.grab().toImage());
        }
    }
}

// A size set on screen reaches the model in twips.
TEST(ReadoutControl, AScreenResizeLaysTheLabelsOut)
{
    QWidget window;
    ReadoutControl control(Kind::Display_A, &window);
    window.show(); // hidden widgets hear of their size only when shown
    control.setPropertyText("label2_WH", "1500");
    control.resize(200, 20);
    EXPECT_DOUBLE_EQ(control.model().width(), 3000);
    // The model puts the value against the right end of a name label that starts 15 twips in: 200
    // pixels are 3000 twips, and 15 + 3000 - 1500 is 1515.
    EXPECT_DOUBLE_EQ(control.model().geometry().value(Side, 0).left, 15 + 3000 - 1500);
    EXPECT_EQ(control.valueLabel(Side, 0)->geometry(), QRect(101, 0, 100, 20)); // 1515..3015 twips
}

// The readout frames of the harmonics window, as a person sees them, with
// values in their colours.
QImage drawFrame(TestWindowDesign design, const std::string& container, const QString& file)
{
    QWidget frame;
    // Starts as a null rectangle, which a union ignores, so the first control's geometry is taken
    // as it is.
    QRect extent;
    for (const ReadoutInstance& instance : readoutInstances(design)) {
        if (instance.container != container)
            continue;
        // Owned by the frame, which deletes it when the function returns; the picture is taken
        // before that.
        auto* control = new ReadoutControl(instance, &frame);
        extent |= control->geometry();
        // Only empty values are filled, so stored texts such as the phase headings stay; caption 2
        // would become "232.1".
        for (int number = 2; number <= control->model().valueCount() + 1; ++number)
            if (control->caption(number).empty())
                control->setCaption(number, std::to_string(230 + number) + ".1");
    }
    // QRect::right() is left + width - 1, so adding 8 leaves 7 free pixels past the outermost
    // control.
    frame.resize(extent.right() + 8, extent.bottom() + 8);
    const QImage picture = frame.grab().toImage();
    picture.save(QDir(HARLO_READOUT_TEST_PICTURES).filePath(file));
    return picture;
}

TEST(ReadoutControl, FramesOfBothWindowsAsPictures)
{
    const QImage single = drawFrame(TestWindowDesign::frmGraphics, "FraGraphics1", "frmGraphics_FraGraphics1.png");
    // Inside the stacked I-RMS value, left of its centred text: black.
    const QRect current = onScreen(1580, 705 + 240, 1470, 315);
    // Three pixels in from the left edge lies inside the value but clear of its text, so the
    // background colour is what is read.
    EXPECT_EQ(single.pixelColor(current.left() + 3, current.center().y()), QColor(Qt::black));

    const QImage phases = drawFrame(TestWindowDesign::frmGraphics, "FraGraphics3", "frmGraphics_FraGraphics3.png");
    // The control stands at 75 and its first value 1125 further in, which is a width of 3075 less
    // three values of 650.
    const QRect phaseA = onScreen(75 + 1125, 915, 650, 300);
    EXPECT_EQ(phases.pixelColor(phaseA.left() + 3, phaseA.center().y()), QColor(Qt::black));

    // These three are drawn and saved with no pixel compared.
    drawFrame(TestWindowDesign::frmFlicker, "FraGraphics1", "frmFlicker_FraGraphics1.png");
    drawFrame(TestWindowDesign::frmFlicker, "FraGraphics3", "frmFlicker_FraGraphics3.png");
    drawFrame(TestWindowDesign::frmGraphics, "window", "frmGraphics_window.png");
}

} // namespace
} // namespace harlo
