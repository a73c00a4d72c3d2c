/*
 * Checks conversions between twips and pixels, between Windows colour numbers and QColor, and
 * look-ups in a sixteen-colour palette.
 */
#include "ScreenUnits.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(ScreenUnits, TwipsAndPixels)
{
    // One pixel is 15 twips: 12000 / 15 = 800, and 620 * 15 = 9300.
    EXPECT_EQ(twipsToPixels(12000), 800);
    EXPECT_EQ(pixelsToTwips(620), 9300);
    EXPECT_EQ(twipsToPixels(pixelsToTwips(123)), 123);
}

TEST(ScreenUnits, WindowsColoursAreBlueGreenRed)
{
    EXPECT_EQ(colorFromWindows(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromWindows(0xFF0000), QColor(0, 0, 255));
    // Red sits in the lowest byte, so the bytes come out reversed.
    EXPECT_EQ(colorToWindows(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_TRUE(colorFromWindows(0x8000000F).isValid()) << "system colours follow the palette";
}

TEST(ScreenUnits, SixteenColourPalette)
{
    EXPECT_EQ(paletteColor(0), QColor(0, 0, 0));
    EXPECT_EQ(paletteColor(12), QColor(255, 0, 0));   // light red: a warning background
    EXPECT_EQ(paletteColor(15), QColor(255, 255, 255));
    EXPECT_EQ(paletteColor(1), QColor(0, 0, 128));
}

} // namespace
} // namespace harlo
