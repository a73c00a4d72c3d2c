#pragma once

#include <cstddef>

namespace harlo {

// Writes one slot of a display array of the statistics block. The arrays
// are laid out for 40 orders; at 400 Hz (50 orders) the highest current
// harmonics set has no room for the last 30 of its second limits, which are
// then left out rather than written over the voltage set behind it.
template <std::size_t N>
void setSlot(float (&array)[N], int index, float value)
{
    if (index >= 0 && static_cast<std::size_t>(index) < N)
        array[index] = value;
}

// Order index h of a current display array of nh orders: its value, its
// limit and its second limit.
template <std::size_t N>
void showCurrentOrder(float (&array)[N], int nh, int h, float value, float limit, float secondLimit)
{
    setSlot(array, h, value);
    setSlot(array, nh + h, limit);
    setSlot(array, 2 * nh + h, secondLimit);
}

} // namespace harlo
