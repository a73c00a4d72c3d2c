#pragma once

#include "harlo_zarnl.h"

#include <vector>

namespace harlo::sim {

// A card without a sample-and-hold circuit does not read the positions of a
// scan at one moment. The analysis corrects each phase's power for it: it
// takes the current it reads in range r (1 low, 2 middle, 3 high) to lag
// the phase's voltage by r quarter sample periods, that is, to show the
// current as it was that much before the voltage, and takes the power of
// the current at the voltage's moments. It does so in every harmonics
// session that measures power (analysis codes 10, 12 and 16, any load but a
// delta one) unless the setup says the card has the circuit. With one
// current range scanned it counts the range, not the position, which is
// always the one after the voltage.
//
// The simulated cards without the circuit, and the recordings that stand for
// such a card, read each current position exactly that much earlier in those
// sessions, whatever the setup says, so that the correction gives back the
// true power and power factor of any current; elsewhere they read every
// position at the scan's moment, as a card with the circuit always does.
//
// A single-phase window of analysis code 10 or 12 longer than 8000 samples
// (the 20 MHz NI-DAQ card's) takes its power from each voltage sample with
// the current two samples before it: there the card's voltage readings lag
// the scan's moment by two sample periods besides.

// The sample periods by which the reading of each scan position of the
// session (`channels` of `ini` of them) lags the scan's moment: r / 4 at the
// current positions of range r, 0 at the voltages (2 where the analysis
// pairs them with older currents); all 0 in a session whose analysis
// corrects no power factor, or whose scan the analysis refuses.
std::vector<double> scanLagsOfSession(const setup_struct& setup, const harlo_ini& ini);

} // namespace harlo::sim
