#pragma once

#include <QImage>

namespace harlo::testing {

// How many pixels of a picture have the colour (alpha left out).
inline int pixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

} // namespace harlo::testing
