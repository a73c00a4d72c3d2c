/*
 * Builds the table that says which voltage or current range each scan position carries, with the
 * scale and zero taken from the settings' calibration. Harmonics layouts grow as positions are
 * placed, while flicker layouts start at the settings' channel count. Each position is written
 * through one helper, and those nobody claims stay unused.
 */
#include "ScanLayout.h"

#include "CurrentRanges.h"

#include <stdexcept>

namespace harlo::sim {
namespace {

int phaseCount(const harlo_ini& ini) { return ini.load_type > 0 ? 3 : 1; }

// A phase's voltage (range 0) or one of its current ranges, decoded by the
// calibration the analysis reads for it.
ScanChannel calibrated(Quantity quantity, int phase, const harlo_ini& ini, int range)
{
    const int calibration = rangeCalibration(phase, range);
    return ScanChannel{quantity, phase, ini.chan_scale[calibration], ini.chan_offset[calibration], range};
}

void place(ScanLayout& layout, std::size_t position, const ScanChannel& channel)
{
    // Grows the layout to reach the position; entries skipped on the way are default ones, so
    // unused. A position already filled is overwritten.
    if (position >= layout.size())
        layout.resize(position + 1);
    layout[position] = channel;
}

} // namespace

ScanLayout harmonicsScanLayout(const harlo_ini& ini, int curChan, int analysisCode)
{
    const bool shortPhase = (analysisCode == 10 || analysisCode == 12) && ini.load_type == 0;
    const int cpp = shortPhase ? 3 : 4;
    ScanLayout layout;
    for (int p = 0; p < phaseCount(ini); ++p) {
        if (curChan == 0) {
            place(layout, cpp * p, calibrated(Quantity::Voltage, p, ini, 0));
            for (int range = kLowRange; range <= kHighRange; ++range)
                place(layout, cpp * p + range, calibrated(Quantity::Current, p, ini, range));
            continue;
        }
        const int range = namedRange(curChan);
        // Range 0 is the voltage's own calibration, so it cannot stand for a current. The
        // session's lag calculation catches this exception and answers with zero lags.
        if (range == 0)
            throw std::invalid_argument("this current range choice names no range of the scan");
        place(layout, 2 * p, calibrated(Quantity::Voltage, p, ini, 0));
        place(layout, 2 * p + 1, calibrated(Quantity::Current, p, ini, range));
    }
    return layout;
}

ScanLayout flickerScanLayout(const harlo_ini& ini, int curChan)
{
    // Sized in advance so that the scan has its full width even where no signal is placed.
    ScanLayout layout(static_cast<std::size_t>(ini.channels));
    const int phases = phaseCount(ini);
    for (int p = 0; p < phases; ++p)
        place(layout, p, calibrated(Quantity::Voltage, p, ini, 0));
    for (int p = 0; p < phases; ++p) {
        const int range = flickerCurrentRange(curChan);
        const int position = flickerCurrentPosition(p, curChan);
        // With three phases, 8 channels and choice 0, the currents would fall at 2, 6 and 10: 2 is
        // the third phase's voltage and 10 lies past the scan, so only the second phase's current
        // is placed.
        if (position < ini.channels && position >= phases)
            place(layout, position, calibrated(Quantity::Current, p, ini, range));
    }
    return layout;
}

} // namespace harlo::sim
