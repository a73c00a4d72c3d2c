#pragma once

namespace harlo {

struct MiscLimits;

// The rated values that the setup dialogs check, and the two messages each
// check shows, titled "Attention!".
enum class RatedQuantity { Power, Current, PowerFactor };

void showInvalidEntry(RatedQuantity quantity);
void showOutOfRange(RatedQuantity quantity);

// The bounds both dialogs hold a rated value to: a fundamental current above
// 0.01 A and below 16 A; a power above the Class D minimum and below its
// maximum, or an air conditioner's power above that maximum.
bool ratedCurrentInRange(float amps);
bool ratedPowerInRange(float watts, const MiscLimits& misc, bool airConditioner);

} // namespace harlo
