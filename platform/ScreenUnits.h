#pragma once

#include <QColor>
#include <cstdint>

namespace harlo {

// Window geometry in the system's records and settings is in twips
// (1/1440 inch); the screen is taken as 96 pixels per inch, 15 twips a pixel.
constexpr int TwipsPerPixel = 15;
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// Colours as stored by the old programs: 0x00BBGGRR, or 0x800000nn for the
// system colour nn, which follows the application's palette.
QColor colorFromWindows(uint32_t value);
uint32_t colorToWindows(const QColor& color);

// Colour n (0 to 15) of the 16-colour palette (black, blue, green, cyan, red,
// magenta, yellow, white, grey, then the light forms).
QColor paletteColor(int n);

} // namespace harlo
