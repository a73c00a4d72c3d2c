/*
 * Tests the choice of a legend frame and the window that draws it. legendFrameFor is checked as a
 * plain mapping from chart kind, category and envelope switch to a frame number. The window tests
 * set chart_kind and the AppState given to the constructor, call Show or reload, then read back
 * labels, group box and sample widgets. The window sees later changes to that AppState, so a test
 * can alter it in place, but the picture follows only after a reload.
 */
#include "AppState.h"
#include "CaseName.h"
#include "LegendFrames.h"
#include "ScreenUnits.h"
#include "frmLegend.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace harlo {
namespace {

// The first three fields are the arguments of legendFrameFor in their order, and frame is the
// result expected. EveryFrameAsAPicture uses the same struct to drive the window, with category
// going to test_cat and envelopeOn to NoWaveshapeLimit.
struct LegendFrameCase {
    int16_t chartKind;
    int16_t category;
    bool envelopeOn;
    int frame;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. The expected frame is left out because a failing EXPECT_EQ prints it anyway.
void PrintTo(const LegendFrameCase& c, std::ostream* out)
{
    *out << "kind " << c.chartKind << ", category " << c.category << (c.envelopeOn ? ", envelope" : "");
}

class LegendChoice : public ::testing::TestWithParam<LegendFrameCase> {};

// GoogleTest needs names that are unique within an instantiation and free of signs such as a
// minus. The kind can be -1, so it goes through valueName, while the category is written as it is
// and must not be negative. The suffix keeps {10, 1, true} and {10, 1, false} apart.
std::string legendCaseName(const ::testing::TestParamInfo<LegendFrameCase>& info)
{
    const LegendFrameCase& c = info.param;
    return "Kind" + testing::valueName(std::to_string(c.chartKind)) + "_Category" + std::to_string(c.category) +
           (c.envelopeOn ? "_Envelope" : "");
}

TEST_P(LegendChoice, FollowsTheChartKind)
{
    const LegendFrameCase& c = GetParam();
    EXPECT_EQ(legendFrameFor(c.chartKind, c.category, c.envelopeOn), c.frame);
}

// Kinds 0 and 2 give frame 2 in category 1 and frame 3 otherwise, and kind 4 gives frame 5 or 6 in
// the same way. Only for kinds 10 and 11 does the envelope switch decide here, with frame 0 when
// on and 1 when off.
INSTANTIATE_TEST_SUITE_P(
    HarmonicsCharts, LegendChoice,
    ::testing::Values(LegendFrameCase{0, 1, false, 2}, LegendFrameCase{2, 1, false, 2}, LegendFrameCase{0, 0, false, 3},
                      LegendFrameCase{2, 0, true, 3}, LegendFrameCase{0, 2, false, 3}, LegendFrameCase{1, 1, false, 4},
                      LegendFrameCase{3, 0, false, 4}, LegendFrameCase{4, 1, false, 5}, LegendFrameCase{4, 0, false, 6},
                      LegendFrameCase{5, 1, false, 7}, LegendFrameCase{6, 0, false, 7}, LegendFrameCase{10, 1, true, 0},
                      LegendFrameCase{11, 0, true, 0}, LegendFrameCase{10, 1, false, 1}, LegendFrameCase{11, 0, false, 1},
                      LegendFrameCase{14, 2, false, 9}, LegendFrameCase{15, 1, false, 9}),
    legendCaseName);

// The top charts with no legend of their own and kinds no window asks for
// show the envelope legend, whatever the envelope switch says.
INSTANTIATE_TEST_SUITE_P(NoLegendOfTheirOwn, LegendChoice,
                         ::testing::Values(LegendFrameCase{12, 1, false, 0}, LegendFrameCase{13, 0, false, 0},
                                           LegendFrameCase{7, 1, false, 0}, LegendFrameCase{16, 1, false, 0},
                                           LegendFrameCase{19, 2, false, 0}, LegendFrameCase{29, 2, false, 0},
                                           LegendFrameCase{-1, 0, false, 0}, LegendFrameCase{100, 1, false, 0}),
                         legendCaseName);

TEST(LegendChoice, FlickerBottomChartsTakeFramesTenToEighteen)
{
    // The frame is the kind less 10, so 20 gives 10 and 28 gives 18. The kind is streamed because
    // a failure inside the loop would not name it otherwise.
    for (int16_t kind = 20; kind <= 28; ++kind)
        EXPECT_EQ(legendFrameFor(kind, 2, false), kind - 10) << kind;
}

// findChildren searches all levels and returns hidden labels too, so labels left over from an
// earlier legend would spoil the comparison. The expected lists also depend on the order of the
// labels in the window.
std::vector<std::string> textsOf(const frmLegend& window)
{
    std::vector<std::string> texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts.push_back(label->text().toStdString());
    return texts;
}

TEST(frmLegend, ShowsOnlyTheChosenLegend)
{
    AppState state;
    state.setup.test_cat = 2;
    frmLegend window(state);
    window.chart_kind = 28; // Plt
    window.Show();
    EXPECT_TRUE(state.LegendShown);
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), "Legend for the Graphs");
    EXPECT_EQ(textsOf(window), (std::vector<std::string>{"Plt limit", "Plt"}));

    window.chart_kind = 20; // RMS voltage of this window
    window.reload();
    EXPECT_EQ(window.frameShown(), 10);
    EXPECT_EQ(textsOf(window), (std::vector<std::string>{"Max/min voltages", "Voltage RMS"}));
    // The group box of the previous legend must be gone after a reload, not merely hidden, since a
    // hidden one would still be counted.
    EXPECT_EQ(window.findChildren<QGroupBox*>().size(), 1);
    EXPECT_EQ(window.FraLegend()->title(), "Legend for bottom graph");
    // Sample widgets are named by shape and row, with rows counted from 0. Line1_1 without
    // Shape1_1 therefore means that the second entry is drawn as a line.
    EXPECT_EQ(window.FraLegend()->findChild<QWidget*>("Shape1_1"), nullptr);
    EXPECT_NE(window.FraLegend()->findChild<QWidget*>("Line1_1"), nullptr);

    window.close();
    EXPECT_FALSE(state.LegendShown);
}

TEST(frmLegend, EveryLoadAndReloadPutsTheWindowBack)
{
    AppState state;
    frmLegend window(state);
    const QPoint place(twipsToPixels(200), twipsToPixels(200));
    const QSize size(twipsToPixels(3750), twipsToPixels(1800));
    window.Show();
    EXPECT_EQ(window.pos(), place);
    EXPECT_EQ(window.size(), size);

    window.move(300, 240); // the operator drags and stretches it
    window.resize(400, 300);
    window.chart_kind = 4;
    window.reload();
    EXPECT_EQ(window.pos(), place);
    EXPECT_EQ(window.size(), size);

    // After Unload the next Show loads the window again, so the move made in between must not
    // survive.
    window.Unload();
    window.move(50, 60);
    window.Show();
    EXPECT_EQ(window.pos(), place);
    EXPECT_TRUE(state.LegendShown);
}

// The envelope switch is read when the legend loads.
TEST(frmLegend, TheWaveformLegendFollowsTheEnvelopeSwitch)
{
    AppState state;
    frmLegend window(state);
    window.chart_kind = 10;
    // True brings up the envelope legend, frame 0 for kind 10. After the switch to false and a
    // reload, frame 1 takes its place.
    state.NoWaveshapeLimit = true;
    window.Show();
    EXPECT_EQ(textsOf(window).front(), "Class D Limit Envelope");
    state.NoWaveshapeLimit = false;
    window.reload();
    EXPECT_EQ(textsOf(window), (std::vector<std::string>{"Current Waveform", "Voltage Waveform"}));
}

// The part must lie inside the window, as mapTo expects an ancestor. The mapped point is used
// directly as an image pixel, which fits a grab at a device pixel ratio of 1.
QColor colourAtCentre(const QImage& picture, const QWidget& window, const QWidget& part)
{
    const QPoint centre = part.mapTo(&window, part.rect().center());
    return picture.pixelColor(centre);
}

// Every legend drawn, for a person to look at; the samples' colours are the
// chart colours red #FF0000, yellow #FFFF00 and green #00FF00.
TEST(frmLegend, EveryFrameAsAPicture)
{
    // A chart that chooses each frame (no chart chooses frame 8).
    std::vector<LegendFrameCase> charts = {{10, 1, true, 0}, {10, 1, false, 1}, {0, 1, false, 2}, {0, 0, false, 3},
                                     {1, 1, false, 4}, {4, 1, false, 5},  {4, 0, false, 6}, {5, 1, false, 7},
                                     {14, 1, false, 9}};
    for (int16_t kind = 20; kind <= 28; ++kind)
        charts.push_back({kind, 2, false, kind - 10});

    AppState state;
    frmLegend window(state);
    window.Show();
    for (const LegendFrameCase& chart : charts) {
        SCOPED_TRACE(chart.frame);
        state.setup.test_cat = chart.category;
        state.NoWaveshapeLimit = chart.envelopeOn;
        window.chart_kind = chart.chartKind;
        window.reload();
        // A fatal check, because the rows below are looked up in the expected frame and would be
        // compared with the wrong legend.
        ASSERT_EQ(window.frameShown(), chart.frame);

        const QImage picture = window.grab().toImage();
        picture.save(QDir(HARLO_DISPLAY_TEST_PICTURES).filePath(QStringLiteral("frmLegend_%1.png").arg(chart.frame)));
        const LegendFrame& frame = legendFrame(chart.frame);
        for (std::size_t row = 0; row < frame.entries.size(); ++row) {
            const LegendEntry& entry = frame.entries[row];
            // Every sample other than a line, bars included, is looked up under the Shape1 name.
            const char* name = entry.sample == LegendEntry::Sample::Line ? "Line1_%1" : "Shape1_%1";
            const QWidget* swatch = window.FraLegend()->findChild<QWidget*>(QString::fromLatin1(name).arg(row));
            ASSERT_NE(swatch, nullptr) << row;
            EXPECT_EQ(colourAtCentre(picture, window, *swatch), colorFromWindows(uint32_t(entry.colour))) << row;
        }
    }
}

TEST(frmLegend, SamplesAreTheChartColours)
{
    // Windows colour values keep red in the lowest byte. Red and yellow would reveal an exchange
    // of red and blue, whereas green reads the same either way.
    EXPECT_EQ(colorFromWindows(uint32_t(legendFrame(0).entries[0].colour)), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(colorFromWindows(uint32_t(legendFrame(2).entries[2].colour)), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(legendFrame(17).entries[1].sample, LegendEntry::Sample::Bar);
    EXPECT_EQ(colorFromWindows(uint32_t(legendFrame(17).entries[1].colour)), QColor(0x00, 0xFF, 0x00));
}

} // namespace
} // namespace harlo
