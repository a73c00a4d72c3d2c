/*
 * Draws a chart off screen through ChartPlotter and hands the image to a PNG file or the
 * clipboard. Both ways go through render, which needs a size in pixels. exportPicture therefore
 * converts its 0.01 mm first, while copyToClipboard passes its numbers on as they are.
 */
#include "ChartPicture.h"

#include "ChartPlotter.h"

#include <qcustomplot.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>

namespace harlo::chart::ChartPicture {
namespace {

constexpr double HundredthsOfMmPerInch = 2540.0;
constexpr double InchesPerMetre = 1.0 / 0.0254;

} // namespace

QImage render(const ChartModel& model, QSize pixels)
{
    QCustomPlot plot;
    plot.resize(pixels);
    plot.setViewport(QRect(QPoint(0, 0), pixels));
    ChartPlotter::apply(plot, model, ChartPlotter::newestFirst(model));
    // The point labels are thinned for the plot area of the layout before:
    // the first drawing lays the plot out at this size.
    plot.toPixmap(pixels.width(), pixels.height());
    return plot.toPixmap(pixels.width(), pixels.height()).toImage();
}

QSize pictureSize(int width, int height)
{
    // At 200 dpi a width of 2540, one inch, becomes 200 pixels, and 16000 becomes 1260, rounded
    // from 1259.84.
    const auto pixels = [](int hundredths) {
        return int(std::lround(hundredths / HundredthsOfMmPerInch * PictureDpi));
    };
    return {pixels(width), pixels(height)};
}

bool exportPicture(const ChartModel& model, int width, int height, const std::filesystem::path& file)
{
    const QSize size = pictureSize(width, height);
    if (size.isEmpty())
        return false;
    QImage image = render(model, size);
    // 200 dpi rounds to 7874 dots per metre. Stored in the image, it lets a reader show the
    // picture at the size asked for in millimetres.
    const int dotsPerMetre = int(std::lround(PictureDpi * InchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image.save(QString::fromStdString(file.string()), "PNG");
}

void copyToClipboard(const ChartModel& model, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    QGuiApplication::clipboard()->setImage(render(model, QSize(width, height)));
}

} // namespace harlo::chart::ChartPicture
