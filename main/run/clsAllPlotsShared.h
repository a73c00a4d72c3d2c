#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// What the parts of clsAllPlots (its set-up, its harmonics data and its
// flicker data) share.
namespace harlo::all_plots {

// Point labels are cut to this many characters.
inline constexpr std::size_t LabelLength = 8;
// Pst and Plt points shown at once of a bar chart's ring.
inline constexpr int PstPltPointsShown = 24;

inline int16_t clampedPhase(int16_t phase) { return std::clamp<int16_t>(phase, 0, 2); }

} // namespace harlo::all_plots
