// Pictures of a chart: the report's PNG at 200 dpi with the report's colour
// changes, and the copy-graph picture on the clipboard.

#include "ChartPicture.h"
#include "ImagePixels.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace harlo::chart {
namespace {

using harlo::testing::pixelsOf;

// Forty current harmonics as bars under a limit line.
ChartModel barChart()
{
    ChartModel chart;
    chart.setSubsets(2);
    chart.setPoints(40);
    chart.PlottingMethod = BarsMethod;
    // Takes the last subset out of the bars and draws it as the limit line, at 2.5 above bars of
    // 2.0.
    chart.LimitLineSubsets = 1;
    chart.setSubsetColour(0, Yellow);
    chart.setSubsetColour(1, Red);
    for (int p = 0; p < 40; ++p) {
        chart.setYData(0, p, 2.0f);
        chart.setYData(1, p, 2.5f);
        // Point p carries the label p + 1, so the second bar is labelled 2, and the first is left
        // blank.
        chart.setPointLabel(p, p == 0 ? "" : std::to_string(p + 1));
    }
    chart.left.ScaleMode = FixedMinimum;
    chart.left.ManualMaxY = 3.0;
    // Fixes the axis range before the chart is handed out. The data stays below 3.0, so the manual
    // maximum holds.
    chart.redraw();
    return chart;
}

TEST(ChartPictureTest, TheReportPictureIsAPngAt200DpiWithTheReportsColours)
{
    // Sizes come in hundredths of a millimetre, 2540 to the inch: 15240 is 6 inches, and at 200
    // dpi 1200 pixels. A height of 7300 gives 574.8, which is rounded to 575.
    EXPECT_EQ(ChartPicture::pictureSize(15240, 7620), QSize(1200, 600));
    EXPECT_EQ(ChartPicture::pictureSize(15240, 7300), QSize(1200, 575));

    ChartModel chart = barChart();
    // What the report does before its picture: white backgrounds, yellow
    // subsets blue.
    chart.DeskColor = White;
    chart.GraphBackColor = White;
    chart.ShadowColor = White;
    for (int s = 0; s < chart.subsets(); ++s)
        if (chart.subsetColour(s) == Yellow)
            chart.setSubsetColour(s, Blue);
    chart.redraw();

    harlo::testing::TempFolder folder;
    const auto file = folder.path() / "R-000007.wmf_bot";
    ASSERT_TRUE(ChartPicture::exportPicture(chart, 15240, 7620, file));
    // The format is named outright because the file's extension does not say PNG.
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(file.string()), "PNG")) << "PNG whatever the name";
    EXPECT_EQ(picture.size(), QSize(1200, 600));
    // The resolution is kept as whole dots per metre, 7874 for 200 dpi, so converting it back to
    // inches is only nearly exact.
    EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, 200.0, 0.5);
    // The mask drops the alpha byte, leaving the colour alone to be compared.
    EXPECT_EQ(picture.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu) << "background";
    // Asks for at least 100 pure blue pixels per bar on average, which leaves room for differences
    // in how bars are laid out.
    EXPECT_GT(pixelsOf(picture, qRgb(0, 0, 255)), 40 * 100) << "forty blue bars";
    EXPECT_EQ(pixelsOf(picture, qRgb(255, 255, 0)), 0) << "no yellow left";
}

TEST(ChartPictureTest, TheScreenColoursDrawYellowBarsOnTheirBackground)
{
    const QImage image = ChartPicture::render(barChart(), QSize(600, 300));
    EXPECT_EQ(image.size(), QSize(600, 300));
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, qRgb(0xC0, 0xC0, 0xC0) & 0xFFFFFF);
    EXPECT_GT(pixelsOf(image, qRgb(255, 255, 0)), 40 * 20);
    // A quarter of the 180000 pixels, 45000, is far more than text and axis lines could blacken.
    EXPECT_GT(pixelsOf(image, qRgb(0, 0, 0)), 600 * 300 / 4) << "the black plot area";
}

TEST(ChartPictureTest, CopyPutsA1000By500PictureOnTheClipboard)
{
    // Emptied first so that a picture left there earlier cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    ChartPicture::copyToClipboard(barChart(), 1000, 500);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(1000, 500));
    EXPECT_GT(pixelsOf(copied, qRgb(255, 255, 0)), 40 * 20);
}

TEST(ChartPictureTest, APictureWithoutSizeIsNotWritten)
{
    harlo::testing::TempFolder folder;
    // A width of 0 gives no pixels to draw, and the export reports that by returning false.
    EXPECT_FALSE(ChartPicture::exportPicture(barChart(), 0, 7620, folder.path() / "none.png"));
}

} // namespace
} // namespace harlo::chart
