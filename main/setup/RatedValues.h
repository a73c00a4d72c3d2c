#pragma once

namespace harlo {

// The rated values that the setup dialogs check, and the two messages each
// check shows, titled "Attention!".
enum class RatedQuantity { Power, Current, PowerFactor };

void showInvalidEntry(RatedQuantity quantity);
void showOutOfRange(RatedQuantity quantity);

} // namespace harlo
