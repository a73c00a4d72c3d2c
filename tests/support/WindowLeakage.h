#pragma once

#include <cmath>
#include <numbers>

namespace harlo::testing {

// How closely the orders read from a card's window can match a synthesised
// signal. A window whose samples miss whole mains cycles by e of a cycle in
// C does not end on the zeros of its transform's sidelobes: a component m
// orders away adds |sin(pi m e)| / (N sin(pi m C / N)), at most pi e / 2C of
// itself, to a line read, and its mirror image about as much. A harmonic
// group reads the lines up to midway to the orders beside it, whose squares
// it adds. Windows of whole cycles keep the allowance of the quantised
// samples alone.
inline double readingAllowance(double cycles, double fundamental, double componentSum, bool grouping)
{
    const double leak = std::numbers::pi * std::fabs(cycles - std::round(cycles)) / cycles;
    return 1e-4 * fundamental + (grouping ? 6.0 : 1.0) * leak * componentSum;
}

} // namespace harlo::testing
