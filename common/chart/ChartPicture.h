#pragma once

#include "ChartModel.h"

#include <QImage>
#include <QSize>
#include <filesystem>

namespace harlo::chart {

// Pictures of a chart, drawn as on screen with the newest points in view.
namespace ChartPicture {

// Pictures written to files are drawn at this resolution.
inline constexpr int PictureDpi = 200;

// The chart drawn into an image of the given size in pixels.
QImage render(const ChartModel& model, QSize pixels);

// The pixels of a picture whose width and height are given in 0.01 mm.
QSize pictureSize(int width, int height);

// The report's picture: width and height in 0.01 mm, written as PNG at
// 200 dpi whatever the file's name ends in. False when it cannot be written.
bool exportPicture(const ChartModel& model, int width, int height, const std::filesystem::path& file);

// The copy-graph command: a picture of `width` x `height` pixels on the
// clipboard.
void copyToClipboard(const ChartModel& model, int width, int height);

} // namespace ChartPicture
} // namespace harlo::chart
