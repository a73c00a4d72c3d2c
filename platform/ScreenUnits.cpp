/*
 * Turns stored lengths and colour numbers into what Qt draws with, and back. Lengths go through
 * one fixed ratio. A stored colour takes one of two paths: with its top bit set it is an index
 * looked up in the application's palette, otherwise its three low bytes are the channels
 * themselves.
 */
#include "ScreenUnits.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <cmath>

namespace harlo {

// Rounds to the nearest pixel: 22 twips give 1, 23 give 2, -8 give -1.
int twipsToPixels(int twips) { return int(std::lround(twips / double(TwipsPerPixel))); }
int pixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

QColor paletteColor(int n)
{
    // Entries are 0xRRGGBB, the reverse of the stored colours' byte order: entry 1, 0x000080, is
    // dark blue.
    static constexpr std::array<uint32_t, 16> rgb = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    };
    // The mask keeps the index inside the table: 16 gives entry 0, -1 gives entry 15.
    return QColor::fromRgb(rgb[std::size_t(n) & 15]);
}

namespace {

QColor systemColor(uint32_t index)
{
    const QPalette palette = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 0x05: return palette.color(QPalette::Base);            // window background
    case 0x08: return palette.color(QPalette::Text);            // window text
    case 0x0D: return palette.color(QPalette::Highlight);
    case 0x0E: return palette.color(QPalette::HighlightedText);
    case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return palette.color(QPalette::ButtonText);
    case 0x18: return palette.color(QPalette::ToolTipBase);
    case 0x17: return palette.color(QPalette::ToolTipText);
    default: return palette.color(QPalette::Button);            // 3D face and the rest
    }
}

} // namespace

QColor colorFromWindows(uint32_t value)
{
    if (value & 0x80000000u)
        return systemColor(value & 0xFFu);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

uint32_t colorToWindows(const QColor& color)
{
    // Alpha is dropped, and a system colour comes back as plain channels, no longer tied to the
    // palette.
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

} // namespace harlo
